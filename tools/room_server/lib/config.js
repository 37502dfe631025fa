'use strict';
// Reads and checks the server's JSON config: every key is known, typed and in range, or the
// server does not start.
const fs = require('fs');

class ConfigError extends Error {}

const MAX_CONFIG_BYTES = 64 * 1024;

function integer(min, max) {
  return (v) => Number.isInteger(v) && v >= min && v <= max ? null : `an integer in ${min}..${max}`;
}
const string = (v) => typeof v === 'string' ? null : 'a string';

const SCHEMA = {
  host: { def: '127.0.0.1', check: (v) => typeof v === 'string' && v.length > 0 ? null : 'a non-empty string' },
  port: { def: 2567, check: integer(0, 65535) },
  publicAddress: { def: '', check: (v) => typeof v === 'string' && (v === '' || /^[^\s/]+:[0-9]{1,5}$/.test(v)) ? null : '"" or host:port' },
  region: { def: 'local', check: (v) => typeof v === 'string' && /^[A-Za-z0-9_-]{1,32}$/.test(v) ? null : 'a region code [A-Za-z0-9_-]{1,32}' },
  ticketKey: { def: undefined, check: string },
  ticketKeyFile: { def: undefined, check: string },
  ticketSkewSeconds: { def: 30, check: integer(0, 3600) },
  redisUrl: { def: '', check: (v) => typeof v === 'string' && (v === '' || /^rediss?:\/\//.test(v)) ? null : '"" or a redis:// URL' },
  maxPlayersPerRoom: { def: 8, check: integer(1, 64) },
  maxMessageBytes: { def: 4096, check: integer(64, 1 << 20) },
  messagesPerSecond: { def: 300, check: integer(1, 100000) },
  messageBurst: { def: 600, check: integer(1, 100000) },
  maxPropertyKeys: { def: 16, check: integer(0, 256) },
  maxPropertyBytes: { def: 1024, check: integer(0, 1 << 20) },
  maxRpcArgs: { def: 8, check: integer(0, 256) },
  roomLifetimeSeconds: { def: 3600, check: integer(1, 7 * 24 * 3600) },
  seatReservationSeconds: { def: 15, check: integer(1, 3600) },
  pingIntervalMs: { def: 3000, check: integer(0, 3600000) },
  pingMaxRetries: { def: 2, check: integer(0, 1000) },
  sendBufferLimitBytes: { def: 262144, check: integer(1024, 1 << 30) },
  testTimeReplyDelayMs: { def: 0, check: integer(0, 60000) },
};

function parseKeyHex(text, where) {
  const hex = text.trim();
  if (!/^([0-9a-fA-F]{2})+$/.test(hex)) throw new ConfigError(`${where}: the ticket key is not hex`);
  if (hex.length < 64) throw new ConfigError(`${where}: the ticket key has ${hex.length / 2} bytes, at least 32 are needed`);
  return Buffer.from(hex, 'hex');
}

function readKeyFile(file) {
  let st;
  try {
    st = fs.statSync(file);
  } catch (e) {
    throw new ConfigError(`ticketKeyFile: cannot read ${file} (${e.code || e.message})`);
  }
  if (!st.isFile()) throw new ConfigError(`ticketKeyFile: ${file} is not a file`);
  if (st.mode & 0o004) throw new ConfigError(`ticketKeyFile: ${file} is readable by others (mode ${(st.mode & 0o777).toString(8)})`);
  if (st.size > 4096) throw new ConfigError(`ticketKeyFile: ${file} is too large for a key`);
  return parseKeyHex(fs.readFileSync(file, 'utf8'), 'ticketKeyFile');
}

// Checks a parsed config object; returns the full config with defaults and `key` (a Buffer).
function check(raw) {
  if (raw === null || typeof raw !== 'object' || Array.isArray(raw)) throw new ConfigError('the config is not a JSON object');
  for (const k of Object.keys(raw)) {
    if (!Object.prototype.hasOwnProperty.call(SCHEMA, k)) throw new ConfigError(`unknown key "${k}"`);
  }
  const cfg = {};
  for (const [k, { def, check: test }] of Object.entries(SCHEMA)) {
    if (raw[k] === undefined) {
      cfg[k] = def;
      continue;
    }
    const problem = test(raw[k]);
    if (problem) throw new ConfigError(`"${k}" must be ${problem}`);
    cfg[k] = raw[k];
  }
  if ((cfg.ticketKey === undefined) === (cfg.ticketKeyFile === undefined)) {
    throw new ConfigError('exactly one of "ticketKey" and "ticketKeyFile" is required');
  }
  if (cfg.port === 0 && (cfg.redisUrl !== '' || cfg.publicAddress !== '')) {
    throw new ConfigError('"port" 0 is allowed only without "redisUrl" and "publicAddress"');
  }
  const key = cfg.ticketKey !== undefined ? parseKeyHex(cfg.ticketKey, 'ticketKey') : readKeyFile(cfg.ticketKeyFile);
  delete cfg.ticketKey;
  cfg.key = key;
  return cfg;
}

function load(file) {
  let text;
  try {
    const st = fs.statSync(file);
    if (st.size > MAX_CONFIG_BYTES) throw new ConfigError(`${file} is larger than ${MAX_CONFIG_BYTES} bytes`);
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    if (e instanceof ConfigError) throw e;
    throw new ConfigError(`cannot read ${file} (${e.code || e.message})`);
  }
  let raw;
  try {
    raw = JSON.parse(text);
  } catch (e) {
    throw new ConfigError(`${file} is not JSON (${e.message})`);
  }
  return check(raw);
}

module.exports = { load, check, ConfigError, SCHEMA };

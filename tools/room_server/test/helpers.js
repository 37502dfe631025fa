'use strict';
// Test support: room server processes on free loopback ports, signed tickets, and clients
// with an inbox to wait on.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const net = require('net');
const { Client } = require('colyseus.js');
const ticket = require('../lib/ticket');

const KEY_HEX = '000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f';
const KEY = Buffer.from(KEY_HEX, 'hex');
const SERVER = path.join(__dirname, '..', 'server.js');

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'room-server-test-'));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms); }),
  ]);
}

// Runs server.js with a config file; resolves once the server has printed its port (or with
// {code, stderr} when it exits first and `expectExit` is set).
function runServer(config, { expectExit = false, rawConfigText } = {}) {
  const dir = tempDir();
  const file = path.join(dir, 'config.json');
  fs.writeFileSync(file, rawConfigText !== undefined ? rawConfigText : JSON.stringify(config));
  const proc = spawn(process.execPath, [SERVER, '--config', file], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  // 'close', not 'exit': by then standard error has been read to its end.
  const exited = new Promise((resolve) => proc.on('close', (code, signal) => resolve({ code, signal })));
  proc.stderr.on('data', (d) => { stderr += d; });
  return withTimeout(new Promise((resolve, reject) => {
    proc.stdout.on('data', (d) => {
      stdout += d;
      const m = /^room (\d+) (\S+)\n/.exec(stdout);
      if (m && !expectExit) {
        const port = Number(m[1]);
        resolve({
          port,
          processId: m[2],
          url: `http://127.0.0.1:${port}`,
          proc,
          exited,
          stderr: () => stderr,
          // Resolves once standard error matches: log lines may arrive after a socket's news.
          async logged(pattern, ms = 5000) {
            const end = Date.now() + ms;
            while (!pattern.test(stderr)) {
              if (Date.now() > end) throw new Error(`timed out waiting for ${pattern} in:\n${stderr}`);
              await new Promise((r) => setTimeout(r, 20));
            }
          },
          stdout: () => stdout,
          async stop() {
            if (proc.exitCode === null && proc.signalCode === null) proc.kill('SIGTERM');
            const r = await withTimeout(exited, 10000, 'server exit');
            fs.rmSync(dir, { recursive: true, force: true });
            return r;
          },
        });
      }
    });
    exited.then((r) => {
      fs.rmSync(dir, { recursive: true, force: true });
      if (expectExit) resolve({ ...r, stderr, stdout });
      else reject(new Error(`server exited ${r.code}: ${stderr}`));
    });
  }), 15000, 'server start');
}

function startServer(overrides = {}) {
  return runServer({ port: 0, ticketKey: KEY_HEX, ...overrides });
}

function ticketFor(room, user, { exp = Math.floor(Date.now() / 1000) + 600, key = KEY } = {}) {
  return ticket.sign(key, room, user, exp);
}

// A joined client whose messages are kept in arrival order.
class Player {
  constructor(room) {
    this.room = room;
    this.inbox = [];
    this.waiters = [];
    this.closed = null;
    this.closeWaiters = [];
    room.onMessage('*', (type, message) => {
      this.inbox.push({ type, message });
      this.waiters = this.waiters.filter((w) => !w.check());
    });
    room.onLeave((code) => {
      this.closed = code;
      for (const w of this.closeWaiters) w(code);
    });
  }
  get welcome() {
    return this.inbox.find((e) => e.type === 'welcome').message;
  }
  send(type, message) {
    this.room.send(type, message);
  }
  of(type) {
    return this.inbox.filter((e) => e.type === type).map((e) => e.message);
  }
  // Resolves with the first message of `type` at or after inbox index `from` that matches.
  next(type, match = () => true, { from = 0, ms = 5000 } = {}) {
    return withTimeout(new Promise((resolve) => {
      const w = {
        check: () => {
          for (let i = from; i < this.inbox.length; i++) {
            const e = this.inbox[i];
            if (e.type === type && match(e.message)) {
              resolve(e.message);
              return true;
            }
          }
          return false;
        },
      };
      if (!w.check()) this.waiters.push(w);
    }), ms, `message ${type}`);
  }
  whenClosed(ms = 10000) {
    if (this.closed !== null) return Promise.resolve(this.closed);
    return withTimeout(new Promise((resolve) => this.closeWaiters.push(resolve)), ms, 'close');
  }
  leave() {
    if (this.closed !== null) return Promise.resolve(this.closed);
    const p = this.whenClosed();
    this.room.leave(true);
    return p;
  }
}

// Matchmakes through `server` (join-or-create unless `method` is given) with a valid ticket,
// unless `token` overrides it; resolves with a Player once its welcome has arrived.
async function join(server, roomName, user, options = {}, { token, method = 'joinOrCreate' } = {}) {
  const client = new Client(server.url);
  client.auth.token = token !== undefined ? token : ticketFor(roomName, user);
  const room = await client[method]('race', { room: roomName, userId: user, ...options });
  const player = new Player(room);
  await player.next('welcome');
  return player;
}

// The error a matchmaking request is refused with: {code, message}.
async function refusal(promise) {
  try {
    const p = await promise;
    if (p && p.room) p.room.leave();
  } catch (e) {
    return { code: e.code, message: e.message };
  }
  throw new Error('the request was not refused');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let uniqueCounter = 0;
function uniqueName(prefix = 'room') {
  uniqueCounter += 1;
  return `${prefix}-${process.pid}-${uniqueCounter}`;
}

module.exports = { KEY, KEY_HEX, tempDir, freePort, withTimeout, runServer, startServer, ticketFor, Player, join, refusal, sleep, uniqueName };

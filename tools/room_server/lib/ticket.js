'use strict';
// Join tickets: "v1.<room>.<profile>.<exp>.<sig>", signed by the game server with a shared
// HMAC-SHA256 key. The room server only verifies; sign() exists for tests and tools.
const crypto = require('crypto');

const ID_PATTERN = /^[A-Za-z0-9_-]{1,64}$/;
const EXP_PATTERN = /^[0-9]{1,12}$/;
const SIG_PATTERN = /^[A-Za-z0-9_-]{43}$/; // 32 bytes as unpadded base64url
// Longer than any well-formed ticket; checked before splitting so the work stays bounded.
const MAX_TICKET_LENGTH = 3 + 65 + 65 + 13 + 43;

function mac(key, text) {
  return crypto.createHmac('sha256', key).update(text, 'utf8').digest();
}

function sign(key, room, profile, exp) {
  const body = `v1.${room}.${profile}.${exp}`;
  return `${body}.${mac(key, body).toString('base64url')}`;
}

// Returns {ok: true, room, profileId, exp} or {ok: false, reason}. `nowSeconds` is injected so
// the expiry rule can be tested without waiting.
function verify(key, ticket, { nowSeconds, skewSeconds }) {
  if (typeof ticket !== 'string' || ticket.length === 0 || ticket.length > MAX_TICKET_LENGTH) {
    return { ok: false, reason: 'bad ticket' };
  }
  const parts = ticket.split('.');
  if (parts.length !== 5) return { ok: false, reason: 'bad ticket' };
  const [version, room, profile, exp, sig] = parts;
  if (version !== 'v1' || !ID_PATTERN.test(room) || !ID_PATTERN.test(profile) ||
      !EXP_PATTERN.test(exp) || !SIG_PATTERN.test(sig)) {
    return { ok: false, reason: 'bad ticket' };
  }
  const expected = mac(key, `v1.${room}.${profile}.${exp}`);
  const given = Buffer.from(sig, 'base64url');
  // The last base64url character has spare bits: only the canonical text is accepted.
  if (given.length !== expected.length || given.toString('base64url') !== sig ||
      !crypto.timingSafeEqual(given, expected)) {
    return { ok: false, reason: 'bad signature' };
  }
  if (!(nowSeconds < Number(exp) + skewSeconds)) return { ok: false, reason: 'expired' };
  return { ok: true, room, profileId: profile, exp: Number(exp) };
}

module.exports = { sign, verify, ID_PATTERN };

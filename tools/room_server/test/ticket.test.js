'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const ticket = require('../lib/ticket');
const { KEY } = require('./helpers');

const VECTOR = 'v1.0123456789abcdef01234567.fedcba9876543210fedcba98.2000000000.52CHaMPMvL8hiKaeozxqimWMwYeh_i92ZDLh9z9qRcI';
const at = (nowSeconds) => ({ nowSeconds, skewSeconds: 30 });

test('the fixed vector signs and verifies', () => {
  assert.strictEqual(ticket.sign(KEY, '0123456789abcdef01234567', 'fedcba9876543210fedcba98', 2000000000), VECTOR);
  assert.deepStrictEqual(ticket.verify(KEY, VECTOR, at(1999999999)),
    { ok: true, room: '0123456789abcdef01234567', profileId: 'fedcba9876543210fedcba98', exp: 2000000000 });
});

test('the expiry holds up to the skew and not at it', () => {
  assert.strictEqual(ticket.verify(KEY, VECTOR, at(2000000029.999)).ok, true);
  assert.deepStrictEqual(ticket.verify(KEY, VECTOR, at(2000000030)), { ok: false, reason: 'expired' });
  assert.strictEqual(ticket.verify(KEY, VECTOR, { nowSeconds: 2000000030, skewSeconds: 0 }).reason, 'expired');
});

test('malformed and forged tickets are refused with their reason', () => {
  const [v, room, profile, exp, sig] = VECTOR.split('.');
  const flip = (s, i) => s.slice(0, i) + (s[i] === 'A' ? 'B' : 'A') + s.slice(i + 1);
  const cases = [
    ['', 'bad ticket'],
    [undefined, 'bad ticket'],
    [`${v}.${room}.${profile}.${exp}`, 'bad ticket'],
    [`v2.${room}.${profile}.${exp}.${sig}`, 'bad ticket'],
    [`${v}.${room}.${profile}.20000000x0.${sig}`, 'bad ticket'],
    [`${v}.${room}.${profile}.1234567890123.${sig}`, 'bad ticket'],
    [`${v}.${room}.${'p'.repeat(65)}.${exp}.${sig}`, 'bad ticket'],
    [`${v}.ro om.${profile}.${exp}.${sig}`, 'bad ticket'],
    [`${VECTOR}.x`, 'bad ticket'],
    [`${v}.${room}.${profile}.${exp}.${sig}=`, 'bad ticket'],
    ['x'.repeat(100000), 'bad ticket'],
    [`${v}.${room}.${profile}.${exp}.${flip(sig, 5)}`, 'bad signature'],
    [`${v}.${room}.${profile}.2000000001.${sig}`, 'bad signature'],
    [`${v}.${room}x.${profile}.${exp}.${sig}`, 'bad signature'],
    // the same 32 bytes written with other spare bits in the last character
    [`${v}.${room}.${profile}.${exp}.${sig.slice(0, -1)}J`, 'bad signature'],
    [ticket.sign(Buffer.alloc(32, 7), room, profile, 2000000000), 'bad signature'],
  ];
  for (const [text, reason] of cases) {
    assert.deepStrictEqual(ticket.verify(KEY, text, at(1000)), { ok: false, reason }, String(text).slice(0, 80));
  }
});

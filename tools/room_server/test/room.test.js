'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { startServer, join, uniqueName, sleep } = require('./helpers');

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

async function roomOf(count, options = {}) {
  const name = uniqueName();
  const players = [];
  for (let i = 1; i <= count; i++) players.push(await join(server, name, `user${i}`, options));
  // every earlier player has seen every later join
  await Promise.all(players.map((p, i) => (i + 1 < count ? p.next('join', (m) => m.n === count) : null)));
  return players;
}
const leaveAll = (players) => Promise.all(players.map((p) => p.leave()));

test('joins, leaves and the master change arrive in the order of the changes', async () => {
  const [a, b, c] = await roomOf(3);
  assert.deepStrictEqual(a.of('join'), [{ n: 2, u: 'user2', p: {} }, { n: 3, u: 'user3', p: {} }]);
  assert.deepStrictEqual(c.welcome.pl.map((p) => p.n), [1, 2, 3]);
  await a.leave();
  for (const p of [b, c]) {
    await p.next('master');
    const seq = p.inbox.filter((e) => ['join', 'leave', 'master'].includes(e.type)).map((e) => [e.type, e.message]);
    const tail = seq.slice(-2);
    assert.deepStrictEqual(tail, [['leave', { n: 1 }], ['master', { n: 2 }]]);
  }
  // The new master's room properties reach everybody; a non-master's are refused.
  b.send('rp', { p: { track: 'dunes' }, maxPlayers: 5 });
  for (const p of [b, c]) assert.deepStrictEqual(await p.next('rp'), { p: { track: 'dunes' }, maxPlayers: 5, s: 2 });
  c.send('rp', { open: false, p: { track: 'mine' } });
  c.send('kick', { u: 'user2' });
  assert.deepStrictEqual(await c.next('err', (m) => m.op === 'rp'), { op: 'rp', code: 403 });
  assert.deepStrictEqual(await c.next('err', (m) => m.op === 'kick'), { op: 'kick', code: 403 });
  await sleep(100);
  assert.strictEqual(b.of('rp').length, 1);
  assert.strictEqual(b.closed, null);
  // The change that was refused left the room open.
  const d = await join(server, b.welcome.r.name, 'user4');
  assert.deepStrictEqual(d.welcome.r.p, { track: 'dunes' });
  assert.strictEqual(d.welcome.m, 2);
  await leaveAll([b, c, d]);
});

test('events reach their targets stamped with the sender, their bytes unchanged', async () => {
  const players = await roomOf(4);
  const [p1, p2, p3, p4] = players;
  const record = Uint8Array.from({ length: 64 }, (_, i) => (i * 37 + 5) & 0xff);
  const cases = [
    { t: undefined, from: p2, to: [1, 3, 4] },
    { t: 0, from: p2, to: [1, 3, 4] },
    { t: 1, from: p2, to: [1, 2, 3, 4] },
    { t: 2, from: p2, to: [1] },
    { t: [3], from: p2, to: [3] },
    { t: [1, 4, 99], from: p3, to: [1, 4] },
  ];
  let code = 0;
  for (const c of cases) {
    code += 1;
    const marks = players.map((p) => p.inbox.length);
    const msg = { c: 23, d: record, s: 99, n: 7, x: 'extra', ...(c.t === undefined ? {} : { t: c.t }) };
    c.from.send('ev', { ...msg, d: Buffer.from([code, ...record.subarray(1)]) });
    // a marker from the same sender to all, after the event, shows every client has had its chance
    c.from.send('ev', { c: 200, t: 1, d: code });
    await Promise.all(players.map((p, i) => p.next('ev', (m) => m.c === 200 && m.d === code, { from: marks[i] })));
    const got = players.map((p, i) => p.inbox.slice(marks[i]).filter((e) => e.type === 'ev' && e.message.c === 23).map((e) => e.message));
    const reached = got.map((g, i) => (g.length ? i + 1 : 0)).filter(Boolean);
    assert.deepStrictEqual(reached, c.to, `targets ${JSON.stringify(c.t)}`);
    for (const g of got) {
      for (const m of g) {
        assert.deepStrictEqual(Object.keys(m).sort(), ['c', 'd', 's']);
        assert.strictEqual(m.s, c.from.welcome.n);
        assert.deepStrictEqual([...m.d], [code, ...record.subarray(1)]);
      }
    }
  }
  // An event without data has no `d` at all; calls likewise keep only their fields.
  p1.send('ev', { c: 5 });
  assert.deepStrictEqual(await p2.next('ev', (m) => m.c === 5), { c: 5, s: 1 });
  const json = JSON.stringify({ kind: 'finish', time: 61.25 });
  p3.send('rpc', { v: 600, m: 'OnCustomEvent', a: [json], s: 1, t: 0 });
  for (const p of [p1, p2, p4]) assert.deepStrictEqual(await p.next('rpc'), { v: 600, m: 'OnCustomEvent', a: [json], s: 3 });
  p3.send('rpc', { v: 601, m: 'Ping', t: [4] });
  assert.deepStrictEqual(await p4.next('rpc', (m) => m.v === 601), { v: 601, m: 'Ping', s: 3 });
  // Malformed ones are dropped; the sender stays.
  const marks = players.map((p) => p.inbox.length);
  const bad = [
    ['ev', { c: 256 }], ['ev', { c: -1 }], ['ev', { c: 1.5 }], ['ev', { c: '1' }], ['ev', { c: 1, t: 3 }],
    ['ev', { c: 1, t: Array(17).fill(1) }], ['ev', [23, 1]],
    ['rpc', { v: 600, m: 'a b', a: [] }], ['rpc', { v: 600, m: 'M', a: Array(9).fill(0) }], ['rpc', { v: 0, m: 'M' }],
    ['rpc', { v: 2 ** 31, m: 'M' }], ['rpc', { v: 1, m: '9x' }], ['rpc', { v: 1, m: 'M', a: 'x' }],
  ];
  for (const [type, body] of bad) p2.send(type, body);
  p2.send('ev', { c: 201, t: 1 });
  await Promise.all(players.map((p, i) => p.next('ev', (m) => m.c === 201, { from: marks[i] })));
  for (const [i, p] of players.entries()) {
    const after = p.inbox.slice(marks[i]).filter((e) => e.type === 'ev' || e.type === 'rpc');
    assert.deepStrictEqual(after.map((e) => e.message.c), [201], `player ${i + 1}`);
  }
  await server.logged(/dropped from player 2: field 13/);
  assert.strictEqual(p2.closed, null);
  await leaveAll(players);
});

test('the master kicks by user id; itself and unknown ids are refused', async () => {
  const [a, b, c] = await roomOf(3);
  a.send('kick', { u: 'user1' });
  assert.deepStrictEqual(await a.next('err'), { op: 'kick', code: 400 });
  a.send('kick', { u: 'nobody' });
  assert.deepStrictEqual(await a.next('err', (m) => m.code === 404), { op: 'kick', code: 404 });
  a.send('kick', { u: 'user2' });
  assert.strictEqual(await b.whenClosed(), 4100);
  assert.deepStrictEqual(await a.next('leave'), { n: 2 });
  assert.deepStrictEqual(await c.next('leave'), { n: 2 });
  assert.strictEqual(c.of('master').length, 0);
  await server.logged(/master 1 kicks player 2, profile user2/);
  await leaveAll([a, c]);
});

test('player properties: only one\'s own, bounded, relayed to all', async () => {
  const [a, b] = await roomOf(2);
  b.send('pp', { p: { bike: 'kx', n: 1 }, n: 1 });
  for (const p of [a, b]) assert.deepStrictEqual(await p.next('pp'), { n: 2, p: { bike: 'kx', n: 1 } });
  b.send('pp', { p: { bike: null } });
  assert.deepStrictEqual(await a.next('pp', (m) => m.p.bike === null), { n: 2, p: { bike: null } });
  const tooMany = Object.fromEntries(Array.from({ length: 17 }, (_, i) => [`k${i}`, i]));
  b.send('pp', { p: tooMany });
  b.send('pp', { p: { big: 'x'.repeat(1100) } });
  a.send('rp', { p: { big: 'x'.repeat(1100) } });
  b.send('ev', { c: 9, t: 1 });
  await a.next('ev', (m) => m.c === 9);
  assert.strictEqual(a.of('pp').length, 2);
  assert.strictEqual(a.of('rp').length, 0);
  const c = await join(server, a.welcome.r.name, 'user3');
  assert.deepStrictEqual(c.welcome.pl[1], { n: 2, u: 'user2', p: { n: 1 } });
  await leaveAll([a, b, c]);
});

test('the room clock starts at 1, follows real time, and is one clock for the room', async () => {
  const [a, b] = await roomOf(2);
  assert.ok(a.welcome.s >= 1 && a.welcome.s < 1000, `first clock ${a.welcome.s}`);
  a.send('t', { c: 12.5 });
  const first = await a.next('t');
  assert.strictEqual(first.c, 12.5);
  assert.ok(Number.isInteger(first.s) && first.s >= a.welcome.s);
  await sleep(300);
  const sent = Date.now();
  a.send('t', { c: 1 });
  b.send('t', { c: 2 });
  const [ta, tb] = await Promise.all([a.next('t', (m) => m.c === 1), b.next('t', (m) => m.c === 2)]);
  assert.ok(ta.s - first.s >= 290, `rose by ${ta.s - first.s}`);
  assert.ok(Math.abs(ta.s - tb.s) <= 2 + (Date.now() - sent), `${ta.s} vs ${tb.s}`);
  a.send('t', { c: Infinity });
  a.send('t', { c: 'now' });
  a.send('t', {});
  a.send('t', { c: 3 });
  await a.next('t', (m) => m.c === 3);
  assert.strictEqual(a.of('t').length, 3);
  await leaveAll([a, b]);
});

test('clock answers can be delayed for tests', async (t) => {
  const slow = await startServer({ testTimeReplyDelayMs: 2000 });
  t.after(() => slow.stop());
  const a = await join(slow, uniqueName(), 'a');
  const asked = Date.now();
  a.send('t', { c: 1 });
  const answer = await a.next('t', () => true, { ms: 5000 });
  const waited = Date.now() - asked;
  assert.ok(waited >= 1900, `answered after ${waited} ms`);
  assert.ok(answer.s >= 1900, `clock ${answer.s}`);
  await a.leave();
});

test('a room closes its clients with 4101 at the end of its lifetime', async (t) => {
  const short = await startServer({ roomLifetimeSeconds: 2 });
  t.after(() => short.stop());
  const name = uniqueName();
  const a = await join(short, name, 'a');
  const joined = Date.now();
  const b = await join(short, name, 'b');
  assert.strictEqual(await a.whenClosed(), 4101);
  assert.strictEqual(await b.whenClosed(), 4101);
  const lived = Date.now() - joined;
  assert.ok(lived >= 1800 && lived < 4000, `closed after ${lived} ms`);
  await short.logged(/lifetime over/);
});

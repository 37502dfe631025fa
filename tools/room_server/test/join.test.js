'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { Client } = require('colyseus.js');
const { KEY_HEX, startServer, ticketFor, join, refusal, uniqueName, sleep } = require('./helpers');

let server;
before(async () => { server = await startServer({ ticketSkewSeconds: 30 }); });
after(() => server.stop());

test('join tickets through the matchmaking route', async () => {
  const now = Math.floor(Date.now() / 1000);
  const name = uniqueName();
  const valid = ticketFor(name, 'alice');
  const [, r, u, exp, sig] = valid.split('.');
  const cases = [
    { what: 'another key', token: ticketFor(name, 'alice', { key: Buffer.alloc(32, 9) }), code: 4215, reason: 'bad signature' },
    { what: 'expired beyond the skew', token: ticketFor(name, 'alice', { exp: now - 31 }), code: 4215, reason: 'expired' },
    { what: 'another room', token: ticketFor(`${name}x`, 'alice'), code: 4215, reason: 'room mismatch' },
    { what: 'another user', token: ticketFor(name, 'mallory'), code: 4215, reason: 'user mismatch' },
    { what: 'four parts', token: `v1.${r}.${u}.${exp}`, code: 4215, reason: 'bad ticket' },
    { what: 'v2', token: `v2.${r}.${u}.${exp}.${sig}`, code: 4215, reason: 'bad ticket' },
    { what: 'non-digit expiry', token: `v1.${r}.${u}.1e10.${sig}`, code: 4215, reason: 'bad ticket' },
    { what: 'empty', token: '', code: 4215, reason: 'bad ticket' },
    { what: 'none', token: null, code: 4215, reason: 'bad ticket' },
  ];
  for (const c of cases) {
    const got = await refusal(join(server, name, 'alice', {}, { token: c.token }));
    assert.deepStrictEqual(got, { code: c.code, message: c.reason }, c.what);
  }
  // Within the skew an expired ticket still joins; so does the valid one.
  const late = await join(server, name, 'bob', {}, { token: ticketFor(name, 'bob', { exp: now - 10 }) });
  const alice = await join(server, name, 'alice', {}, { token: valid });
  assert.deepStrictEqual(alice.welcome.pl.map((p) => p.u), ['bob', 'alice']);
  assert.strictEqual(alice.welcome.n, 2);
  // The profile already holds a seat: refused, and the room is unchanged.
  const again = await refusal(join(server, name, 'alice'));
  assert.deepStrictEqual(again, { code: 4215, message: 'already in room' });
  await sleep(100);
  assert.deepStrictEqual(late.of('join').map((j) => j.u), ['alice']);
  await alice.leave();
  await late.leave();
  await server.logged(/join refused: user mismatch \(room [^,]+, profile alice\)/);
  await server.logged(/leave room [^:]+: player 1, profile bob/);
  const log = server.stderr();
  for (const c of cases) if (c.token) assert.ok(!log.includes(c.token), `the log holds the ticket of ${c.what}`);
  assert.ok(!log.includes(valid.split('.')[4]));
  assert.ok(!log.includes(KEY_HEX));
});

test('joinById is not offered: a ticket for one room never reaches another by its id', async () => {
  const a = uniqueName('a');
  const b = uniqueName('b');
  const inB = await join(server, b, 'bob');
  const client = new Client(server.url);
  client.auth.token = ticketFor(a, 'alice');
  const got = await refusal(client.joinById(inB.room.roomId, { room: a, userId: 'alice' }));
  assert.strictEqual(got.code, 4210);
  for (const method of ['reconnect', 'joinById']) {
    const r = await fetch(`${server.url}/matchmake/${method}/${inB.room.roomId}`, {
      method: 'POST', headers: { Authorization: `Bearer ${ticketFor(b, 'carol')}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ room: b, userId: 'carol' }),
    });
    assert.strictEqual((await r.json()).code, 4210, method);
  }
  await sleep(200);
  assert.deepStrictEqual(inB.of('join'), []);
  await inB.leave();
});

test('rooms are found by name, numbered in join order, and refuse when full or closed', async () => {
  const name = uniqueName();
  const one = await join(server, name, 'p1', { maxPlayers: 3 });
  const two = await join(server, name, 'p2');
  assert.strictEqual(one.room.roomId, two.room.roomId);
  assert.deepStrictEqual([one.welcome.n, one.welcome.m, one.welcome.c], [1, 1, true]);
  assert.deepStrictEqual([two.welcome.n, two.welcome.m, two.welcome.c], [2, 1, false]);
  assert.deepStrictEqual(two.welcome.r, { name, open: true, visible: false, maxPlayers: 3, p: {} });
  assert.ok(two.welcome.s >= one.welcome.s && one.welcome.s >= 1);
  const three = await join(server, name, 'p3');
  assert.deepStrictEqual(await refusal(join(server, name, 'p4')), { code: 4216, message: 'room full' });
  assert.deepStrictEqual(await refusal(join(server, name, 'p4', {}, { method: 'create' })), { code: 4216, message: 'room full' });
  await three.leave();
  // A seat again: the number is never reused.
  const four = await join(server, name, 'p4');
  assert.strictEqual(four.welcome.n, 4);
  one.send('rp', { open: false });
  await two.next('rp', (m) => m.open === false);
  await four.leave();
  assert.deepStrictEqual(await refusal(join(server, name, 'p5')), { code: 4216, message: 'room closed' });
  assert.deepStrictEqual(await refusal(join(server, name, 'p5', {}, { method: 'join' })), { code: 4216, message: 'room closed' });
  one.send('rp', { open: true });
  const five = await join(server, name, 'p5');
  assert.strictEqual(five.room.roomId, one.room.roomId);
  const oldId = one.room.roomId;
  await Promise.all([one.leave(), two.leave(), five.leave()]);
  await sleep(200);
  const fresh = await join(server, name, 'p1');
  assert.notStrictEqual(fresh.room.roomId, oldId);
  assert.deepStrictEqual([fresh.welcome.n, fresh.welcome.c], [1, true]);
  await fresh.leave();
});

test('bad options are refused before any seat', async () => {
  const name = uniqueName();
  const cases = [
    { options: { room: 'bad name' }, token: ticketFor(name, 'u') },
    { options: { maxPlayers: 0 } },
    { options: { maxPlayers: 9 } },
    { options: { maxPlayers: 2.5 } },
    { options: { open: 'yes' } },
    { options: { visible: 1 } },
    { options: { playerProperties: [1] } },
    { options: { playerProperties: { big: 'x'.repeat(2000) } } },
    { options: { userId: 42 } },
  ];
  for (const c of cases) {
    const got = await refusal(join(server, name, 'u', c.options, { token: c.token }));
    assert.deepStrictEqual(got, { code: 4216, message: 'bad options' }, JSON.stringify(c.options).slice(0, 60));
  }
  const ok = await join(server, name, 'u', { maxPlayers: 8, playerProperties: { car: 3 } });
  assert.deepStrictEqual(ok.welcome.pl, [{ n: 1, u: 'u', p: { car: 3 } }]);
  await ok.leave();
});

test('a reserved seat not taken in time is freed', async (t) => {
  const quick = await startServer({ seatReservationSeconds: 1 });
  t.after(() => quick.stop());
  const name = uniqueName();
  const first = await join(quick, name, 'first', { maxPlayers: 2 });
  // A seat reserved over HTTP whose socket never comes.
  const r = await fetch(`${quick.url}/matchmake/joinOrCreate/race`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${ticketFor(name, 'ghost')}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ room: name, userId: 'ghost' }),
  });
  const reservation = await r.json();
  assert.strictEqual(reservation.room.roomId, first.room.roomId);
  assert.deepStrictEqual(await refusal(join(quick, name, 'third')), { code: 4216, message: 'room full' });
  await sleep(1500);
  const third = await join(quick, name, 'third');
  assert.strictEqual(third.room.roomId, first.room.roomId);
  assert.strictEqual(third.welcome.n, 2);
  await Promise.all([first.leave(), third.leave()]);
});

'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { startServer, join, uniqueName, sleep } = require('./helpers');

const ROOM_DATA = 13;
const ROOM_DATA_BYTES = 17;
const typeBytes = (type) => [0xa0 | type.length, ...Buffer.from(type)];

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

// The socket under a joined client, for frames the client library would never write.
const socketOf = (player) => player.room.connection.transport.ws;

async function threeInARoom() {
  const name = uniqueName();
  const players = [];
  for (const u of ['first', 'second', 'offender']) players.push(await join(server, name, u));
  await players[0].next('join', (m) => m.n === 3);
  await players[1].next('join', (m) => m.n === 3);
  return players;
}

// The two well-behaved clients still exchange events and the master is still player 1.
async function othersUnharmed([a, b], tag) {
  a.send('ev', { c: 1, d: `${tag}-a` });
  b.send('ev', { c: 1, d: `${tag}-b` });
  await b.next('ev', (m) => m.d === `${tag}-a`);
  await a.next('ev', (m) => m.d === `${tag}-b`);
  assert.strictEqual(a.closed, null, `${tag}: first closed`);
  assert.strictEqual(b.closed, null, `${tag}: second closed`);
  assert.strictEqual(a.of('master').length + b.of('master').length, 0, `${tag}: master changed`);
}

const CASES = [
  { what: 'no such frame code', send: (ws) => ws.send(Buffer.from([0xff, 0x00, 0xff, 0x00])), closed: null },
  { what: 'broken MessagePack', send: (ws) => ws.send(Buffer.from([ROOM_DATA, ...typeBytes('ev'), 0x82, 0xa1, 0x63, 0xc1])), closed: 4002 },
  { what: 'truncated type', send: (ws) => ws.send(Buffer.from([ROOM_DATA, 0xbf, 0x65])), closed: 'either' },
  {
    what: 'unknown type, bytes frame, list body, wrong field types',
    send: (ws, p) => {
      p.send('warp', { c: 1 });
      p.send('__proto__', { c: 1 });
      ws.send(Buffer.from([ROOM_DATA_BYTES, ...typeBytes('ev'), 1, 2, 3]));
      p.send('ev', [23, 1]);
      p.send('ev', { c: 'x' });
      p.send('rp', { open: 'no' });
      p.send('pp', { p: 3 });
      p.send('kick', { u: 7 });
      p.send('t', 'x');
    },
    closed: null,
    logged: /dropped from player 3: (?=.*type 2)(?=.*bytes 1)(?=.*field 6)/,
  },
  { what: 'a 5 KiB frame', send: (ws) => ws.send(Buffer.concat([Buffer.from([ROOM_DATA, ...typeBytes('ev')]), Buffer.alloc(5 * 1024)])), closed: 1009 },
];

test('one client\'s bad frames touch only its own connection', async () => {
  for (const c of CASES) {
    const players = await threeInARoom();
    const offender = players[2];
    c.send(socketOf(offender), offender);
    if (c.closed === null || c.closed === 'either') {
      await sleep(300);
      if (c.closed === null) assert.strictEqual(offender.closed, null, `${c.what}: offender closed`);
    } else {
      assert.strictEqual(await offender.whenClosed(), c.closed, c.what);
    }
    await othersUnharmed(players, c.what);
    if (offender.closed === null) {
      // still a member: its events still arrive
      offender.send('ev', { c: 2, d: 'still here' });
      await players[0].next('ev', (m) => m.d === 'still here');
    } else {
      assert.deepStrictEqual(await players[0].next('leave'), { n: 3 });
    }
    if (c.logged) await server.logged(c.logged);
    await Promise.all(players.map((p) => p.leave()));
  }
});

test('messages past a client\'s burst are dropped and never reach the others', async () => {
  const players = await threeInARoom();
  const [a, b, offender] = players;
  const sent = 2000;
  const started = Date.now();
  for (let i = 0; i < sent; i++) {
    offender.send('ev', { c: 7, d: i });
    if (i % 200 === 199) await sleep(10);
  }
  assert.ok(Date.now() - started < 1000);
  // Every message is either relayed or counted as dropped, never both.
  const relayed = (p) => p.of('ev').filter((m) => m.c === 7).map((m) => m.d);
  const dropped = () => [...server.stderr().matchAll(/dropped from player 3: rate (\d+)/g)].reduce((x, m) => x + Number(m[1]), 0);
  const end = Date.now() + 5000;
  while (relayed(a).length + dropped() < sent && Date.now() < end) await sleep(50);
  await sleep(200);
  const gotA = relayed(a);
  assert.deepStrictEqual(relayed(b), gotA);
  assert.strictEqual(gotA.length + dropped(), sent, `${gotA.length} relayed, ${dropped()} dropped`);
  assert.ok(gotA.length >= 600 && gotA.length < 900, `${gotA.length} relayed`);
  assert.deepStrictEqual(gotA.slice(0, 600), Array.from({ length: 600 }, (_, i) => i), 'the burst passes in order');
  assert.strictEqual(offender.closed, null);
  await othersUnharmed(players, 'burst');
  await Promise.all(players.map((p) => p.leave()));
});

test('a client that stops reading gets no relays and is closed with 4102 after 5 s', async (t) => {
  const fast = await startServer({ messagesPerSecond: 20000, messageBurst: 20000, sendBufferLimitBytes: 65536, pingIntervalMs: 0 });
  t.after(() => fast.stop());
  const name = uniqueName();
  const a = await join(fast, name, 'a');
  const b = await join(fast, name, 'b');
  const stuck = await join(fast, name, 'stuck');
  await a.next('join', (m) => m.n === 3);
  await b.next('join', (m) => m.n === 3);
  socketOf(stuck)._socket.pause();
  const paused = Date.now();
  const payload = Buffer.alloc(3000, 1);
  let streaming = true;
  let sentByA = 0;
  const stream = (async () => {
    while (streaming) {
      for (let i = 0; i < 50; i++) a.send('ev', { c: 3, d: payload, t: [2, 3] });
      sentByA += 50;
      await sleep(5);
    }
  })();
  let left;
  try {
    left = await b.next('leave', (m) => m.n === 3, { ms: 30000 });
  } finally {
    // A leave that never comes fails the test; the stream must stop either way, or the
    // process never exits.
    streaming = false;
    await stream;
  }
  assert.ok(Date.now() - paused >= 5000, `closed ${Date.now() - paused} ms after it stopped reading`);
  assert.deepStrictEqual(left, { n: 3 });
  // b kept up with the whole stream while the stuck client was skipped
  await b.next('ev', () => b.of('ev').length === sentByA, { ms: 10000 });
  assert.strictEqual(a.closed, null);
  assert.strictEqual(b.closed, null);
  await fast.logged(/player 3 too slow, closing/);
  await fast.logged(/dropped from player 3: slow \d+/);
  socketOf(stuck)._socket.resume();
  assert.strictEqual(await stuck.whenClosed(20000), 4102);
  await Promise.all([a.leave(), b.leave()]);
});

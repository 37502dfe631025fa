'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const { startServer, join, uniqueName, sleep } = require('./helpers');

// Eight racers each sending a 64-byte record on code 23 twenty times a second for 10 s, on
// loopback, with the default limits: everything arrives, in order, and nothing is dropped.
test('eight clients streaming records for 10 s lose and reorder nothing', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const name = uniqueName('soak');
  const players = [];
  for (let i = 1; i <= 8; i++) players.push(await join(server, name, `racer${i}`));
  await Promise.all(players.slice(0, 7).map((p) => p.next('join', (m) => m.n === 8)));
  const perClient = 200;
  const record = (n, seq) => {
    const b = Buffer.alloc(64, n);
    b.writeUInt32BE(seq, 0);
    return b;
  };
  const started = Date.now();
  for (let seq = 0; seq < perClient; seq++) {
    for (const p of players) p.send('ev', { c: 23, d: record(p.welcome.n, seq) });
    const due = started + (seq + 1) * 50;
    await sleep(Math.max(0, due - Date.now()));
  }
  const expected = 7 * perClient;
  await Promise.all(players.map((p) => p.next('ev', () => p.of('ev').length >= expected, { ms: 10000 })));
  await sleep(1200);
  for (const p of players) {
    const bySender = new Map();
    for (const m of p.of('ev')) {
      assert.strictEqual(m.c, 23);
      assert.strictEqual(m.d.length, 64);
      assert.strictEqual(m.d[10], m.s, 'the record came from its stamped sender');
      if (!bySender.has(m.s)) bySender.set(m.s, []);
      bySender.get(m.s).push(Buffer.from(m.d).readUInt32BE(0));
    }
    assert.deepStrictEqual([...bySender.keys()].sort(), [1, 2, 3, 4, 5, 6, 7, 8].filter((n) => n !== p.welcome.n));
    for (const seqs of bySender.values()) assert.deepStrictEqual(seqs, Array.from({ length: perClient }, (_, i) => i));
  }
  assert.doesNotMatch(server.stderr(), /dropped from/);
  await Promise.all(players.map((p) => p.leave()));
});

'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const { startServer, runServer, KEY_HEX, tempDir, freePort, join, uniqueName, withTimeout, sleep } = require('./helpers');

const haveRedis = spawnSync('redis-server', ['--version']).status === 0;
const skip = haveRedis ? false : 'redis-server is not installed (scripts/setup test installs it)';

// A throwaway Redis on a free loopback port, in a temporary folder, persisting nothing.
async function startRedis() {
  const dir = tempDir();
  const port = await freePort();
  const proc = spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no', '--dir', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  proc.stdout.on('data', (d) => { out += d; });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  await withTimeout(new Promise((resolve, reject) => {
    proc.stdout.on('data', () => { if (/Ready to accept connections/.test(out)) resolve(); });
    exited.then(() => reject(new Error(`redis-server exited: ${out}`)));
  }), 10000, 'redis start');
  return {
    url: `redis://127.0.0.1:${port}`,
    async stop() {
      proc.kill('SIGTERM');
      await withTimeout(exited, 10000, 'redis exit');
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

async function processOn(redisUrl) {
  const port = await freePort();
  return runServer({ port, publicAddress: `127.0.0.1:${port}`, redisUrl, ticketKey: KEY_HEX });
}

const portOfSocket = (player) => new URL(player.room.connection.transport.ws.url).port;

test('two processes sharing a Redis act as one service', { skip }, async (t) => {
  const redis = await startRedis();
  const servers = [];
  t.after(async () => {
    await Promise.all(servers.map((s) => s.stop()));
    await redis.stop();
  });
  const one = await processOn(redis.url);
  servers.push(one);
  const two = await processOn(redis.url);
  servers.push(two);
  assert.notStrictEqual(one.processId, two.processId);
  const byProcess = { [one.processId]: one, [two.processId]: two };

  // The same name through both processes at the same moment: one room.
  const name = uniqueName('shared');
  const [a, b] = await Promise.all([join(one, name, 'a'), join(two, name, 'b')]);
  assert.strictEqual(a.room.roomId, b.room.roomId);
  const holder = byProcess[a.room.connection.transport.ws.url.split('/')[3]];
  assert.ok(holder, 'the socket names a process');
  assert.strictEqual(portOfSocket(a), String(holder.port));
  assert.strictEqual(portOfSocket(b), String(holder.port));
  assert.deepStrictEqual([a.welcome.n, b.welcome.n].sort(), [1, 2]);
  assert.deepStrictEqual([a.welcome.c, b.welcome.c].sort(), [false, true]);
  a.send('ev', { c: 1, d: 'from a' });
  b.send('ev', { c: 1, d: 'from b' });
  assert.strictEqual((await b.next('ev')).d, 'from a');
  assert.strictEqual((await a.next('ev')).d, 'from b');

  // A room made through process 2 is joined through process 1.
  const other = uniqueName('only-b');
  const b2 = await join(two, other, 'b');
  const a2 = await join(one, other, 'a');
  assert.strictEqual(a2.room.roomId, b2.room.roomId);
  assert.strictEqual(portOfSocket(a2), portOfSocket(b2));
  a2.send('ev', { c: 2, d: 'hello' });
  assert.strictEqual((await b2.next('ev')).d, 'hello');

  // Names stay unique across processes: a full room is refused through the other process.
  const small = uniqueName('small');
  const s1 = await join(one, small, 's1', { maxPlayers: 1 });
  await assert.rejects(join(two, small, 's2'), (e) => e.code === 4216 && e.message === 'room full');
  // and a profile already seated is refused through the other one as well
  await assert.rejects(join(one, name, 'b'), (e) => e.code === 4215 && e.message === 'already in room');
  await Promise.all([a, b, a2, b2, s1].map((p) => p.leave()));
  await sleep(100);
});

test('without Redis a port of 0 still works (one process, in memory)', async (t) => {
  const s = await startServer();
  t.after(() => s.stop());
  const p = await join(s, uniqueName(), 'solo');
  assert.strictEqual(portOfSocket(p), String(s.port));
  await p.leave();
});

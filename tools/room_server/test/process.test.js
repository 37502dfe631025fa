'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { KEY_HEX, runServer, startServer, tempDir, join, uniqueName, withTimeout } = require('./helpers');

const ROOT = path.join(__dirname, '..');

test('a bad config exits 2 and names the reason', async (t) => {
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const openKeyFile = path.join(dir, 'open.key');
  fs.writeFileSync(openKeyFile, KEY_HEX);
  fs.chmodSync(openKeyFile, 0o644);
  const cases = [
    { name: 'unknown key', config: { ticketKey: KEY_HEX, prot: 1 }, reason: /unknown key "prot"/ },
    { name: 'string port', config: { ticketKey: KEY_HEX, port: '2567' }, reason: /"port" must be an integer/ },
    { name: 'missing key', config: { port: 0 }, reason: /exactly one of "ticketKey" and "ticketKeyFile"/ },
    { name: 'both keys', config: { port: 0, ticketKey: KEY_HEX, ticketKeyFile: openKeyFile }, reason: /exactly one/ },
    { name: '16-byte key', config: { port: 0, ticketKey: KEY_HEX.slice(0, 32) }, reason: /16 bytes, at least 32/ },
    { name: 'key file readable by others', config: { port: 0, ticketKeyFile: openKeyFile }, reason: /readable by others/ },
    { name: 'port 0 with redis', config: { port: 0, ticketKey: KEY_HEX, redisUrl: 'redis://127.0.0.1:1' }, reason: /"port" 0 is allowed only/ },
    { name: 'not an object', raw: '[1]', reason: /not a JSON object/ },
    { name: 'not JSON', raw: '{', reason: /not JSON/ },
  ];
  await Promise.all(cases.map(async (c) => {
    const r = await runServer(c.config, { expectExit: true, rawConfigText: c.raw });
    assert.strictEqual(r.code, 2, `${c.name}: exit code (stderr: ${r.stderr})`);
    assert.match(r.stderr, c.reason, c.name);
    assert.strictEqual(r.stdout, '', `${c.name}: nothing on standard output`);
  }));
});

test('a key file that only its owner reads is accepted', async (t) => {
  const dir = tempDir();
  const keyFile = path.join(dir, 'ticket.key');
  fs.writeFileSync(keyFile, `${KEY_HEX}\n`);
  fs.chmodSync(keyFile, 0o600);
  const server = await runServer({ port: 0, ticketKeyFile: keyFile });
  t.after(async () => { await server.stop(); fs.rmSync(dir, { recursive: true, force: true }); });
  const p = await join(server, uniqueName(), 'alice');
  assert.strictEqual(p.welcome.n, 1);
  await p.leave();
});

test('GET /ping answers region and process id; other requests are 404', async (t) => {
  const server = await startServer({ region: 'eu-west' });
  t.after(() => server.stop());
  const ping = await fetch(`${server.url}/ping`);
  assert.strictEqual(ping.status, 200);
  assert.deepStrictEqual(await ping.json(), { region: 'eu-west', processId: server.processId });
  for (const [method, p] of [['GET', '/'], ['GET', '/matchmake/joinOrCreate/race'], ['PUT', '/matchmake/joinOrCreate/race'], ['POST', '/ping'], ['POST', '/matchmake/x/race/extra']]) {
    const r = await fetch(`${server.url}${p}`, { method, body: method === 'GET' ? undefined : '{}' });
    assert.strictEqual(r.status, 404, `${method} ${p}`);
  }
});

test('a matchmaking body larger than the bound is refused unread', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const r = await fetch(`${server.url}/matchmake/joinOrCreate/race`, { method: 'POST', body: 'x'.repeat(64 * 1024) });
  assert.strictEqual(r.status, 413);
});

test('SIGTERM with clients connected closes them with 4000 and exits 0 within 2 s', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const name = uniqueName();
  const a = await join(server, name, 'alice');
  const b = await join(server, name, 'bob');
  const started = Date.now();
  server.proc.kill('SIGTERM');
  const exit = await withTimeout(server.exited, 2000, 'exit after SIGTERM');
  assert.deepStrictEqual(exit, { code: 0, signal: null });
  assert.ok(Date.now() - started < 2000);
  assert.strictEqual(await a.whenClosed(), 4000);
  assert.strictEqual(await b.whenClosed(), 4000);
});

test('the server\'s files pass node --check and the tree holds one copy of the framework core', () => {
  const files = ['server.js', ...fs.readdirSync(path.join(ROOT, 'lib')).map((f) => path.join('lib', f))];
  for (const f of files) execFileSync(process.execPath, ['--check', path.join(ROOT, f)]);
  const major = Number(process.versions.node.split('.')[0]);
  assert.ok(major >= 18, `node ${process.versions.node}`);
  // A second copy of the core would split the matchmaker's state between packages.
  const out = execFileSync('npm', ['ls', '@colyseus/core', '--all', '--parseable'], { cwd: ROOT, encoding: 'utf8' });
  const copies = new Set(out.split('\n').filter((l) => l.endsWith(path.join('@colyseus', 'core'))));
  assert.deepStrictEqual([...copies], [path.join(ROOT, 'node_modules', '@colyseus', 'core')]);
  const version = require(path.join(ROOT, 'node_modules', '@colyseus', 'core', 'package.json')).version;
  assert.strictEqual(version, require(path.join(ROOT, 'package.json')).dependencies['@colyseus/core']);
});

'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { Client } = require('colyseus.js');
const { startServer, join, uniqueName, sleep, Player } = require('./helpers');

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

// The lobby's view: roomId -> listing, kept from its "rooms", "+" and "-" messages.
async function lobby() {
  const room = await new Client(server.url).joinOrCreate('lobby', {});
  const view = new Player(room);
  view.rooms = new Map();
  view.changes = 0;
  room.onMessage('rooms', (list) => { for (const r of list) view.rooms.set(r.roomId, r); view.changes++; });
  room.onMessage('+', ([id, r]) => { view.rooms.set(id, r); view.changes++; });
  room.onMessage('-', (id) => { view.rooms.delete(id); view.changes++; });
  return view;
}

async function until(cond, what, ms = 5000) {
  const end = Date.now() + ms;
  while (!cond()) {
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await sleep(20);
  }
}

const listed = (view, name) => [...view.rooms.values()].find((r) => r.room === name);

test('the lobby lists visible rooms with their metadata and follows them until disposed', async () => {
  const view = await lobby();
  const shown = uniqueName('shown');
  const hidden = uniqueName('hidden');
  const h1 = await join(server, hidden, 'h1');
  const a = await join(server, shown, 'a', { visible: true, maxPlayers: 4 });
  await until(() => listed(view, shown), 'visible room listed');
  assert.deepStrictEqual(listed(view, shown).metadata, { room: shown, open: true, players: 1, maxPlayers: 4, p: {} });
  const b = await join(server, shown, 'b');
  await until(() => listed(view, shown).metadata.players === 2, 'player count 2');
  a.send('rp', { p: { track: 'quarry' }, open: false });
  await until(() => listed(view, shown).metadata.open === false, 'closed shown');
  assert.deepStrictEqual(listed(view, shown).metadata.p, { track: 'quarry' });
  await b.leave();
  await until(() => listed(view, shown).metadata.players === 1, 'player count 1');
  // Hidden at the master's word, listed again likewise.
  a.send('rp', { visible: false });
  await until(() => !listed(view, shown), 'hidden');
  a.send('rp', { visible: true });
  await until(() => listed(view, shown), 'shown again');
  await a.leave();
  await until(() => !listed(view, shown), 'disposed room removed');
  const h2 = await join(server, hidden, 'h2');
  await sleep(200);
  assert.strictEqual(listed(view, hidden), undefined);
  // a lobby that joins now sees no hidden room either
  const late = await lobby();
  await until(() => late.changes > 0, 'first list');
  assert.strictEqual(listed(late, hidden), undefined);
  await Promise.all([h1.leave(), h2.leave(), view.leave(), late.leave()]);
});

'use strict';
// The race room: players with numbers and ticket-bound ids, a master, relayed events and
// calls stamped with their sender, properties, and one clock for everybody in the room.
const { performance } = require('perf_hooks');
const { Room, ServerError, ErrorCode, Protocol, getMessageBytes, matchMaker, updateLobby } = require('@colyseus/core');
const ticket = require('./ticket');
const { log } = require('./log');

const AUTH = ErrorCode.AUTH_FAILED; // 4215
const APP = ErrorCode.APPLICATION_ERROR; // 4216
const CLOSE_KICKED = 4100;
const CLOSE_LIFETIME = 4101;
const CLOSE_TOO_SLOW = 4102;
const SLOW_CLOSE_MS = 5000;
const MAX_TARGETS = 16;
const MAX_VIEW_ID = 2 ** 31 - 1;
const METHOD_PATTERN = /^[A-Za-z_][A-Za-z0-9_]{0,63}$/;

const isMap = (v) => v !== null && typeof v === 'object' && !Array.isArray(v) && !ArrayBuffer.isView(v);
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

let config = null; // set once by configure(), before the handler is defined

function configure(cfg) {
  config = cfg;
}

// The encoded size of one value, as the framework's coder writes it.
function encodedSize(value) {
  return getMessageBytes.raw(Protocol.ROOM_DATA, '', value).length - 2;
}

// Applies a map of changes (null removes) to a copy of `props`; null when over the bounds.
function applyChanges(props, changes) {
  const next = Object.assign(Object.create(null), props);
  for (const k of Object.keys(changes)) {
    if (changes[k] === null || changes[k] === undefined) delete next[k];
    else next[k] = changes[k];
  }
  const keys = Object.keys(next);
  if (keys.length > config.maxPropertyKeys) return null;
  let bytes = 0;
  for (const k of keys) {
    bytes += Buffer.byteLength(k) + encodedSize(next[k]);
    if (bytes > config.maxPropertyBytes) return null;
  }
  return next;
}

function plain(props) {
  return Object.assign({}, props);
}

// Checks the options of a matchmaking request; returns the normalised options or null.
function checkOptions(o) {
  if (!isMap(o)) return null;
  if (typeof o.room !== 'string' || !ticket.ID_PATTERN.test(o.room)) return null;
  if (typeof o.userId !== 'string' || !ticket.ID_PATTERN.test(o.userId)) return null;
  const maxPlayers = o.maxPlayers === undefined ? config.maxPlayersPerRoom : o.maxPlayers;
  if (!Number.isInteger(maxPlayers) || maxPlayers < 1 || maxPlayers > config.maxPlayersPerRoom) return null;
  const open = o.open === undefined ? true : o.open;
  const visible = o.visible === undefined ? false : o.visible;
  if (typeof open !== 'boolean' || typeof visible !== 'boolean') return null;
  let playerProperties = Object.create(null);
  if (o.playerProperties !== undefined) {
    if (!isMap(o.playerProperties)) return null;
    playerProperties = applyChanges(playerProperties, o.playerProperties);
    if (!playerProperties) return null;
  }
  return { room: o.room, userId: o.userId, maxPlayers, open, visible, playerProperties };
}

function refuse(code, reason, room, profile) {
  log(`join refused: ${reason} (room ${room || '?'}, profile ${profile || '?'})`);
  return new ServerError(code, reason);
}

// Why a locked listing takes no newcomer.
function lockedReason(listing) {
  return listing.metadata && listing.metadata.open === false ? 'room closed' : 'room full';
}

class RaceRoom extends Room {
  // Runs before any seat is reserved, on the process that got the matchmaking request.
  static async onAuth(token, options, context) {
    const opts = checkOptions(options);
    const claimedRoom = opts ? opts.room : undefined;
    const claimedUser = opts ? opts.userId : undefined;
    if (!opts) throw refuse(APP, 'bad options', safeId(options && options.room), safeId(options && options.userId));
    const checked = ticket.verify(config.key, token, { nowSeconds: Date.now() / 1000, skewSeconds: config.ticketSkewSeconds });
    if (!checked.ok) throw refuse(AUTH, checked.reason, claimedRoom, claimedUser);
    if (checked.room !== opts.room) throw refuse(AUTH, 'room mismatch', claimedRoom, claimedUser);
    if (checked.profileId !== opts.userId) throw refuse(AUTH, 'user mismatch', claimedRoom, claimedUser);
    // Names are unique: a locked room of this name is refused here rather than answered with
    // a second room of the same name.
    const existing = await matchMaker.query({ name: 'race', room: opts.room });
    if (existing.length > 0) {
      const listing = existing[0];
      if (listing.locked) throw refuse(APP, lockedReason(listing), claimedRoom, claimedUser);
      let holds = false;
      try {
        holds = await matchMaker.remoteRoomCall(listing.roomId, 'holdsProfile', [opts.userId]);
      } catch (e) {
        holds = false; // the room went away meanwhile: the matchmaker finds or makes another
      }
      if (holds) throw refuse(AUTH, 'already in room', claimedRoom, claimedUser);
    }
    return { profileId: checked.profileId, room: checked.room };
  }

  async onCreate(options) {
    const opts = checkOptions(options);
    if (!opts) throw new ServerError(APP, 'bad options');
    const existing = await matchMaker.query({ name: 'race', room: opts.room });
    if (existing.length > 0) {
      throw new ServerError(APP, existing[0].locked ? lockedReason(existing[0]) : 'room exists');
    }
    this.name = opts.room;
    this.created = performance.now();
    this.players = new Map(); // sessionId -> {n, u, p, client}
    this.nextNumber = 1;
    this.master = 0;
    this.open = opts.open;
    this.visible = opts.visible;
    this.props = Object.create(null);
    this.maxClients = opts.maxPlayers;
    this.setSeatReservationTime(config.seatReservationSeconds);
    this.listing.unlisted = !opts.visible;
    if (!opts.open) await this.lock();
    await this.setMetadata(this.metadataNow());
    this.onMessage('ev', (c, m) => this.onEvent(c, m));
    this.onMessage('rpc', (c, m) => this.onCall(c, m));
    this.onMessage('t', (c, m) => this.onTime(c, m));
    this.onMessage('rp', (c, m) => this.onRoomProperties(c, m));
    this.onMessage('pp', (c, m) => this.onPlayerProperties(c, m));
    this.onMessage('kick', (c, m) => this.onKick(c, m));
    this.onMessage('*', (c) => this.drop(c, 'type'));
    this.timers = [];
    this.timers.push(setTimeout(() => {
      log(`room ${this.name}: lifetime over, closing`);
      this.disconnect(CLOSE_LIFETIME);
    }, config.roomLifetimeSeconds * 1000));
    this.timers.push(setInterval(() => this.watchClients(), 250));
    log(`room ${this.name} created on process ${matchMaker.processId}`);
  }

  onDispose() {
    for (const t of this.timers || []) clearTimeout(t);
    log(`room ${this.name} disposed on process ${matchMaker.processId}`);
  }

  // A handler's exception stays with its message: logged, the message dropped; the
  // framework rethrows those of the create and join hooks, which refuse the request.
  onUncaughtException(err, methodName) {
    const cause = err && err.cause !== undefined ? err.cause : err;
    if (cause instanceof ServerError) return;
    log(`room ${this.name}: ${methodName} failed: ${cause && cause.stack || cause}`);
  }

  roomClock() {
    return Math.floor(performance.now() - this.created) + 1;
  }

  metadataNow() {
    return { room: this.name, open: this.open, players: this.players.size, maxPlayers: this.maxClients, p: plain(this.props) };
  }

  async refreshListing() {
    await this.setMetadata(this.metadataNow());
    if (this.visible) updateLobby(this);
  }

  holdsProfile(profileId) {
    for (const p of this.players.values()) if (p.u === profileId) return true;
    return false;
  }

  async onJoin(client, options, auth) {
    if (!auth || auth.room !== this.name) throw refuse(AUTH, 'room mismatch', this.name, auth && auth.profileId);
    if (this.holdsProfile(auth.profileId)) throw refuse(AUTH, 'already in room', this.name, auth.profileId);
    const opts = checkOptions(options);
    const player = { n: this.nextNumber++, u: auth.profileId, p: opts ? opts.playerProperties : Object.create(null), client };
    client.userData = { player, tokens: config.messageBurst, refill: performance.now(), drops: Object.create(null), dropTotal: 0, slowSince: 0 };
    const created = this.players.size === 0 && player.n === 1;
    this.players.set(client.sessionId, player);
    if (this.master === 0) this.master = player.n;
    const joined = getMessageBytes.raw(Protocol.ROOM_DATA, 'join', { n: player.n, u: player.u, p: plain(player.p) });
    for (const other of this.players.values()) if (other !== player) other.client.enqueueRaw(joined);
    client.send('welcome', {
      n: player.n,
      m: this.master,
      r: { name: this.name, open: this.open, visible: this.visible, maxPlayers: this.maxClients, p: plain(this.props) },
      pl: [...this.players.values()].map((q) => ({ n: q.n, u: q.u, p: plain(q.p) })),
      s: this.roomClock(),
      c: created,
    });
    log(`join room ${this.name}: player ${player.n}, profile ${player.u}`);
    await this.refreshListing();
  }

  async onLeave(client) {
    const player = this.players.get(client.sessionId);
    if (!player) return;
    this.players.delete(client.sessionId);
    this.flushDrops(client);
    log(`leave room ${this.name}: player ${player.n}, profile ${player.u}`);
    this.broadcast('leave', { n: player.n });
    if (player.n === this.master) {
      let next = 0;
      for (const q of this.players.values()) if (next === 0 || q.n < next) next = q.n;
      this.master = next;
      if (next !== 0) this.broadcast('master', { n: next });
    }
    if (this._internalState !== 2 && this.open && this.locked && !this.hasReachedMaxClients()) await this.unlock();
    if (this._internalState !== 2) await this.refreshListing();
  }

  // Rate limit and frame kinds, before the framework decodes anything.
  _onMessage(client, buffer) {
    try {
      const code = buffer && buffer[0];
      const state = client.userData;
      if (state && code !== Protocol.JOIN_ROOM && code !== Protocol.LEAVE_ROOM) {
        const now = performance.now();
        state.tokens = Math.min(config.messageBurst, state.tokens + (now - state.refill) * config.messagesPerSecond / 1000);
        state.refill = now;
        if (state.tokens < 1) return this.drop(client, 'rate');
        state.tokens -= 1;
        if (code === Protocol.ROOM_DATA_BYTES) return this.drop(client, 'bytes');
      }
      return super._onMessage(client, buffer);
    } catch (e) {
      log(`room ${this.name}: a message failed: ${e && e.stack || e}`);
    }
  }

  drop(client, kind) {
    const state = client.userData;
    if (!state) return;
    state.drops[kind] = (state.drops[kind] || 0) + 1;
    state.dropTotal++;
  }

  flushDrops(client) {
    const state = client.userData;
    if (!state || state.dropTotal === 0) return;
    const counts = Object.entries(state.drops).map(([k, v]) => `${k} ${v}`).join(', ');
    log(`room ${this.name}: dropped from player ${state.player.n}: ${counts}`);
    state.drops = Object.create(null);
    state.dropTotal = 0;
  }

  // Once every 250 ms: drop counts logged (at most once a second per client), slow clients closed.
  watchClients() {
    const now = performance.now();
    this.tick = (this.tick || 0) + 1;
    for (const player of [...this.players.values()]) {
      const client = player.client;
      const state = client.userData;
      if (this.tick % 4 === 0) this.flushDrops(client);
      if (client.ref.bufferedAmount > config.sendBufferLimitBytes) {
        if (state.slowSince === 0) state.slowSince = now;
        else if (now - state.slowSince >= SLOW_CLOSE_MS) {
          log(`room ${this.name}: player ${player.n} too slow, closing`);
          state.slowSince = 0;
          this._forciblyCloseClient(client, CLOSE_TOO_SLOW);
        }
      } else {
        state.slowSince = 0;
      }
    }
  }

  sender(client) {
    return client.userData ? client.userData.player : undefined;
  }

  // The players a target field names; null when malformed.
  targets(client, t) {
    const me = this.sender(client);
    if (t === undefined || t === 0) return [...this.players.values()].filter((p) => p !== me);
    if (t === 1) return [...this.players.values()];
    if (t === 2) return [...this.players.values()].filter((p) => p.n === this.master);
    if (Array.isArray(t) && t.length <= MAX_TARGETS && t.every((n) => Number.isInteger(n))) {
      const wanted = new Set(t);
      return [...this.players.values()].filter((p) => wanted.has(p.n));
    }
    return null;
  }

  relay(client, type, message, players) {
    const bytes = getMessageBytes.raw(Protocol.ROOM_DATA, type, message);
    for (const p of players) {
      if (p.client.ref.bufferedAmount > config.sendBufferLimitBytes) {
        this.drop(p.client, 'slow');
        continue;
      }
      p.client.enqueueRaw(bytes);
    }
  }

  onEvent(client, m) {
    const me = this.sender(client);
    if (!me) return;
    if (!isMap(m) || !Number.isInteger(m.c) || m.c < 0 || m.c > 255) return this.drop(client, 'field');
    const to = this.targets(client, m.t);
    if (!to) return this.drop(client, 'field');
    const out = { c: m.c, s: me.n };
    if (own(m, 'd') && m.d !== undefined) out.d = m.d;
    this.relay(client, 'ev', out, to);
  }

  onCall(client, m) {
    const me = this.sender(client);
    if (!me) return;
    if (!isMap(m) || !Number.isInteger(m.v) || m.v < 1 || m.v > MAX_VIEW_ID) return this.drop(client, 'field');
    if (typeof m.m !== 'string' || !METHOD_PATTERN.test(m.m)) return this.drop(client, 'field');
    if (m.a !== undefined && (!Array.isArray(m.a) || m.a.length > config.maxRpcArgs)) return this.drop(client, 'field');
    const to = this.targets(client, m.t);
    if (!to) return this.drop(client, 'field');
    const out = { v: m.v, m: m.m, s: me.n };
    if (m.a !== undefined) out.a = m.a;
    this.relay(client, 'rpc', out, to);
  }

  onTime(client, m) {
    if (!this.sender(client)) return;
    if (!isMap(m) || typeof m.c !== 'number' || !Number.isFinite(m.c)) return this.drop(client, 'field');
    const c = m.c;
    const answer = () => {
      if (this.players.has(client.sessionId)) client.send('t', { c, s: this.roomClock() });
    };
    if (config.testTimeReplyDelayMs > 0) setTimeout(answer, config.testTimeReplyDelayMs);
    else answer();
  }

  refuseOp(client, op, code) {
    client.send('err', { op, code });
  }

  async onRoomProperties(client, m) {
    const me = this.sender(client);
    if (!me) return;
    if (!isMap(m)) return this.drop(client, 'field');
    if (m.open !== undefined && typeof m.open !== 'boolean') return this.drop(client, 'field');
    if (m.visible !== undefined && typeof m.visible !== 'boolean') return this.drop(client, 'field');
    if (m.maxPlayers !== undefined && (!Number.isInteger(m.maxPlayers) || m.maxPlayers < 1 || m.maxPlayers > config.maxPlayersPerRoom)) return this.drop(client, 'field');
    if (m.p !== undefined && !isMap(m.p)) return this.drop(client, 'field');
    let props = this.props;
    if (m.p !== undefined) {
      props = applyChanges(this.props, m.p);
      if (!props) return this.drop(client, 'bounds');
    }
    if (me.n !== this.master) return this.refuseOp(client, 'rp', 403);
    const out = {};
    if (m.p !== undefined) {
      this.props = props;
      out.p = m.p;
    }
    if (m.maxPlayers !== undefined) {
      this.maxClients = m.maxPlayers;
      out.maxPlayers = m.maxPlayers;
    }
    if (m.open !== undefined) {
      this.open = m.open;
      out.open = m.open;
    }
    const becameHidden = m.visible === false && this.visible;
    const becameVisible = m.visible === true && !this.visible;
    if (m.visible !== undefined) {
      this.visible = m.visible;
      out.visible = m.visible;
    }
    out.s = me.n;
    this.broadcast('rp', out);
    if (becameHidden) updateLobby(this, true);
    this.listing.unlisted = !this.visible;
    if (m.open === false) await this.lock();
    else if (this.open && this.locked && !this.hasReachedMaxClients()) await this.unlock();
    await this.setMetadata(this.metadataNow());
    if (this.visible || becameVisible) updateLobby(this);
  }

  onPlayerProperties(client, m) {
    const me = this.sender(client);
    if (!me) return;
    if (!isMap(m) || !isMap(m.p)) return this.drop(client, 'field');
    const props = applyChanges(me.p, m.p);
    if (!props) return this.drop(client, 'bounds');
    me.p = props;
    this.broadcast('pp', { n: me.n, p: m.p });
  }

  onKick(client, m) {
    const me = this.sender(client);
    if (!me) return;
    if (!isMap(m) || typeof m.u !== 'string' || !ticket.ID_PATTERN.test(m.u)) return this.drop(client, 'field');
    if (me.n !== this.master) return this.refuseOp(client, 'kick', 403);
    if (m.u === me.u) return this.refuseOp(client, 'kick', 400);
    const target = [...this.players.values()].find((p) => p.u === m.u);
    if (!target) return this.refuseOp(client, 'kick', 404);
    log(`room ${this.name}: master ${me.n} kicks player ${target.n}, profile ${target.u}`);
    this._forciblyCloseClient(target.client, CLOSE_KICKED);
  }
}

function safeId(v) {
  return typeof v === 'string' && ticket.ID_PATTERN.test(v) ? v : undefined;
}

module.exports = { RaceRoom, configure, checkOptions };

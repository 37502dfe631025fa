'use strict';
// Builds the process: one HTTP listener for matchmaking, region pings and room sockets.
const http = require('http');
const { Server, LobbyRoom, matchMaker } = require('@colyseus/core');
const { WebSocketTransport } = require('@colyseus/ws-transport');
const { RaceRoom, configure } = require('./race_room');
const { log, frameworkLogger } = require('./log');

// Matchmaking bodies are small JSON option maps; anything larger is refused unread.
const MAX_BODY_BYTES = 16 * 1024;
const MATCHMAKE_PATH = /^\/matchmake\/[A-Za-z0-9_-]+\/[A-Za-z0-9_-]+$/;

function notFound(res) {
  res.writeHead(404, { 'Content-Type': 'text/plain' });
  res.end('not found\n');
}

async function start(cfg) {
  configure(cfg);
  const httpServer = http.createServer();
  httpServer.headersTimeout = 10000;
  httpServer.requestTimeout = 15000;
  const transport = new WebSocketTransport({
    server: httpServer,
    maxPayload: cfg.maxMessageBytes,
    pingInterval: cfg.pingIntervalMs,
    pingMaxRetries: cfg.pingMaxRetries,
  });
  const options = { transport, greet: false, logger: frameworkLogger, gracefullyShutdown: true };
  if (cfg.publicAddress) options.publicAddress = cfg.publicAddress;
  if (cfg.redisUrl) {
    const { RedisPresence } = require('@colyseus/redis-presence');
    const { RedisDriver } = require('@colyseus/redis-driver');
    options.presence = new RedisPresence(cfg.redisUrl);
    options.driver = new RedisDriver(cfg.redisUrl);
  }
  const server = new Server(options);
  // joinById would reach a room by the framework's id whatever the ticket names, and rooms
  // allow no reconnection: only these three stay.
  matchMaker.controller.exposedMethods = ['joinOrCreate', 'create', 'join'];

  // The framework's request listener handles matchmaking; ours comes first, answers the ping,
  // bounds the body and refuses everything else.
  const frameworkListeners = httpServer.listeners('request').slice(0);
  httpServer.removeAllListeners('request');
  httpServer.on('request', (req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/ping') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ region: cfg.region, processId: matchMaker.processId }));
      return;
    }
    if (req.method !== 'POST' || !MATCHMAKE_PATH.test(path)) return notFound(res);
    const declared = Number(req.headers['content-length']);
    if (req.headers['content-length'] !== undefined && !(declared <= MAX_BODY_BYTES)) {
      res.writeHead(413, { Connection: 'close' });
      res.end();
      req.destroy();
      return;
    }
    let received = 0;
    req.on('data', (chunk) => {
      received += chunk.length;
      if (received > MAX_BODY_BYTES) req.destroy();
    });
    for (const l of frameworkListeners) l.call(httpServer, req, res);
  });

  server.define('race', RaceRoom).filterBy(['room']).enableRealtimeListing();
  server.define('lobby', LobbyRoom);
  await server.listen(cfg.port, cfg.host);
  const address = httpServer.address();
  return { server, port: address.port, processId: matchMaker.processId };
}

module.exports = { start };

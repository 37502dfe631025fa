'use strict';
// A bare WebSocket echo server for the room client's benchmark: every message comes back
// as it arrived. Uses the `ws` package of the room server's modules; listens on loopback and
// prints "echo <port>" once it does.
const path = require('path');
const WebSocket = require(path.join(__dirname, '..', '..', 'tools', 'room_server', 'node_modules', 'ws'));

const server = new WebSocket.Server({ host: '127.0.0.1', port: 0, perMessageDeflate: false });
server.on('connection', (socket) => {
  socket.on('message', (data, isBinary) => socket.send(data, { binary: isBinary }));
});
server.on('listening', () => process.stdout.write(`echo ${server.address().port}\n`));
process.on('SIGTERM', () => server.close(() => process.exit(0)));

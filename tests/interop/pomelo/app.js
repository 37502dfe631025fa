// A tiny game-server app for the socket client's interop test: one frontend connector with
// heartbeats every second and route compression through config/dictionary.json.
//
// Facts about this server version on current Node (checked on Node 18 and 20):
// - It passes {binary: true} as the encoding of a TCP write, which Node 20 refuses
//   (TypeError [ERR_UNKNOWN_ENCODING]); the socket's send is replaced below to write the
//   buffer as it is.
// - The master spawns the connector as a child process that outlives a SIGTERM to the
//   master, so the test starts the app in its own process group and kills the group.
// - A connector started without its master exits.
var TcpSocket = require('pomelo/lib/connectors/hybrid/tcpsocket');
TcpSocket.prototype.send = function (msg, encode, cb) {
  this._socket.write(msg, cb);
};

var pomelo = require('pomelo');

var app = pomelo.createApp();
app.set('name', 'corvel-interop');

app.configure('development', 'connector', function () {
  app.set('connectorConfig', {
    connector: pomelo.connectors.hybridconnector,
    heartbeat: 1,
    useDict: true
  });
});

app.start();

process.on('uncaughtException', function (err) {
  console.error('Caught exception: ' + err.stack);
});

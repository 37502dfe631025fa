// The handlers the interop test calls: echo, push and kick.
module.exports = function (app) {
  return new Handler(app);
};

var Handler = function (app) {
  this.app = app;
};

// Answers with the request's own body.
Handler.prototype.echo = function (msg, session, next) {
  next(null, msg);
};

// Binds the session to a player id, answers, then pushes to that player on "onPush" (a route
// in the dictionary, so it travels compressed).
Handler.prototype.push = function (msg, session, next) {
  var app = this.app;
  var uid = 'player-' + session.id;
  session.bind(uid, function () {
    next(null, {bound: uid});
    app.get('channelService').pushMessageByUids('onPush', {text: msg.text}, [{uid: uid, sid: app.get('serverId')}]);
  });
};

// Answers, then kicks the session with the reason "bye" 50 ms later.
Handler.prototype.kick = function (msg, session, next) {
  var app = this.app;
  next(null, {kicking: true});
  setTimeout(function () {
    app.get('sessionService').kickBySessionId(session.id, 'bye');
  }, 50);
};

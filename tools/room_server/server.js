'use strict';
// The room server: `node server.js --config FILE`. Prints "room <port> <processId>" once it
// listens; SIGTERM or SIGINT closes every client (4000) and exits 0; a bad config exits 2.
const { load, ConfigError } = require('./lib/config');
const { log } = require('./lib/log');

function main(argv) {
  const i = argv.indexOf('--config');
  if (i === -1 || argv[i + 1] === undefined || argv.length !== 2) {
    process.stderr.write('usage: node server.js --config FILE\n');
    process.exit(2);
  }
  let cfg;
  try {
    cfg = load(argv[i + 1]);
  } catch (e) {
    if (!(e instanceof ConfigError)) throw e;
    process.stderr.write(`room server: bad config: ${e.message}\n`);
    process.exit(2);
  }
  // The framework's shutdown waits on its presence; should that hang (Redis gone), the
  // process still ends.
  for (const signal of ['SIGTERM', 'SIGINT']) {
    process.once(signal, () => {
      log(`${signal}: shutting down`);
      setTimeout(() => {
        log('shutdown did not finish in 5 s, exiting');
        process.exit(1);
      }, 5000).unref();
    });
  }
  // Loaded only now, so that a bad config stops before any framework code runs.
  require('./lib/app').start(cfg).then(({ port, processId }) => {
    log(`listening on ${cfg.host}:${port}, process ${processId}, region ${cfg.region}`);
    process.stdout.write(`room ${port} ${processId}\n`);
  }, (e) => {
    log(`cannot start: ${e && e.message || e}`);
    process.exit(1);
  });
}

main(process.argv.slice(2));

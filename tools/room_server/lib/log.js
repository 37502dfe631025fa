'use strict';
// One line per event on standard error; never a ticket, a key or a payload.
function log(line) {
  process.stderr.write(`${new Date().toISOString()} ${line}\n`);
}

// The framework's logger, sent to standard error so standard output carries only the
// "room <port> <processId>" line.
const frameworkLogger = {
  debug: () => {},
  trace: () => {},
  info: (...a) => log(a.join(' ')),
  warn: (...a) => log(`warning: ${a.join(' ')}`),
  error: (...a) => log(`error: ${a.join(' ')}`),
};

module.exports = { log, frameworkLogger };

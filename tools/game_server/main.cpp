// corvel_game_server --config FILE [--exit-after-commit ROUTE]
// Prints its ports ("gate PORT", "connector PORT", "http PORT") and runs until SIGTERM or SIGINT.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/game_server/game_server_host.h"

namespace {

constexpr const char* kUsage = "usage: corvel_game_server --config FILE [--exit-after-commit ROUTE]\n";

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    std::string exitAfterCommit;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage
                      << "Runs the local game server on 127.0.0.1 with the settings of the JSON config FILE\n"
                         "(docs/game_server.md); \"databasePath\" is required: the profiles are kept there.\n";
            return 0;
        }
        if (argument == "--config" && i + 1 < argc) {
            configPath = argv[++i];
        } else if (argument == "--exit-after-commit" && i + 1 < argc) {
            exitAfterCommit = argv[++i];
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (configPath.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    Tools::GameServer::GameServerConfig config;
    std::string error;
    if (!Tools::GameServer::LoadConfigFile(configPath, config, error)) {
        std::cerr << "corvel_game_server: " << error << '\n';
        return 1;
    }
    if (config.databasePath.empty()) {
        // Without it SQLite would keep everything in a temporary file, lost at the next start.
        std::cerr << "corvel_game_server: the config has no \"databasePath\": name the SQLite file that keeps "
                     "the profiles\n";
        return 2;
    }

    // Blocked before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Tools::GameServer::GameServerHost host(config);
    if (!exitAfterCommit.empty()) {
        // A crash right after the commit, before the reply: what survives must be the commit.
        host.SetAfterCommitHook([exitAfterCommit](const std::string& route) {
            if (route == exitAfterCommit) _exit(3);
        });
    }
    if (!host.Start(error)) {
        std::cerr << "corvel_game_server: " << error << '\n';
        return 1;
    }
    std::cout << "gate " << host.gatePort() << '\n'
              << "connector " << host.connectorPort() << '\n'
              << "http " << host.httpPort() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    host.Stop();
    std::cerr << "corvel_game_server: stopped\n";
    return 0;
}

// The executable as a child process: its ports, SIGTERM, and a crash right after a commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"

extern char** environ;

namespace GameServerTest {
namespace ServerProcessTests {

// One running corvel_game_server; killed if the test leaves it running.
class ServerProcess {
public:
    // Standard error goes to `errorPath` when one is given.
    explicit ServerProcess(std::vector<std::string> arguments, const std::string& errorPath = {}) {
        // The path goes in first because argv[0] is also the file that posix_spawn runs.
        arguments.insert(arguments.begin(), CORVEL_GAME_SERVER_EXECUTABLE);
        // These pointers lead into the strings of `arguments`, so the vector must not grow or
        // change between this loop and the spawn.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        // Returning here leaves pid_ at -1 and output_ null, so ReadPorts answers false and the
        // destructor has nothing to kill or close.
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!errorPath.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        // posix_spawn reports failure by its return value and may leave the pid unspecified; -1
        // keeps the destructor from signalling a process that was never started.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's copy of the write end is closed by now. While it stayed open, fgets would
        // wait for good after the child ended instead of seeing the end of the pipe.
        output_ = ::fdopen(out[0], "r");
    }
    // SIGKILL cannot be caught, so the wait that follows ends, and it also reaps the child. A
    // child already reaped by WaitExit is skipped, because its pid may belong to another process
    // by then.
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_) std::fclose(output_);
    }

    // Reads "gate N" and "connector N"; false when the process ended first.
    bool ReadPorts() {
        char line[128];
        // Each line is tried against both patterns, so the two may come in either order. "gate
        // 7001" sets gate to 7001 and fails the second pattern, which leaves connector alone.
        for (int i = 0; i < 2; ++i) {
            if (!output_ || !std::fgets(line, sizeof line, output_)) return false;
            unsigned port = 0;
            if (std::sscanf(line, "gate %u", &port) == 1) gate = static_cast<uint16_t>(port);
            if (std::sscanf(line, "connector %u", &port) == 1) connector = static_cast<uint16_t>(port);
        }
        // Zero means "not read": two lines that name the same port twice, or something else, still
        // give false.
        return gate != 0 && connector != 0;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Standard output up to the end (the process must have ended or be ending).
    std::string ReadOutput() {
        // This continues on the stream ReadPorts uses, so lines already read there are missing
        // here. Lines over 255 characters arrive in pieces and are joined again.
        std::string text;
        char line[256];
        while (output_ && std::fgets(line, sizeof line, output_)) text += line;
        return text;
    }
    // The exit status within `timeoutMs`, or -1.
    int WaitExit(int timeoutMs = 10000) {
        int status = 0;
        // WNOHANG makes waitpid return at once, so the wait is a poll that can time out. After a
        // timeout exited_ stays false and the destructor kills the process.
        if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs)) return -1;
        exited_ = true;
        // A death by signal becomes 128 plus its number: an unhandled SIGTERM (15) gives 143,
        // which cannot be taken for the clean exit 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    uint16_t gate = 0;
    uint16_t connector = 0;

private:
    pid_t pid_ = -1;
    // Set once the child has been reaped; from then on pid_ must not be signalled.
    bool exited_ = false;
    FILE* output_ = nullptr;
};

class GameServerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        configPath_ = (folder_.path() / "server.json").string();
        // The database path is fixed in the test's own folder, so a second server started with the
        // same config opens the same profiles.
        folder_.Write(
            "server.json",
            Json{{"databasePath", (folder_.path() / "profiles.db").string()}, {"heartbeatSeconds", 1}}.dump());
    }

    Engine::TestPlayer player_;
    TempFolder folder_;
    std::string configPath_;
};

TEST_F(GameServerProcess, PrintsItsPortsAndStopsOnSigterm) {
    ServerProcess server({"--config", configPath_});
    ASSERT_TRUE(server.ReadPorts());
    Client gate;
    ASSERT_TRUE(gate.Open(server.gate));
    const auto entry = gate.Request("gate.gateHandler.queryEntry", {{"platform", "Android"}});
    ASSERT_EQ(ErrorCode(entry), 0);
    // The gate must hand out the connector port that the process printed.
    EXPECT_EQ((*entry)["port"], server.connector);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(), 0);
}

TEST_F(GameServerProcess, RefusesABadConfig) {
    folder_.Write("bad.json", R"({"gatePort": "eight"})");
    ServerProcess server({"--config", (folder_.path() / "bad.json").string()});
    // The process ends without printing its ports, so the read meets the end of the pipe instead
    // of waiting.
    EXPECT_FALSE(server.ReadPorts());
    EXPECT_EQ(server.WaitExit(), 1);
}

// A process that dies right after the commit, before its reply: the restarted server has it.
TEST_F(GameServerProcess, CommitSurvivesACrashBeforeTheReply) {
    {
        ServerProcess server({"--config", configPath_, "--exit-after-commit", "profile.profileHandler.changeUserName"});
        ASSERT_TRUE(server.ReadPorts());
        Client client;
        ASSERT_TRUE(client.Open(server.connector));
        // The login is another route than the one named on the command line, so the process
        // survives it.
        ASSERT_EQ(ErrorCode(client.Login("crash-device")), 0);
        EXPECT_FALSE(
            client.Request("profile.profileHandler.changeUserName", {{"userName", "After crash"}}, 3000).has_value());
        // Code 3 shows that the process left through --exit-after-commit: the refusals in these
        // tests end with 1 or 2, and a signal would give more than 128.
        EXPECT_EQ(server.WaitExit(), 3);
    }
    // The block above has closed the first client and reaped the first process, so two servers
    // never share the database.
    ServerProcess restarted({"--config", configPath_});
    ASSERT_TRUE(restarted.ReadPorts());
    Client client;
    ASSERT_TRUE(client.Open(restarted.connector));
    const auto login = client.Login("crash-device", false);
    ASSERT_EQ(ErrorCode(login), 0);
    EXPECT_EQ((*login)["profileData"]["userName"], "After crash");
    restarted.Signal(SIGTERM);
    EXPECT_EQ(restarted.WaitExit(), 0);
}

// Start-up refusals: each ends the process with its code and a reason on standard error;
// --help answers on standard output and succeeds.
TEST_F(GameServerProcess, StartUpRefusalsNameTheirReason) {
    const std::string damaged = (folder_.path() / "damaged.db").string();
    const std::string garbage(8192, 'g');
    folder_.Write("damaged.db", garbage);
    folder_.Write("no_database.json", Json{{"heartbeatSeconds", 1}}.dump());
    folder_.Write("damaged.json", Json{{"databasePath", damaged}}.dump());
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int code;
        std::vector<std::string> said;  // on standard error, or on standard output for code 0
    } cases[] = {
        {"no databasePath", {"--config", (folder_.path() / "no_database.json").string()}, 2, {"databasePath"}},
        {"a damaged database",
         {"--config", (folder_.path() / "damaged.json").string()},
         1,
         {damaged, "not a database", "left untouched", "backup"}},
        {"--help", {"--help"}, 0, {"usage: corvel_game_server", "databasePath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this file; the O_TRUNC in ServerProcess empties it, so no case reads the
        // text of the one before.
        const std::string errorPath = (folder_.path() / "stderr.txt").string();
        ServerProcess server(c.arguments, errorPath);
        // Nobody reads the pipe until the process has ended, so the --help text must fit in the
        // pipe's buffer or the child would block on its write.
        EXPECT_EQ(server.WaitExit(), c.code);
        std::ifstream file(errorPath);
        std::ostringstream errors;
        errors << file.rdbuf();
        const std::string said = c.code == 0 ? server.ReadOutput() : errors.str();
        for (const auto& text : c.said) EXPECT_NE(said.find(text), std::string::npos) << text << " in: " << said;
    }
    std::ifstream file(damaged, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), garbage);  // the damaged file is kept as it was
}

}  // namespace ServerProcessTests
}  // namespace GameServerTest

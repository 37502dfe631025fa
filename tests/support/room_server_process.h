/*
 * Runs real servers as child processes for tests and cleans up after them. ChildProcess does the
 * forking, output reading and stopping; RoomServerProcess and RedisProcess each wrap one with a
 * temporary folder and a way to tell that the server is ready. The room server announces its port
 * in a line on standard output, while redis is given a port beforehand and probed until it accepts
 * connections. Both owners stop their process before deleting the folder it works in.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "room_ticket.h"

namespace TestSupport {

// Binding with the port left at 0 makes the kernel choose one, and getsockname reads the choice
// back. The socket is closed before the return so that another process can bind the number.
inline uint16_t FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// True once something listens on the port; the connection is dropped at once, with nothing sent.
inline bool LoopbackAccepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

inline std::filesystem::path MakeTempFolder(const char* prefix) {
    // mkdtemp replaces the six X's in place, so it needs a writable string, which then holds the
    // real path. An empty path means failure.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// A child in a process group of its own, so that stopping it stops everything it started.
class ChildProcess {
public:
    ChildProcess() = default;
    // A copy would own the same process group and descriptor, and both objects would stop and
    // close them.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // Starts `argv` with standard error (and standard output unless `stdoutPipe`) to `log`;
    // false when fork fails.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& log, bool stdoutPipe) {
        int fds[2] = {-1, -1};
        // Both pipe ends close on exec; the duplicate that dup2 makes as descriptor 1 does not, so
        // the new program keeps just that one.
        if (stdoutPipe && ::pipe2(fds, O_CLOEXEC) != 0) return false;
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::setsid();
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(out, 2);
            ::dup2(stdoutPipe ? fds[1] : out, 1);
            // The pointers refer to the strings in `argv`, which outlive the exec call; execvp
            // needs the null at the end.
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        // setsid makes the child leader of a new group whose id is its own pid, so this one number
        // serves both waitpid and, negated, kill.
        group_ = child;
        // The parent must give up its copy of the write end, or reads would never see end of file
        // after the child is gone.
        if (stdoutPipe) {
            ::close(fds[1]);
            stdout_ = fds[0];
        }
        // True means that the fork worked. A failed exec shows only later, as a child that ended
        // with status 127.
        return true;
    }

    // Reads standard output until a line starts with `prefix`; that line, or "" on time-out.
    std::string WaitForLine(std::string_view prefix, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Complete lines are taken first, even when the time is up. With "a\nroom 1" buffered,
            // "a" is dropped and "room 1" stays until its newline arrives.
            for (size_t end; (end = buffered_.find('\n')) != std::string::npos;) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || stdout_ < 0) return "";
            pollfd poll{stdout_, POLLIN, 0};
            // A time-out or an interrupted poll goes round again, where the time left is worked
            // out anew.
            if (::poll(&poll, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t got = ::read(stdout_, chunk, sizeof chunk);
            // End of file or a read error ends the wait early, as no further line can come.
            if (got <= 0) return "";
            buffered_.append(chunk, static_cast<size_t>(got));
        }
    }

    // SIGTERM to the group, then SIGKILL when it has not ended in 10 s; waits for the child.
    void Stop() { End(SIGTERM); }
    // SIGKILL to the group at once.
    void Kill() { End(SIGKILL); }
    // Stays true until Stop or Kill, even if the child has ended by itself.
    bool running() const { return group_ > 0; }

private:
    void End(int signal) {
        // Makes a second call, or one without a start, do nothing. It also keeps -1 and 0 from
        // kill, where negated they would mean process 1 and the caller's own group.
        if (group_ <= 0) return;
        ::kill(-group_, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // Zero means the child still runs; its pid, or -1 on an error, ends the loop.
        while (::waitpid(group_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-group_, SIGKILL);
                ::waitpid(group_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(-group_, SIGKILL);  // anything the child left in its group
        group_ = -1;
        if (stdout_ >= 0) ::close(stdout_);
        stdout_ = -1;
    }

    // The child's pid and group id; -1 when there is nothing to stop.
    pid_t group_ = -1;
    int stdout_ = -1;
    // Bytes read but not yet taken as lines, kept between calls of WaitForLine.
    std::string buffered_;
};

// `node tools/room_server/server.js` with a temporary config and key file, on a free loopback
// port. CORVEL_SOURCE_DIR names the source tree; the server's npm packages must be installed
// there (scripts/setup test does it).
class RoomServerProcess {
public:
    struct Settings {
        std::string region = "local";
        uint16_t port = 0;          // 0: a free one, picked by the server
        std::string publicAddress;  // "host:port", with a fixed port
        std::string redisUrl;
        // Further config entries as JSON members, e.g. "\"messagesPerSecond\": 5000".
        std::string extra;
    };

    RoomServerProcess() = default;
    ~RoomServerProcess() {
        // The member's own destructor would stop the server too, but only after this body has
        // removed the folder.
        Stop();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // False (with `error()` set) when the server did not start in 20 s.
    bool Start(const Settings& settings) {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        if (source == nullptr) return Failed("CORVEL_SOURCE_DIR names the source tree");
        const std::filesystem::path server = std::filesystem::path(source) / "tools" / "room_server" / "server.js";
        // Checked before the launch so that missing packages give a clear message instead of a
        // failed start.
        if (!std::filesystem::exists(server.parent_path() / "node_modules" / "@colyseus" / "core")) {
            return Failed("install the room server's packages (npm ci in tools/room_server)");
        }
        folder_ = MakeTempFolder("corvel-room-server-");
        const auto keyFile = folder_ / "ticket.key";
        std::ofstream(keyFile) << kRoomTicketKeyHex;
        ::chmod(keyFile.c_str(), 0600);
        std::ostringstream config;
        config << "{\"host\":\"127.0.0.1\",\"port\":" << settings.port << ",\"region\":\"" << settings.region
               << "\",\"ticketKeyFile\":\"" << keyFile.string() << "\"";
        if (!settings.publicAddress.empty()) config << ",\"publicAddress\":\"" << settings.publicAddress << "\"";
        if (!settings.redisUrl.empty()) config << ",\"redisUrl\":\"" << settings.redisUrl << "\"";
        // The comma is added here, so `extra` starts with its first member.
        if (!settings.extra.empty()) config << "," << settings.extra;
        config << "}";
        std::ofstream(folder_ / "config.json") << config.str();
        log_ = folder_ / "server.log";
        if (!process_.Start({"node", server.string(), "--config", (folder_ / "config.json").string()}, log_, true)) {
            return Failed("fork failed");
        }
        const std::string line = process_.WaitForLine("room ", std::chrono::seconds(20));
        // A line "room 4567 ab" gives port 4567 and process id "ab".
        std::istringstream words(line);
        std::string word;
        words >> word >> port_ >> processId_;
        if (line.empty() || port_ == 0) return Failed("the room server did not start:\n" + log());
        return true;
    }

    void Stop() { process_.Stop(); }
    void Kill() { process_.Kill(); }

    uint16_t port() const { return port_; }
    const std::string& processId() const { return processId_; }
    const std::string& error() const { return error_; }
    // The server's standard error so far.
    std::string log() const {
        // Opened anew on each call, so it shows what has been written up to now; a file that
        // cannot be opened gives an empty string.
        std::ifstream in(log_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    bool Failed(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::filesystem::path folder_;
    std::filesystem::path log_;
    ChildProcess process_;
    uint16_t port_ = 0;
    std::string processId_;
    std::string error_;
};

// A redis-server on a free loopback port, persisting nothing.
class RedisProcess {
public:
    ~RedisProcess() {
        process_.Stop();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    bool Start() {
        folder_ = MakeTempFolder("corvel-redis-");
        port_ = FreeLoopbackPort();
        if (!process_.Start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                             "--appendonly", "no", "--dir", folder_.string()},
                            folder_ / "redis.log", false)) {
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Redis gets no output pipe, so an accepted connection is the sign that it is up. On a
        // time-out the process is left for the destructor to stop.
        while (!LoopbackAccepts(port_)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path folder_;
    ChildProcess process_;
    uint16_t port_ = 0;
};

}  // namespace TestSupport

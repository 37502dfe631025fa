#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class FinishHookRegistry;
class ItemCatalogue;
class LoginRefresherRegistry;
class LoginSectionRegistry;
class ProfileStore;
class RideMatchmaker;

// What handlers reach of the running server; everything here is used on the io thread only.
class ServerContext {
public:
    virtual ~ServerContext() = default;
    virtual ProfileStore& store() = 0;
    virtual const GameServerConfig& config() const = 0;
    virtual const ItemCatalogue& catalogue() const = 0;
    virtual const LoginSectionRegistry& loginSections() const = 0;
    virtual const LoginRefresherRegistry& loginRefreshers() const = 0;
    // What other features do on a finished race (tools/game_server/ride_finish.h).
    virtual const FinishHookRegistry& finishHooks() const = 0;
    // The server's wall clock (UTC, with the test clock offset).
    virtual std::chrono::system_clock::time_point Now() const = 0;
    virtual size_t OnlineUsers() const = 0;
    // The profile has at least one logged-in connector session.
    virtual bool Online(const std::string& profileId) const = 0;
    virtual uint16_t connectorPort() const = 0;
    virtual uint16_t httpPort() const = 0;
    // Sends a push on `route` to every connector session of the profile; returns how many.
    virtual size_t Push(const std::string& profileId, const std::string& route, const Json& body) = 0;
    // The waiting lists of the online levels.
    virtual RideMatchmaker& matchmaker() = 0;
    // Names routes, profile ids and codes only: never bodies or tokens.
    virtual void Log(const std::string& line) = 0;
    // An even draw in [0, bound) from the server's one pseudo-random source of reward draws
    // (seeded from the config's randomSeed when set); 0 for a bound of 0.
    virtual uint64_t Draw(uint64_t bound) = 0;
};

// One client connection's state as handlers see it.
class Session {
public:
    Session(uint64_t id, ServerContext& server) : id_(id), server_(server) {}

    uint64_t id() const { return id_; }
    ServerContext& server() { return server_; }
    bool loggedIn() const { return !profileId_.empty(); }
    const std::string& profileId() const { return profileId_; }
    // The SHA-256 of the login token this session logged in with.
    const std::string& deviceTokenHash() const { return deviceTokenHash_; }
    void Bind(std::string profileId, std::string deviceTokenHash) {
        profileId_ = std::move(profileId);
        deviceTokenHash_ = std::move(deviceTokenHash);
    }
    void Rebind(std::string profileId) { profileId_ = std::move(profileId); }

private:
    uint64_t id_;
    ServerContext& server_;
    std::string profileId_;
    std::string deviceTokenHash_;
};

// ISO-8601 UTC with milliseconds and "Z".
std::string FormatUtc(std::chrono::system_clock::time_point time);
int64_t UnixSeconds(std::chrono::system_clock::time_point time);

}  // namespace Tools::GameServer

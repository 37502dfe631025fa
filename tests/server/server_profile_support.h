#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "online/game_network_helper.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/profile_identity.h"
#include "server/server_profile.h"
#include "server/server_time_sync.h"
#include "server/support/server_test_support.h"

namespace ServerTests {

// The device's identity: a fixed token and name.
class FixedIdentity : public Corvel::Brolt::ProfileUniqueIdentifier {
public:
    std::string GetIdentifier() override { return "token-1"; }
    std::string GetDefaultName() override { return "Test Phone"; }
};

// Answers every time query, at once or `delayFrames` frames later, with success or failure.
class InstantTimeProvider : public Engine::Behaviour, public Corvel::Brolt::IServerTimeProvider {
public:
    bool fails = false;
    int delayFrames = 0;
    int requests = 0;
    std::shared_ptr<Corvel::Brolt::ServerTimeRequest> CreateRequest(Corvel::Json::JsonView) override;

protected:
    void Update() override;

private:
    void Answer(Corvel::Brolt::ServerTimeRequest& request) const;
    std::vector<std::pair<int, std::shared_ptr<Corvel::Brolt::ServerTimeRequest>>> pending_;
};

// A region check that runs for `checkFrames` frames (below 0: for ever).
class ScriptedRegions : public Engine::Behaviour, public Corvel::Brolt::INetworkRegions {
public:
    int checkFrames = 0;
    std::string best = "eu";
    std::vector<std::pair<std::string, int32_t>> pings{{"eu", 40}, {"us", 120}};
    int checks = 0;

    bool HasBestRegion() override { return checked_; }
    bool IsChecking() override { return running_; }
    void CheckRegions() override;
    std::string GetBestRegion() override { return checked_ ? best : "none"; }
    std::vector<std::pair<std::string, int32_t>> GetRegionPings() override { return pings; }

protected:
    void Update() override;

private:
    bool running_ = false;
    bool checked_ = false;
    int left_ = 0;
};

// Records every loader call into a shared journal: "<label> login", "<label> reset=<0|1>
// id=<id> keys=<count>", "<label> custom ...".
class JournalLoader : public Engine::Behaviour,
                      public Corvel::Brolt::ILoginResultLoader,
                      public Corvel::Brolt::IProfileLoader {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    void LoadLoginResult(const Corvel::Json::JsonObject& data) override;
    void Reload(bool reset, const Corvel::Brolt::ServerProfileData& data) override;
};

// A plain loader that is also a custom one: only the custom call may reach it.
class BothLoader : public Engine::Behaviour,
                   public Corvel::Brolt::IProfileLoader,
                   public Corvel::Brolt::IProfileCustomLoader {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::vector<std::vector<std::string>> customSeen;  // custom change texts per call
    void Reload(bool reset, const Corvel::Brolt::ServerProfileData& data) override;
    void Reload(const Corvel::Brolt::ProfileReloadData& reloadData) override;
};

// The module tree of a login: identity, time sync with an instant provider, the profile
// (with its store item), the server profile and the application object, over a scripted
// server whose "login" command answers `loginReply`.
class LoginTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Items every login test needs; call before Start.
    void AddLoginItems();
    // Creates the server and the modules. `beforeProfile` runs before the profile module
    // is created (loaders under it are added by the test through profileNode()).
    void Start();
    Engine::SceneNode& AddModule(const std::string& name);
    Engine::SceneNode& AddLoaderNode(const std::string& name);
    // Forced login, frames until it ends (at most `maxFrames`).
    void RunLogin(float frameSeconds = 0.1f, int maxFrames = 2000);
    void Frames(int count, float seconds = 0.1f);
    // The request of the last sent command of that name.
    Corvel::Json::HashPtr LastRequest(const std::string& commandName) const;
    static std::string KeyText(const Corvel::Json::Hash& data, const std::string& key);

    std::string loginReply = R"({"result": true, "id": "p1", "profileData": {"userName": "Rider"}})";
    std::vector<std::string> events;
    std::vector<std::string> steps;
    ScriptedGameServer* server = nullptr;
    Engine::SceneNode* root = nullptr;
    Engine::SceneNode* profileNode = nullptr;
    Corvel::Brolt::Profile* profile = nullptr;
    Corvel::Brolt::ServerProfile* serverProfile = nullptr;
    InstantTimeProvider* timeProvider = nullptr;
};

}  // namespace ServerTests

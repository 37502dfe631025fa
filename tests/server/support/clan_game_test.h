#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_logo_info.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"

namespace ServerTests {

// The game with its clan modules against the embedded local game server on the shipped data;
// socket clients of the server's own tests are the other players.
class ClanGameTest : public GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void TearDown() override {
        for (const auto& remove : removers_) remove();
        removers_.clear();
        peers_.clear();
        GameStartTest::TearDown();
    }
    // Each raise of `event` appends `name` to `events`, until the test ends.
    template <typename Event>
    void Record(Event& event, std::string name) {
        auto token = event.Add([this, name](auto&&...) { events.push_back(name); });
        removers_.push_back([&event, token] { event.Remove(token); });
    }
    // A socket client of the server logged in with `token`; its profile id in `id`.
    GameServerTest::Client& Peer(const std::string& token, std::string& id) {
        peers_.push_back(std::make_unique<GameServerTest::Client>());
        GameServerTest::Client& peer = *peers_.back();
        EXPECT_TRUE(peer.Open(host_->connectorPort()));
        const auto login = peer.Login(token);
        EXPECT_EQ(GameServerTest::ErrorCode(login), 0);
        id = login ? login->value("id", "") : "";
        return peer;
    }
    // Runs `act`, then steps until the command of `item` has been answered and has ended.
    bool Run(const char* item, const std::string& route, const std::function<void()>& act) {
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        if (!info) return false;
        const uint64_t before = host_->requestsCount(route);
        act();
        const bool done = StepUntil([&] {
            return host_->requestsCount(route) > before &&
                   !Corvel::Brolt::GameServer::instance()->IsCommandExecuted(*info);
        });
        Frames(3);
        return done;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
    }
    std::string LocalId() { return Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(); }
    std::string CountryName() {
        const auto& country = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::Profile>()->country();
        return country ? country->name() : std::string();
    }
    std::shared_ptr<Corvel::Brolt::ClanData> NewClan(const std::string& name, const std::string& description = "") {
        auto clan = std::make_shared<Corvel::Brolt::ClanData>();
        clan->name_ = name;
        clan->description_ = description;
        clan->logo_ = Corvel::DB::DBList::GetItem<Corvel::Brolt::ClanLogoInfo>("ClanLogo1");
        clan->country_ = Corvel::Brolt::AppModules::GetInstance<Corvel::Brolt::Profile>()->country();
        return clan;
    }
    // A peer's create or edit request.
    Tools::GameServer::Json PeerClan(const std::string& name, const std::string& description = "") {
        return {{"clanName", name},           {"clanLogo", "ClanLogo2"},        {"clanCountry", CountryName()},
                {"userRatingRestriction", 0}, {"clanDescription", description}, {"privateMode", false}};
    }

    std::vector<std::string> events;

private:
    std::vector<std::function<void()>> removers_;
    std::vector<std::unique_ptr<GameServerTest::Client>> peers_;
};

}  // namespace ServerTests

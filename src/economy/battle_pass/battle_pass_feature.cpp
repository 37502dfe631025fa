/*
 * Keeps the current battle-pass season in step with the server and tells listeners when it
 * changes. A login result or a refresh reply replaces the whole season through
 * SetBattlePassSeason, while Reload updates the progress of the existing one in place. Each
 * replacement restarts a timer routine that waits for the season to end, announces it and asks the
 * server for the next. The GUI data source follows the feature's change notices between OnShow and
 * OnHide. The last part registers the types for reflection.
 */
#include "economy/battle_pass/battle_pass_feature.h"

#include <string>
#include <utility>

#include "app/app_modules.h"
#include "core/jobs/behaviour_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/battle_pass/battle_pass_item_models.h"
#include "economy/prices/currency_price_factory.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"

namespace Corvel::Brolt::BattlePass {

namespace Reflect = Engine::Reflect;
using Kalv::BattlePass::BattlePassSeason;
using Kalv::BattlePass::BattlePassSeasonReceipt;
using Kalv::BattlePass::Balance::BattlePassSeasonLevelReceipt;

namespace {

// The server-synchronised clock, read afresh each time: the process-wide clocks may be made
// again (a new run, a test) while a season lives.
class ServerClock : public Security::ISyncTimer {
public:
    Engine::DateTime now() const override { return SyncTime::serverTimer().now(); }
};

// One instance serves every season built here, which works because ServerClock has no state of its
// own.
const std::shared_ptr<const Security::ISyncTimer>& ServerTimer() {
    static const std::shared_ptr<const Security::ISyncTimer> timer = std::make_shared<ServerClock>();
    return timer;
}

// A command of the module, or none (logged) without a server or command item.
Server::ServerCommandPtr NewCommand(const Engine::Ref<GameServerCommandInfo>& info, const char* what) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !info) {
        Engine::Log::Error(std::string(server == nullptr ? "No game server for " : "No command item for ") + what);
        return nullptr;
    }
    return server->CreateCommand(*info);
}

// A null parent or a missing child gives a new empty object, so callers can read defaults without
// testing for null.
Json::JsonObjectPtr ChildOrEmpty(Json::JsonView json, std::string_view key) {
    Json::JsonObjectPtr child = json ? Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, key) : nullptr;
    return child ? child : std::make_shared<Json::Hash>();
}

}  // namespace

// The season number is put back after the reload, so the payload cannot change it: a progress
// object holding season 3 still holds 3 afterwards, whatever the JSON says.
void BattlePassFeature::ReadProgress(BattlePassProgress& progress, Json::JsonView json) {
    const int32_t season = progress.season;
    progress.Reload(json);
    progress.season = season;
}

void BattlePassFeature::LoadLoginResult(const Json::JsonObject& data) {
    // Cleared so that the first refresh after a login is not held back by the spacing wait in
    // C_UpdateTimer.
    refreshSentSinceLogin_ = false;
    SetBattlePassSeason(ChildOrEmpty(data, "battlePass"));
}

void BattlePassFeature::Reload(const ProfileReloadData& reloadData) {
    // MarkAsChanged runs handlers that may destroy this feature, so the reference is tested after
    // each call before any member is touched again.
    const Engine::Ref<BattlePassFeature> alive(this);
    // The caller's list may change under a handler: a copy.
    const std::vector<Json::HashPtr> changes = reloadData.customChangesList;
    for (const Json::HashPtr& change : changes) {
        if (!change) continue;
        const Json::JsonObjectPtr battlePass =
            Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(*change, "battlePass");
        // Progress is only applied on top of a season that already exists; before the first
        // SetBattlePassSeason such changes are skipped.
        if (!battlePass || !currentSeason_) continue;
        // A "progress" that is no object reads as an empty one: every value its default.
        if (battlePass->Get("progress") != nullptr)
            ReadProgress(*seasonProgress_, ChildOrEmpty(battlePass, "progress"));
        // The local pointer keeps the season alive while its handlers run, even if one of them
        // replaces currentSeason_. The season is marked as changed even when the entry carried no
        // progress.
        const std::shared_ptr<BattlePassSeason> season = currentSeason_;
        season->MarkAsChanged();
        if (!alive) return;
        MarkAsChanged();
        if (!alive) return;
    }
}

// Sends the claim and returns the handle of the running command, or an empty handle when no
// command could be made. Nothing in the season is altered here. The callback captures nothing, so
// it does not depend on this feature still being there when the reply comes.
Engine::RoutineHandle BattlePassFeature::ClaimLevelReward(int32_t level, bool free) {
    const Server::ServerCommandPtr command = NewCommand(claimRewardCommandInfo, "claiming a battle-pass reward");
    if (!command) return {};
    command->data->SetValue("level", Engine::Any(level));
    command->data->SetValue("free", Engine::Any(free));
    command->argumentedCallback = [](std::shared_ptr<Server::ServerCommand> finished) {
        if (Rewards* rewards = Rewards::instance(); rewards != nullptr && finished)
            rewards->ShowRewardDataFromCommand(finished);
    };
    return command->start();
}

Engine::RoutineHandle BattlePassFeature::RefreshBattlePass() {
    const Server::ServerCommandPtr command = NewCommand(refreshSeasonCommandInfo, "the battle-pass refresh");
    if (!command) return {};
    // C_UpdateTimer reads these two fields to space out automatic refreshes, so they are set for
    // every request sent, including one made by hand.
    lastRefreshSentAt_ = Engine::Time::realtimeSinceStartup();
    refreshSentSinceLogin_ = true;
    const Engine::Ref<BattlePassFeature> alive(this);
    // The callback holds a reference it can test, not a bare this, because the feature may be gone
    // before the server answers.
    command->argumentedCallback = [alive](std::shared_ptr<Server::ServerCommand> finished) {
        if (!alive || !finished || !finished->result) return;
        const Json::JsonObjectPtr battlePass =
            Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(*finished->result, "battlePass");
        // A reply without a battlePass object keeps the current season, unlike a login result,
        // where a missing one gives an empty season.
        if (!battlePass) return;
        alive->SetBattlePassSeason(battlePass);
        // Tested again because replacing the season restarts the timer routine, and that routine
        // raises change notices of its own.
        if (alive) alive->MarkAsChanged();
    };
    return command->start();
}

// Builds a new receipt and progress from the JSON, then swaps them in together with a new season.
// Missing data is not an error: an empty object gives season 0, the minimum expiry date and no
// levels, so currentSeason_ is set after every completed call. It does not call MarkAsChanged
// itself; the refresh callback does that.
void BattlePassFeature::SetBattlePassSeason(Json::JsonView json) {
    const Json::JsonObjectPtr seasonData = ChildOrEmpty(json, "seasonData");
    auto receipt = std::make_shared<BattlePassSeasonReceipt>();
    receipt->season = Json::JsonValuesUtils::GetInt32(seasonData, "season", 0);
    receipt->expiredAt = Json::JsonValuesUtils::GetDateTime(seasonData, "expiredAt", Engine::DateTime::MinValue);
    receipt->passPrice = CurrencyPriceFactory::DeserializePrice(seasonData, "passPrice");
    receipt->levels.clear();
    for (const Json::JsonObjectPtr& object :
         Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(seasonData, "levels")) {
        auto level = std::make_shared<BattlePassSeasonLevelReceipt>();
        // A null entry still adds a level with default values, so the levels after it keep their
        // positions: with the second of three entries null, the third stays at index 2.
        if (object) {
            level->level = Json::JsonValuesUtils::GetInt32(object, "level", 0);
            level->points = Json::JsonValuesUtils::GetInt32(object, "points", 0);
            // An item of a kind the serializer does not know stays as an empty entry.
            rewardItemSerializer.DeserializeList(level->freeRewardPreview, "freeRewardItems", object);
            rewardItemSerializer.DeserializeList(level->passRewardPreview, "passRewardItems", object);
        }
        receipt->levels.push_back(std::move(level));
    }
    auto progress = std::make_shared<BattlePassProgress>();
    ReadProgress(*progress, ChildOrEmpty(json, "progress"));
    seasonReceipt_ = std::move(receipt);
    seasonProgress_ = std::move(progress);
    // The season gets the same progress object that Reload later writes into, so that object must
    // be updated and not swapped for another while the season is in use.
    currentSeason_ = std::make_shared<BattlePassSeason>(ServerTimer(), seasonProgress_, seasonReceipt_);
    // Has to come last, since the routine is started with the new currentSeason_.
    RestartTimer();
}

// Stopping first keeps a single timer routine running; otherwise the routine of a replaced season
// would go on and send its own refresh.
void BattlePassFeature::RestartTimer() {
    Utils::BehaviourUtils::StopRoutine(*this, &BattlePassFeature::C_UpdateTimer);
    if (seasonReceipt_) Utils::BehaviourUtils::StartRoutine(*this, &BattlePassFeature::C_UpdateTimer, currentSeason_);
}

// Waits in steps until the season has no time left, then notifies listeners and requests a
// refresh. The season is passed by value, so the routine keeps its own one alive and never
// switches to another halfway. Time left is asked again at every step rather than worked out once,
// so a later sync of the server clock is taken into account.
Engine::Routine BattlePassFeature::C_UpdateTimer(std::shared_ptr<BattlePassSeason> season) {
    bool sawRunning = false;
    while (season->timeLeft() > 0) {
        sawRunning = true;
        co_yield Engine::Yield::Seconds(kTimerStepSeconds);
    }
    const Engine::Ref<BattlePassFeature> alive(this);
    // Lets bound views read hasBattlePass again now that the season is over.
    MarkAsChanged();
    if (!alive) co_return;
    // A season that came already over (a lagging server, a clock ahead) would otherwise be
    // refreshed again as fast as the server answers.
    if (!sawRunning && refreshSentSinceLogin_) {
        // Measured from the last request: with a spacing of 60 seconds and a request sent 45
        // seconds ago, the wait is 15. The loop checks again after waking, because another refresh
        // sent meanwhile moves lastRefreshSentAt_ forward.
        while (Engine::Time::realtimeSinceStartup() - lastRefreshSentAt_ < kRefreshSpacingSeconds)
            co_yield Engine::Yield::RealSeconds(kRefreshSpacingSeconds -
                                                (Engine::Time::realtimeSinceStartup() - lastRefreshSentAt_));
    }
    // The reply may restart this timer, which stops this routine: nothing follows.
    RefreshBattlePass();
}

std::shared_ptr<BattlePassSeason> GUIViewBattlePassFeature::currentSeason() const {
    return feature ? feature->currentSeason() : nullptr;
}

// An expired season counts as no battle pass, although currentSeason() still returns it.
bool GUIViewBattlePassFeature::hasBattlePass() const {
    const std::shared_ptr<BattlePassSeason> season = currentSeason();
    return season != nullptr && season->timeLeft() > 0;
}

void GUIViewBattlePassFeature::OnShow() {
    // Removing before adding keeps a repeated OnShow from subscribing twice, and drops the
    // subscription on the old feature if the module instance has changed.
    if (feature) feature->changed().Remove(this, &GUIViewBattlePassFeature::MarkAsChanged);
    feature = Engine::Ref<BattlePassFeature>(AppModules::GetInstance<BattlePassFeature>());
    if (feature) feature->changed().Add(this, &GUIViewBattlePassFeature::MarkAsChanged);
    MarkAsChanged();
}

void GUIViewBattlePassFeature::OnHide() {
    // Only the subscription ends; the feature reference stays, so the properties can still be read
    // while the view is hidden.
    if (feature) feature->changed().Remove(this, &GUIViewBattlePassFeature::MarkAsChanged);
    MarkAsChanged();
}

// The strings are the names reflection knows the members by, and they do not follow when a C++
// member is renamed.
void BattlePassFeature::DescribeType(Reflect::Module& module) {
    using T = BattlePassFeature;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BattlePass.BattlePassFeature")
        .Base<Engine::Behaviour>()
        .Field("claimRewardCommandInfo", &T::claimRewardCommandInfo)
        .Field("refreshSeasonCommandInfo", &T::refreshSeasonCommandInfo)
        .Property("currentSeason", &T::currentSeason)
        .Method("ClaimLevelReward", &T::ClaimLevelReward)
        .Method("RefreshBattlePass", &T::RefreshBattlePass)
        .Method("RestartTimer", &T::RestartTimer)
        .Method("C_UpdateTimer", &T::C_UpdateTimer, Reflect::Private);
}

void GUIViewBattlePassFeature::DescribeType(Reflect::Module& module) {
    using T = GUIViewBattlePassFeature;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BattlePass.GUIViewBattlePassFeature")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("feature", &T::feature)
        .Property("currentSeason", &T::currentSeason)
        .Property("hasBattlePass", &T::hasBattlePass);
}

namespace {

// Describes the plain model types. Only the listed members can be reached through these
// descriptions: the season receipt, for instance, shows its number but not its expiry date, price
// or levels.
void DescribeModelTypes(Reflect::Module& module) {
    using Kalv::BattlePass::BattlePassSeasonLevel;
    using Kalv::BattlePass::Balance::BattlePassLevelReward;
    module.Class<BattlePassProgress>("Corvel.Brolt.BattlePass.BattlePassProgress")
        .Field("season", &BattlePassProgress::season)
        .Field("levelIndex", &BattlePassProgress::levelIndex)
        .Field("points", &BattlePassProgress::points)
        .Field("hasPass", &BattlePassProgress::hasPass);
    module.Class<BattlePassSeasonLevelReceipt>("Corvel.Kalv.BattlePass.Balance.BattlePassSeasonLevelReceipt")
        .Field("level", &BattlePassSeasonLevelReceipt::level)
        .Field("points", &BattlePassSeasonLevelReceipt::points);
    module.Class<BattlePassSeasonReceipt>("Corvel.Kalv.BattlePass.BattlePassSeasonReceipt")
        .Field("season", &BattlePassSeasonReceipt::season);
    module.Class<BattlePassLevelReward>("Corvel.Kalv.BattlePass.Balance.BattlePassLevelReward")
        .Property("isFree", &BattlePassLevelReward::isFree)
        .Property("level", &BattlePassLevelReward::level)
        .Property("completed", &BattlePassLevelReward::completed)
        .Property("hasPass", &BattlePassLevelReward::hasPass)
        .Property("claimed", &BattlePassLevelReward::claimed);
    module.Class<BattlePassSeasonLevel>("Corvel.Kalv.BattlePass.BattlePassSeasonLevel")
        .Property("index", &BattlePassSeasonLevel::index)
        .Property("level", &BattlePassSeasonLevel::level)
        .Property("points", &BattlePassSeasonLevel::points)
        .Property("completed", &BattlePassSeasonLevel::completed)
        .Property("isCurrent", &BattlePassSeasonLevel::isCurrent)
        .Property("hasReward", &BattlePassSeasonLevel::hasReward);
    module.Class<BattlePassSeason>("Corvel.Kalv.BattlePass.BattlePassSeason")
        .Property("season", &BattlePassSeason::season)
        .Property("level", &BattlePassSeason::level)
        .Property("nextLevel", &BattlePassSeason::nextLevel)
        .Property("points", &BattlePassSeason::points)
        .Property("maxLevel", &BattlePassSeason::maxLevel)
        .Property("hasPass", &BattlePassSeason::hasPass)
        .Property("timeLeft", &BattlePassSeason::timeLeft)
        .Property("isCompleted", &BattlePassSeason::isCompleted)
        .Property("hasReward", &BattlePassSeason::hasReward);
}

}  // namespace

void RegisterBattlePassTypes() {
    // The descriptions run inside the callback given to the registry, not directly in this call.
    // Everything goes into the one module Corvel.Brolt, including the model types whose names
    // start with Corvel.Kalv.
    Reflect::Registry::RegisterLibrary("Corvel.BattlePass", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        DescribeModelTypes(brolt);
        BattlePassFeature::DescribeType(brolt);
        GUIViewBattlePassFeature::DescribeType(brolt);
        Kalv::BattlePass::ItemModelBattlePassSeason::DescribeType(brolt);
        Kalv::BattlePass::ItemModelBattlePassSeasonLevel::DescribeType(brolt);
        Kalv::BattlePass::ItemModelBattlePassLevelReward::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt::BattlePass

#pragma once

#include <cstdint>
#include <memory>

#include "app/factory/json/base_serializer.h"
#include "app/shared/reward_records.h"
#include "core/components/changeable.h"
#include "core/json/json_object.h"
#include "economy/battle_pass/battle_pass_season.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class GameServerCommandInfo;
}

namespace Corvel::Brolt::BattlePass {

// The battle pass as the server decides it: the season and the player's progress come with the
// login, the refresh reply and the custom profile changes; this module builds the season model
// from them, claims level rewards, and fetches the next season when the current one ends.
class BattlePassFeature : public Engine::Behaviour,
                          public Subscriptions::IChangeable,
                          public ILoginResultLoader,
                          public IProfileCustomLoader {
public:
    // A refresh that the season timer starts for a season it never saw running waits until
    // this much real time has passed since the previous refresh was sent.
    static constexpr float kRefreshSpacingSeconds = 10;
    // The timer's step of scaled game time.
    static constexpr float kTimerStepSeconds = 0.5f;

    Engine::Ref<GameServerCommandInfo> claimRewardCommandInfo;
    Engine::Ref<GameServerCommandInfo> refreshSeasonCommandInfo;
    Factory::Json::BaseSerializer<Shared::IRewardItem> rewardItemSerializer;

    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }

    const std::shared_ptr<Kalv::BattlePass::BattlePassSeasonReceipt>& seasonReceipt() const { return seasonReceipt_; }
    const std::shared_ptr<BattlePassProgress>& seasonProgress() const { return seasonProgress_; }
    // None before the login result.
    const std::shared_ptr<Kalv::BattlePass::BattlePassSeason>& currentSeason() const { return currentSeason_; }

    // The login's "battlePass" (an empty object when missing).
    void LoadLoginResult(const Json::JsonObject& data) override;
    // Each change with a "battlePass" object: its "progress" read into the progress in place,
    // then the season and the module announce a change. Ignored before any season exists.
    void Reload(const ProfileReloadData& reloadData) override;

    // Sends {"level", "free"}; the reply's rewards are shown when the command ends.
    Engine::RoutineHandle ClaimLevelReward(int32_t level, bool free);
    // A reply with a "battlePass" object replaces the season; one without changes nothing.
    Engine::RoutineHandle RefreshBattlePass();
    // Builds a new receipt, progress and season from the object and restarts the timer.
    void SetBattlePassSeason(Json::JsonView json);
    void RestartTimer();
    // Tests at once and every kTimerStepSeconds; at the end raises changed and refreshes.
    Engine::Routine C_UpdateTimer(std::shared_ptr<Kalv::BattlePass::BattlePassSeason> season);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // Reads the server's progress keys ("season" is not among them) into `progress`.
    static void ReadProgress(BattlePassProgress& progress, Json::JsonView json);

    Engine::Event<> changed_;
    std::shared_ptr<Kalv::BattlePass::BattlePassSeasonReceipt> seasonReceipt_;
    std::shared_ptr<BattlePassProgress> seasonProgress_;
    std::shared_ptr<Kalv::BattlePass::BattlePassSeason> currentSeason_;
    // Real time of the last refresh sent; whether one was sent since the last login.
    float lastRefreshSentAt_ = 0;
    bool refreshSentSinceLogin_ = false;
};

// The battle-pass screen's data source.
class GUIViewBattlePassFeature : public Forms::Binding::GUIViewDataSource {
public:
    // The module, taken when the screen shows.
    Engine::Ref<BattlePassFeature> feature;

    std::shared_ptr<Kalv::BattlePass::BattlePassSeason> currentSeason() const;
    // A season exists and has time left.
    bool hasBattlePass() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;
};

// The season model, the module, the screen source and the item models.
void RegisterBattlePassTypes();

}  // namespace Corvel::Brolt::BattlePass

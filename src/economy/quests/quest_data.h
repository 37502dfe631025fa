#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"
#include "server/profile_data.h"
#include "server/server_items.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class QuestTypeInfo;

// What every quest shows: its steps and its reward. Profile, main and clan quests implement it.
class IQuestBaseData {
public:
    virtual ~IQuestBaseData() = default;
    virtual int32_t totalSteps() const = 0;
    virtual int32_t currentSteps() const = 0;
    // Owned by the quest, refilled in place at each reload.
    virtual const std::shared_ptr<CustomRewardData>& rewardData() const = 0;
};

// A typed quest with a time window on the server's clock.
class IQuestData : public virtual IQuestBaseData {
public:
    virtual Engine::Ref<QuestTypeInfo> questType() const = 0;
    virtual Engine::DateTime startedAt() const = 0;
    virtual Engine::DateTime finishedAt() const = 0;
};

// One kind of quest; with `hasCustomAction` its item view can start something of its own.
class QuestTypeInfo : public DB::DBItem {
public:
    bool hasCustomAction = false;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One group of tutorial quests, `index` its place in the tutorial's order. Its completion is
// the entry the ProfileQuests module holds for it.
class TutorialQuestGroupInfo : public DB::DBItem, public ICompletable {
public:
    int32_t index = 0;

    const std::string& name() const override { return DB::DBItem::name(); }
    // None without the module or for a group it does not know.
    std::shared_ptr<ICompletableEntry> GetEntry() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The player's completion of one tutorial group, set at each profile reload.
class TutorialQuestGroupEntry : public DBItemEntry<TutorialQuestGroupInfo>, public ICompletableEntry {
public:
    using DBItemEntry<TutorialQuestGroupInfo>::DBItemEntry;

    const Engine::Ref<TutorialQuestGroupInfo>& groupInfo() const { return ItemEntry<TutorialQuestGroupInfo>::info; }
    const ICompletable* info() const override { return groupInfo().get(); }
    bool completed() const override { return completed_; }
    void set_completed(bool value) { completed_ = value; }

private:
    bool completed_ = false;
};

// A timed quest of the profile array "quests". It never runs out: `finishedAt` is the largest
// date, so the time left stays positive and finite.
class ProfileQuestData : public ServerItem, public IQuestData {
public:
    Engine::Ref<QuestTypeInfo> questType() const override { return questType_; }
    int32_t totalSteps() const override { return totalSteps_; }
    int32_t currentSteps() const override { return currentSteps_; }
    bool canSkip() const { return canSkip_; }
    Engine::DateTime startedAt() const override { return startedAt_; }
    Engine::DateTime finishedAt() const override { return Engine::DateTime::MaxValue; }
    const std::shared_ptr<CustomRewardData>& rewardData() const override { return rewardData_; }
    bool completed() const { return currentSteps_ >= totalSteps_; }

    void Reload(Json::JsonView row) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<QuestTypeInfo> questType_;
    int32_t totalSteps_ = 0;
    int32_t currentSteps_ = 0;
    bool canSkip_ = false;
    Engine::DateTime startedAt_ = Engine::DateTime::MinValue;
    std::shared_ptr<CustomRewardData> rewardData_ = std::make_shared<CustomRewardData>();
};

// A quest of the profile array "mainQuests": done once the best rating ever reaches the
// division's start rating in the current season.
class MainQuestData : public ServerItem, public IQuestBaseData {
public:
    const Engine::Ref<GameDivisionInfo>& divisionInfo() const { return divisionInfo_; }
    // The division's start rating; 0 for none or one the season does not know.
    int32_t totalSteps() const override;
    // Profile.maxRating, so a player who dropped below keeps the quest done.
    int32_t currentSteps() const override;
    const std::shared_ptr<CustomRewardData>& rewardData() const override { return rewardData_; }
    bool completed() const { return currentSteps() >= totalSteps(); }

    void Reload(Json::JsonView row) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<GameDivisionInfo> divisionInfo_;
    std::shared_ptr<CustomRewardData> rewardData_ = std::make_shared<CustomRewardData>();
};

// A quest template as data may carry it; nothing creates or reads one.
struct QuestDraftData {
    Engine::Ref<QuestTypeInfo> questType;
    int32_t totalSteps = 0;
    bool canSkip = false;
    Engine::Ref<GameCaseInfo> rewardInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

class QuestUtils {
public:
    QuestUtils() = delete;

    // On the server-synchronised clock; 0 once the start is reached.
    static float GetSecondsBeforeStart(const IQuestData& quest);
    static bool IsStarted(const IQuestData& quest) { return GetSecondsBeforeStart(quest) <= 0; }
    static float GetSecondsBeforeFinish(const IQuestData& quest);
    static bool IsFinished(const IQuestData& quest) { return GetSecondsBeforeFinish(quest) <= 0; }
    // "rewardData" {"item", "count"} when it is an object; else the case named by "reward",
    // count 1 (no item when it names none).
    static std::shared_ptr<CustomRewardData> ParseQuestReward(Json::JsonView json);
};

}  // namespace Corvel::Brolt

#pragma once

#include <cstdint>
#include <memory>

#include "economy/quests/quest_data.h"
#include "engine/core/ref.h"
#include "engine/lang/date_time.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Any quest: its steps, progress and reward. An item that is no quest of the view's kind reads
// as none: no steps, no progress.
class GUIItemViewIQuestBaseData : public GUIItemView {
public:
    std::shared_ptr<IQuestBaseData> questData() const;
    std::shared_ptr<CustomRewardData> rewardData() const;
    int32_t totalSteps() const;
    int32_t currentSteps() const;
    // 0 without steps, else the share of steps done, clamped to 0..1.
    float progress() const;
    // Whole percent worked out from the two counts in integers, so that exact fractions
    // (53 of 100) never lose a point to the float's rounding; 0..100, 0 without steps.
    int32_t progressPercent() const;
    bool completed() const { return progress() >= 1.0f; }

    static int32_t ProgressPercent(int32_t currentSteps, int32_t totalSteps);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The held quest as its base; each kind of view reads its own kind of item.
    virtual const IQuestBaseData* BaseQuest() const { return questData().get(); }
};

// A timed quest; its times are read on the server-synchronised clock at every read.
class GUIItemViewIQuestData : public GUIItemViewIQuestBaseData {
public:
    std::shared_ptr<IQuestData> questData() const;
    Engine::Ref<QuestTypeInfo> questType() const;
    Engine::DateTime startedAt() const;
    Engine::DateTime finishedAt() const;
    float secondsBeforeStart() const;
    bool started() const;
    float secondsBeforeFinish() const;
    bool finished() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual const IQuestData* TimedQuest() const { return questData().get(); }
    const IQuestBaseData* BaseQuest() const override { return TimedQuest(); }
};

// A main quest: its division and its claim.
class GUIItemViewMainQuestData : public GUIItemViewIQuestBaseData {
public:
    std::shared_ptr<MainQuestData> questData() const;
    Engine::Ref<GameDivisionInfo> divisionInfo() const;
    // Through the main quest module; nothing without it or a quest.
    void Claim();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    const IQuestBaseData* BaseQuest() const override { return questData().get(); }
};

// A profile quest with its claim, skip and custom action, through the profile quest module.
class GUIItemViewProfileQuestData : public GUIItemViewIQuestData {
public:
    std::shared_ptr<ProfileQuestData> questData() const;
    bool canSkip() const;
    // The quest type's flag; false without a type.
    bool hasCustomAction() const;
    void ClaimReward();
    void SkipQuest();
    void CustomQuestAction();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    const IQuestData* TimedQuest() const override { return questData().get(); }
};

}  // namespace Corvel::Brolt

/*
 * Reads quest values for display from the item a view holds, in a family of views that each unbox
 * their own kind of quest. questData() is not virtual and is redeclared with a narrower type in
 * each class, so the inherited getters reach the quest through the virtual BaseQuest() and
 * TimedQuest() instead. Nothing is cached, so values follow the item and the quest at each read.
 * Claims, skips and custom actions pass the held quest to an application module and do nothing
 * when either is absent.
 */
#include "screens/views/progression/gui_item_view_quest_data.h"

#include <algorithm>

#include "app/app_modules.h"
#include "economy/quests/profile_quests.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// The held item as a shared T; none for an empty view or an item of another kind.
template <typename T>
std::shared_ptr<T> Held(const GUIItemView& view) {
    // The template argument decides which kind of quest is asked for. A failed TryGet gives null,
    // whatever it left in the local.
    std::shared_ptr<T> held;
    return view.item().TryGet(held) ? held : nullptr;
}

}  // namespace

std::shared_ptr<IQuestBaseData> GUIItemViewIQuestBaseData::questData() const { return Held<IQuestBaseData>(*this); }

std::shared_ptr<CustomRewardData> GUIItemViewIQuestBaseData::rewardData() const {
    // BaseQuest() returns a pointer without ownership, so it is used within this call and not
    // kept.
    const IQuestBaseData* quest = BaseQuest();
    return quest != nullptr ? quest->rewardData() : nullptr;
}

int32_t GUIItemViewIQuestBaseData::totalSteps() const {
    const IQuestBaseData* quest = BaseQuest();
    return quest != nullptr ? quest->totalSteps() : 0;
}

int32_t GUIItemViewIQuestBaseData::currentSteps() const {
    const IQuestBaseData* quest = BaseQuest();
    return quest != nullptr ? quest->currentSteps() : 0;
}

float GUIItemViewIQuestBaseData::progress() const {
    const int32_t total = totalSteps();
    // This also answers for a view without a quest, whose total is 0, and it keeps the division
    // below from giving NaN or infinity.
    if (total == 0) return 0.0f;
    // Three of 4 steps give 0.75. Twelve of 10 would give 1.2 and are clamped to 1, which still
    // counts as completed.
    return std::clamp(static_cast<float>(currentSteps()) / static_cast<float>(total), 0.0f, 1.0f);
}

int32_t GUIItemViewIQuestBaseData::ProgressPercent(int32_t currentSteps, int32_t totalSteps) {
    if (totalSteps <= 0) return 0;
    // A negative count is taken as 0. The 64-bit type leaves room for the multiplication by 100,
    // which would overflow 32 bits from 21,474,837 steps on.
    const int64_t current = std::max<int64_t>(currentSteps, 0);
    // The division rounds down, so 2 of 3 gives 200 / 3 = 66, and 199 of 200 gives 99: with a
    // positive total, 100 appears only once the steps reach it. Seven of 5 gives 140 and is capped
    // at 100.
    return static_cast<int32_t>(std::min<int64_t>(current * 100 / totalSteps, 100));
}

int32_t GUIItemViewIQuestBaseData::progressPercent() const { return ProgressPercent(currentSteps(), totalSteps()); }

void GUIItemViewIQuestBaseData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIQuestBaseData;
    // The properties are bound to the base class's methods, yet they read the right kind of quest
    // in derived views, because those methods go through BaseQuest().
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIQuestBaseData")
        .Base<GUIItemView>()
        .Property("questData", &T::questData)
        .Property("rewardData", &T::rewardData)
        .Property("totalSteps", &T::totalSteps)
        .Property("currentSteps", &T::currentSteps)
        .Property("progress", &T::progress)
        .Property("progressPercent", &T::progressPercent)
        .Property("completed", &T::completed);
}

std::shared_ptr<IQuestData> GUIItemViewIQuestData::questData() const { return Held<IQuestData>(*this); }

Engine::Ref<QuestTypeInfo> GUIItemViewIQuestData::questType() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr ? quest->questType() : nullptr;
}

Engine::DateTime GUIItemViewIQuestData::startedAt() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr ? quest->startedAt() : Engine::DateTime();
}

Engine::DateTime GUIItemViewIQuestData::finishedAt() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr ? quest->finishedAt() : Engine::DateTime();
}

// Without a quest this is 0 while started() is false, so a 0 here does not by itself mean that a
// quest has begun. The finish pair below behaves in the same way.
float GUIItemViewIQuestData::secondsBeforeStart() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr ? QuestUtils::GetSecondsBeforeStart(*quest) : 0.0f;
}

bool GUIItemViewIQuestData::started() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr && QuestUtils::IsStarted(*quest);
}

float GUIItemViewIQuestData::secondsBeforeFinish() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr ? QuestUtils::GetSecondsBeforeFinish(*quest) : 0.0f;
}

bool GUIItemViewIQuestData::finished() const {
    const IQuestData* quest = TimedQuest();
    return quest != nullptr && QuestUtils::IsFinished(*quest);
}

void GUIItemViewIQuestData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIQuestData;
    // questData is registered once more, bound to this class's own method and so to its narrower
    // type. The step and progress properties are left to the base registration.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewIQuestData")
        .Base<GUIItemViewIQuestBaseData>()
        .Property("questData", &T::questData)
        .Property("questType", &T::questType)
        .Property("startedAt", &T::startedAt)
        .Property("finishedAt", &T::finishedAt)
        .Property("secondsBeforeStart", &T::secondsBeforeStart)
        .Property("started", &T::started)
        .Property("secondsBeforeFinish", &T::secondsBeforeFinish)
        .Property("finished", &T::finished);
}

std::shared_ptr<MainQuestData> GUIItemViewMainQuestData::questData() const { return Held<MainQuestData>(*this); }

// The division is read through this class's own questData(), since BaseQuest() gives only the base
// type, which would need a cast back.
Engine::Ref<GameDivisionInfo> GUIItemViewMainQuestData::divisionInfo() const {
    const auto quest = questData();
    return quest != nullptr ? quest->divisionInfo() : nullptr;
}

void GUIItemViewMainQuestData::Claim() {
    MainQuest* module = AppModules::GetInstance<MainQuest>();
    // The local shared pointer keeps the quest alive through the claim, even if claiming makes the
    // view let go of its item.
    const auto quest = questData();
    if (module != nullptr && quest != nullptr) module->ClaimMainQuestReward(quest);
}

void GUIItemViewMainQuestData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewMainQuestData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewMainQuestData")
        .Base<GUIItemViewIQuestBaseData>()
        .Property("questData", &T::questData)
        .Property("divisionInfo", &T::divisionInfo)
        .Method("Claim", &T::Claim);
}

std::shared_ptr<ProfileQuestData> GUIItemViewProfileQuestData::questData() const {
    return Held<ProfileQuestData>(*this);
}

bool GUIItemViewProfileQuestData::canSkip() const {
    const auto quest = questData();
    return quest != nullptr && quest->canSkip();
}

bool GUIItemViewProfileQuestData::hasCustomAction() const {
    // questType() is inherited and reaches this view's quest through the TimedQuest() override, so
    // an item that is no profile quest has no type here.
    const Engine::Ref<QuestTypeInfo> type = questType();
    return type && type->hasCustomAction;
}

// Only the presence of the module and of a quest is checked here; whether the reward is due is
// left to the module.
void GUIItemViewProfileQuestData::ClaimReward() {
    ProfileQuests* module = AppModules::GetInstance<ProfileQuests>();
    const auto quest = questData();
    if (module != nullptr && quest != nullptr) module->ClaimReward(quest);
}

void GUIItemViewProfileQuestData::SkipQuest() {
    ProfileQuests* module = AppModules::GetInstance<ProfileQuests>();
    const auto quest = questData();
    // The request goes to the module whatever canSkip() says, and CustomQuestAction() likewise
    // does not consult hasCustomAction().
    if (module != nullptr && quest != nullptr) module->SkipQuest(quest);
}

void GUIItemViewProfileQuestData::CustomQuestAction() {
    ProfileQuests* module = AppModules::GetInstance<ProfileQuests>();
    const auto quest = questData();
    if (module != nullptr && quest != nullptr) module->StartCustomAction(quest);
}

void GUIItemViewProfileQuestData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewProfileQuestData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewProfileQuestData")
        .Base<GUIItemViewIQuestData>()
        .Property("questData", &T::questData)
        .Property("canSkip", &T::canSkip)
        .Property("hasCustomAction", &T::hasCustomAction)
        .Method("ClaimReward", &T::ClaimReward)
        .Method("SkipQuest", &T::SkipQuest)
        .Method("CustomQuestAction", &T::CustomQuestAction);
}

}  // namespace Corvel::Brolt

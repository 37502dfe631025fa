/*
 * Turns the quest and reward rows of the clan data into sorted records and the slots shown for
 * them, and sends reward claims. On each clan reload the rows go to ServerItems, the resulting
 * records are copied back and sorted, and the slots are rebuilt before questChanged is raised. A
 * claim runs from a slot through the module to a server command, whose successful result becomes
 * the current clan. The module can end while ServerItems is at work, so the code checks a Ref to
 * itself before touching its members again.
 */
#include "social/clans/clan_quests.h"

#include <algorithm>
#include <utility>

#include "app/app_modules.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/server_command.h"
#include "social/clans/clans.h"

namespace Corvel::Brolt {

namespace {

// Into the record's own reward object, so that a view holding it sees the new values. The
// clan data carries "reward" as {"item", "count"}, which stands in for "rewardData"; any other
// form is read as every quest reads its reward (a case name, count 1).
void RefillReward(CustomRewardData& target, Json::JsonView row) {
    std::shared_ptr<CustomRewardData> parsed;
    const Json::JsonObjectPtr object = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(row, "reward");
    // An object under "rewardData" takes precedence. With only "reward" as an object whose count
    // is 5, the target gets 5; with "reward" as a plain name, the other branch gives count 1.
    if (object && !Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(row, "rewardData")) {
        parsed = std::make_shared<CustomRewardData>();
        parsed->Decode(object);
    } else {
        parsed = QuestUtils::ParseQuestReward(row);
    }
    target.item_ = parsed->item_;
    target.count_ = parsed->count_;
}

Engine::DateTime DateOf(Json::JsonView row, const char* key) {
    // A missing date becomes MinValue, so a row without "createdAt" sorts ahead of the dated ones.
    return Json::JsonValuesUtils::GetDateTime(row, key, Engine::DateTime::MinValue);
}

template <typename T>
void SortByCreation(std::vector<std::shared_ptr<T>>& records) {
    // The stable sort leaves records with equal dates in the order ServerItems returned them, so
    // ties do not change places through sorting.
    std::stable_sort(records.begin(), records.end(), [](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
        return a->createdAt() < b->createdAt();
    });
}

// Stands in for a list that is absent or of another type, so that a reload runs the same steps
// with no rows. It is static because callers receive a reference.
const Json::JsonList& NoRows() {
    static const Json::JsonList empty;
    return empty;
}

}  // namespace

// --- Records ---

void ClanQuestData::Reload(Json::JsonView row) {
    // Each value read here is overwritten, with its default if the key is missing, so a reload
    // never mixes old and new rows. The id is not read here.
    createdAt_ = DateOf(row, "createdAt");
    startedAt_ = DateOf(row, "startedAt");
    finishedAt_ = DateOf(row, "finishedAt");
    questType_ = DB::JsonDBItemUtils::GetDBItem<QuestTypeInfo>(row, "questType");
    totalSteps_ = Json::JsonValuesUtils::GetInt32(row, "totalSteps", 0);
    rewardExperience_ = Json::JsonValuesUtils::GetInt32(row, "rewardExperience", 0);
    currentSteps_ = Json::JsonValuesUtils::GetInt32(row, "currentSteps", 0);
    // The record must already own a reward object, since this fills it and does not create one.
    RefillReward(*rewardData_, row);
}

void ClanQuestRewardData::Reload(Json::JsonView row) {
    createdAt_ = DateOf(row, "createdAt");
    questType_ = DB::JsonDBItemUtils::GetDBItem<QuestTypeInfo>(row, "questType");
    totalSteps_ = Json::JsonValuesUtils::GetInt32(row, "totalSteps", 0);
    RefillReward(*rewardData_, row);
}

ClanQuestSlotData::ClanQuestSlotData(std::shared_ptr<ClanQuestRewardData> reward)
    : questRewardData_(std::move(reward)) {
    // The member is tested and read from here on, because the parameter has been moved from. A
    // null reward leaves a slot with default values.
    if (!questRewardData_) return;
    questType_ = questRewardData_->questType();
    totalSteps_ = questRewardData_->totalSteps();
    // A reward row carries no progress of its own, so the slot is shown as complete: 20 total
    // steps give 20 of 20.
    currentSteps_ = totalSteps_;
    rewardData_ = questRewardData_->rewardData();
}

ClanQuestSlotData::ClanQuestSlotData(std::shared_ptr<ClanQuestData> quest) : questData_(std::move(quest)) {
    if (!questData_) return;
    // Type, dates and steps are taken once, at construction; a later Reload of the quest does not
    // update them, which is why UpdateQuestSlots builds new slots.
    questType_ = questData_->questType();
    startedAt_ = questData_->startedAt();
    finishedAt_ = questData_->finishedAt();
    totalSteps_ = questData_->totalSteps();
    currentSteps_ = questData_->currentSteps();
    rewardData_ = questData_->rewardData();
    rewardExperience_ = questData_->rewardExperience();
}

// Only a slot made from a reward can claim. In the other cases a message is logged and an empty
// handle returned, with nothing sent.
Engine::RoutineHandle ClanQuestSlotData::ClaimReward() const {
    if (!questRewardData_) {
        Engine::Log::Warning("No reward in this slot");
        return {};
    }
    ClanQuests* module = AppModules::GetInstance<ClanQuests>();
    if (module == nullptr) {
        Engine::Log::Error("No clan quests module for the claim");
        return {};
    }
    return module->ClaimReward(questRewardData_);
}

// --- Module ---

void ClanQuests::OnEnable() { Clans::reloadClandData.Add(this, &ClanQuests::OnReloadClandData); }
// The event belongs to Clans and not to this object, so the handler must be removed for a disabled
// module to stop receiving reloads.
void ClanQuests::OnDisable() { Clans::reloadClandData.Remove(this, &ClanQuests::OnReloadClandData); }

void ClanQuests::OnReloadClandData(Json::JsonObjectPtr clanData) {
    // The copies keep the lists alive whatever the records' events do to the object.
    Engine::Any quests;
    Engine::Any rewards;
    if (clanData) {
        if (const Engine::Any* value = clanData->Get("quests")) quests = *value;
        if (const Engine::Any* value = clanData->Get("questRewards")) rewards = *value;
    }
    // These pointers lead into the lists held by the two Any copies above, which must therefore
    // live until both reloads are done.
    const Json::JsonList* questRows = quests.GetIfShared<Json::JsonList>();
    const Json::JsonList* rewardRows = rewards.GetIfShared<Json::JsonList>();
    // The record registry's events may run any code, this module's end included.
    const Engine::Ref<ClanQuests> self(this);
    // Quests and rewards are both replaced before the slots are built from them, and the event
    // comes last, so its listeners see one consistent set.
    ReloadQuests(questRows ? *questRows : NoRows());
    if (!self) return;
    ReloadQuestRewards(rewardRows ? *rewardRows : NoRows());
    if (!self) return;
    UpdateQuestSlots();
    questChanged.Invoke();
}

void ClanQuests::ReloadQuests(const Json::JsonList& rows) {
    // This method needs its own guard besides the caller's, because it writes _quests after
    // SetItems returns.
    const Engine::Ref<ClanQuests> self(this);
    ServerItems::SetItems<ClanQuestData>(rows);
    if (!self) return;
    std::vector<std::shared_ptr<ClanQuestData>> quests = ServerItems::GetItems<ClanQuestData>();
    SortByCreation(quests);
    _quests = std::move(quests);
}

void ClanQuests::ReloadQuestRewards(const Json::JsonList& rows) {
    const Engine::Ref<ClanQuests> self(this);
    ServerItems::SetItems<ClanQuestRewardData>(rows);
    // Returning here leaves the members untouched; the caller's own check then stops the rest of
    // the reload.
    if (!self) return;
    std::vector<std::shared_ptr<ClanQuestRewardData>> rewards = ServerItems::GetItems<ClanQuestRewardData>();
    SortByCreation(rewards);
    _questRewards = std::move(rewards);
}

void ClanQuests::UpdateQuestSlots() {
    std::vector<std::shared_ptr<ClanQuestSlotData>> slots;
    slots.reserve(_questRewards.size() + _quests.size());
    // Rewards come first, so slots ready to claim lead the list: 2 rewards and 3 quests give
    // rewards at 0 and 1 and quests at 2 to 4. No event is raised here; a caller other than the
    // reload must announce the change itself.
    for (const auto& reward : _questRewards) slots.push_back(std::make_shared<ClanQuestSlotData>(reward));
    for (const auto& quest : _quests) slots.push_back(std::make_shared<ClanQuestSlotData>(quest));
    _clanQuestSlots = std::move(slots);
}

Engine::RoutineHandle ClanQuests::ClaimReward(const std::shared_ptr<ClanQuestRewardData>& reward) {
    if (reward == nullptr) return {};
    const Server::ServerCommandPtr command =
        ClanDataUtils::NewCommand(claimQuestRewardCommand, "claiming a clan quest reward");
    // An empty handle means that nothing was sent, as with a null reward.
    if (!command) return {};
    // The id and the callback are both set before start, so the request is complete and its reply
    // has a handler.
    command->data->SetValue("rewardId", Engine::Any(reward->id()));
    // Neither step needs this module, which may be gone by the reply.
    command->argumentedCallback = [](const std::shared_ptr<Server::ServerCommand>& finished) {
        const Server::ServerCommandPtr done = finished;
        // The clan is updated only on success and before the reward is shown, while Rewards
        // receives the finished command after a failure too. Both modules are looked up at reply
        // time, since either may have gone since the claim.
        if (ClanDataUtils::Succeeded(done)) {
            if (Clans* clans = AppModules::GetInstance<Clans>()) clans->SetCurrentClan(done->result);
        }
        if (Rewards* rewards = Rewards::instance()) rewards->ShowRewardDataFromCommand(done);
    };
    return command->start();
}

// --- Types ---

void ClanQuestData::DescribeType(Engine::Reflect::Module& module) {
    using T = ClanQuestData;
    // The quoted names are what users of the reflection data look up; renaming a C++ getter leaves
    // them as they are, while changing a string breaks those users.
    module.Class<T>("Corvel.Brolt.ClanQuestData")
        .Property("id", &T::id)
        .Property("createdAt", &T::createdAt)
        .Property("startedAt", &T::startedAt)
        .Property("finishedAt", &T::finishedAt)
        .Property("questType", &T::questType)
        .Property("totalSteps", &T::totalSteps)
        .Property("rewardExperience", &T::rewardExperience)
        .Property("currentSteps", &T::currentSteps);
}

void ClanQuestRewardData::DescribeType(Engine::Reflect::Module& module) {
    using T = ClanQuestRewardData;
    module.Class<T>("Corvel.Brolt.ClanQuestRewardData")
        .Property("id", &T::id)
        .Property("createdAt", &T::createdAt)
        .Property("questType", &T::questType)
        .Property("totalSteps", &T::totalSteps);
}

void ClanQuestSlotData::DescribeType(Engine::Reflect::Module& module) {
    using T = ClanQuestSlotData;
    module.Class<T>("Corvel.Brolt.ClanQuestSlotData")
        .Property("questData", &T::questData)
        .Property("questRewardData", &T::questRewardData)
        .Property("questType", &T::questType)
        .Property("startedAt", &T::startedAt)
        .Property("finishedAt", &T::finishedAt)
        .Property("totalSteps", &T::totalSteps)
        .Property("currentSteps", &T::currentSteps)
        .Property("rewardExperience", &T::rewardExperience)
        .Property("canClaim", &T::canClaim)
        .Method("ClaimReward", &T::ClaimReward);
}

void ClanQuests::DescribeType(Engine::Reflect::Module& module) {
    using T = ClanQuests;
    // The module is a Behaviour and so is registered as a component with its base, unlike the
    // plain record classes above. The command is a field, while the lists are exposed through
    // their getters.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ClanQuests")
        .Base<Engine::Behaviour>()
        .Field("claimQuestRewardCommand", &T::claimQuestRewardCommand)
        .Property("quests", &T::quests)
        .Property("questRewards", &T::questRewards)
        .Property("clanQuestSlots", &T::clanQuestSlots)
        .Method("ClaimReward", &T::ClaimReward)
        .Method("UpdateQuestSlots", &T::UpdateQuestSlots)
        .Event("questChanged", &T::questChanged);
}

void RegisterClanQuestTypes() {
    // All four types are described into the one module that DefineModule returns; a new type of
    // this kind needs its own DescribeType call in this callback.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ClanQuests", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        ClanQuestData::DescribeType(brolt);
        ClanQuestRewardData::DescribeType(brolt);
        ClanQuestSlotData::DescribeType(brolt);
        ClanQuests::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt

/*
 * Exposes the quest module's three lists to the form and redraws when questChanged fires. The list
 * getters go through ListOf, which deals with a missing module, and the "current" getters take the
 * first entry of those same lists through First. Nothing is cached in the view, so each read
 * reflects the module at that moment.
 */
#include "screens/views/clans/gui_view_clan_quests.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_quests.h"

namespace Corvel::Brolt {

namespace {

// Takes the ClanQuests getter as a member pointer, so that the null check on the module is written
// once for all three lists. T is deduced from the getter's return type.
template <typename T>
const std::vector<std::shared_ptr<T>>& ListOf(const std::vector<std::shared_ptr<T>>& (ClanQuests::*list)() const) {
    // Static because a reference is returned: a local vector would be gone before the caller read
    // it. Each T has its own empty list.
    static const std::vector<std::shared_ptr<T>> kNone;
    const ClanQuests* module = AppModules::GetInstance<ClanQuests>();
    return module != nullptr ? (module->*list)() : kNone;
}

template <typename T>
std::shared_ptr<T> First(const std::vector<std::shared_ptr<T>>& list) {
    // front() on an empty vector is undefined, hence the test. An empty list gives a null pointer,
    // which is also the result when there is no module.
    return list.empty() ? nullptr : list.front();
}

}  // namespace

Engine::Ref<ClanQuests> GUIViewClanQuests::module() const {
    return Engine::Ref<ClanQuests>(AppModules::GetInstance<ClanQuests>());
}

const std::vector<std::shared_ptr<ClanQuestData>>& GUIViewClanQuests::quests() const {
    return ListOf(&ClanQuests::quests);
}

std::shared_ptr<ClanQuestData> GUIViewClanQuests::currentQuest() const { return First(quests()); }

const std::vector<std::shared_ptr<ClanQuestRewardData>>& GUIViewClanQuests::questRewards() const {
    return ListOf(&ClanQuests::questRewards);
}

std::shared_ptr<ClanQuestRewardData> GUIViewClanQuests::currentQuestReward() const { return First(questRewards()); }

const std::vector<std::shared_ptr<ClanQuestSlotData>>& GUIViewClanQuests::questSlots() const {
    return ListOf(&ClanQuests::clanQuestSlots);
}

std::shared_ptr<ClanQuestSlotData> GUIViewClanQuests::currentSlot() const { return First(questSlots()); }

void GUIViewClanQuests::OnEnable() {
    GUIViewDataSource::OnEnable();
    // The event belongs to the class, so subscribing doesn't depend on a module instance being
    // there.
    ClanQuests::questChanged.Add(this, &GUIViewClanQuests::OnQuestChanged);
}

void GUIViewClanQuests::OnDisable() {
    ClanQuests::questChanged.Remove(this, &GUIViewClanQuests::OnQuestChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewClanQuests::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewClanQuests;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewClanQuests")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("quests", &T::quests)
        .Property("hasQuest", &T::hasQuest)
        .Property("currentQuest", &T::currentQuest)
        .Property("questRewards", &T::questRewards)
        .Property("hasQuestReward", &T::hasQuestReward)
        .Property("currentQuestReward", &T::currentQuestReward)
        .Property("questSlots", &T::questSlots)
        .Property("hasSlots", &T::hasSlots)
        .Property("currentSlot", &T::currentSlot);
}

}  // namespace Corvel::Brolt

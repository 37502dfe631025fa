/*
 * Feeds the quest screens from live state: each read looks up the module or scans the quest list
 * again, and nothing is cached here. The wait properties all rest on nextQuest, so they agree on
 * which quest comes next.
 */
#include "economy/quests/gui_view_quests.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<ProfileQuests> GUIViewQuests::profileQuestsModule() const {
    return Engine::Ref<ProfileQuests>(AppModules::GetInstance<ProfileQuests>());
}

// One pass keeps the smallest positive wait. With waits of 0, 120, 45 and 45 seconds it skips the
// first, takes the second, then settles on the third, as the strict comparison leaves ties alone.
std::shared_ptr<ProfileQuestData> GUIViewQuests::nextQuest() const {
    std::shared_ptr<ProfileQuestData> next;
    float soonest = 0;
    for (const std::shared_ptr<ProfileQuestData>& quest : ProfileQuests::quests()) {
        const float seconds = QuestUtils::GetSecondsBeforeStart(*quest);
        if (seconds <= 0) continue;
        if (next == nullptr || seconds < soonest) {
            next = quest;
            soonest = seconds;
        }
    }
    return next;
}

// Reads the clock again after the search. A result of 0 means that no quest is left to wait for or
// that this one has just started.
float GUIViewQuests::secondsBeforeNextQuest() const {
    const std::shared_ptr<ProfileQuestData> next = nextQuest();
    return next ? QuestUtils::GetSecondsBeforeStart(*next) : 0.0f;
}

Engine::Ref<MainQuest> GUIViewMainQuest::module() const {
    return Engine::Ref<MainQuest>(AppModules::GetInstance<MainQuest>());
}

void GUIViewQuests::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewQuests;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewQuests")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("profileQuestsModule", &T::profileQuestsModule)
        .Property("profileQuests", &T::profileQuests)
        .Property("nextQuest", &T::nextQuest)
        .Property("waitForNextQuest", &T::waitForNextQuest)
        .Property("secondsBeforeNextQuest", &T::secondsBeforeNextQuest);
}

void GUIViewMainQuest::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewMainQuest;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewMainQuest")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("quests", &T::quests);
}

}  // namespace Corvel::Brolt

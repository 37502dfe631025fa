#pragma once

#include <memory>
#include <vector>

#include "economy/quests/profile_quests.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The quest screen's source: the profile quests and the one to wait for.
class GUIViewQuests : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ProfileQuests> profileQuestsModule() const;
    const std::vector<std::shared_ptr<ProfileQuestData>>& profileQuests() const { return ProfileQuests::quests(); }
    // Of the quests not started, the one starting soonest (the earlier in the list on a tie);
    // none when every quest has started.
    std::shared_ptr<ProfileQuestData> nextQuest() const;
    bool waitForNextQuest() const { return nextQuest() != nullptr; }
    float secondsBeforeNextQuest() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The main quest screen's source.
class GUIViewMainQuest : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<MainQuest> module() const;
    const std::vector<std::shared_ptr<MainQuestData>>& quests() const { return MainQuest::quests(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

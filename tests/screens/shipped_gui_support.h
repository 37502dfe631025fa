#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/icons/bike_part_renderer.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_frames.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "screens/gui_game.h"
#include "screens/notices/game_notices.h"
#include "server/profile_lockers.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

// What the tests of the shipped GUI module share.
namespace ShippedGUISupport {

// The element nodes of the list at `path` under `form`, in list order; none without a list.
inline std::vector<const Engine::Transform*> ListElements(const Corvel::Forms::GUIForm& form, const std::string& path) {
    std::vector<const Engine::Transform*> nodes;
    const Engine::Transform* found = form.transform().Find(path);
    const auto* list = found != nullptr ? found->sceneNode().GetComponent<Corvel::Forms::Lists::GUIList>() : nullptr;
    if (list == nullptr) return nodes;
    const Corvel::Forms::Lists::GUIList::ListItems items = list->currentListItems();
    for (int32_t i = 0; i < items.size(); ++i) {
        if (const Engine::Ref<Corvel::Forms::Lists::GUIListItemForm> element = items[i])
            nodes.push_back(&element->transform());
    }
    return nodes;
}

inline std::filesystem::path DataRoot() {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "data";
}

// Forgets the layers, the facade, the placement state, the texts and the part icons (made
// with the player that made them).
inline void ResetScreens() {
    Corvel::Brolt::BikePartRenderer::ResetState();
    Corvel::Forms::GUIFormManager::Reset();
    Corvel::GUIFrames::ResetInstance();
    Corvel::GUIPopups::ResetInstance();
    Corvel::Brolt::GUIGame::ResetState();
    Corvel::PlacementPanel::ResetState();
    Corvel::Brolt::PlacementUtils::ResetState();
    Corvel::DB::DBText::Reset();
}

// The GUI module made from its template and post-initialised, as start-up makes it; null
// when the template does not load.
// The lock rules and the notices the main menu's entry rows read (without the lock rules every
// entry reads as locked), in a module registry as a started game has them.
inline void MakeMenuModules() {
    Engine::SceneNode& modules = Engine::SceneNode::Create("AppModules");
    modules.AddComponent<Corvel::Brolt::AppModules>();
    Engine::SceneNode& lockers = Engine::SceneNode::Create("ProfileLockers");
    lockers.transform().SetParent(&modules.transform());
    lockers.AddComponent<Corvel::Brolt::ProfileLockers>();
    Engine::SceneNode& notices = Engine::SceneNode::Create("GameNotices");
    notices.transform().SetParent(&modules.transform());
    notices.AddComponent<Corvel::Brolt::GameNotices>();
}

inline Engine::SceneNode* MakeModule() {
    const Engine::Ref<Engine::SceneNode> prefab =
        Engine::Resources::Load<Engine::SceneNode>("DB/App/Modules/GUI@Prefab");
    if (!prefab) return nullptr;
    Engine::SceneNode& module = Engine::Object::Instantiate(*prefab);
    if (auto* game = module.GetComponent<Corvel::Brolt::GUIGame>()) game->PostInitialize();
    return &module;
}

// The error, exception and warning lines logged so far.
inline std::vector<std::string> Problems(Engine::TestPlayer& player) {
    std::vector<std::string> lines;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Error || entry.type == Engine::LogType::Exception ||
            entry.type == Engine::LogType::Warning)
            lines.push_back(entry.message);
    }
    return lines;
}

}  // namespace ShippedGUISupport

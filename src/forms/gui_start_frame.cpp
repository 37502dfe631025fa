/*
 * Opens the configured frame through the form manager, on start and on scene-ready events, and
 * passes data changes on to receivers.
 */
#include "forms/gui_start_frame.h"

#include "app/scenes/scenes.h"
#include "binding/data_binding_utils.h"
#include "engine/core/scene_manager.h"
#include "forms/gui_form_manager_utils.h"

namespace Corvel {

void GUIStartFrame::Start() { Open(); }

// Paired with the removal in OnDisable, so a disabled component no longer reacts to scenes
// becoming ready.
void GUIStartFrame::OnEnable() { Scenes::SceneReady.Add(this, &GUIStartFrame::OnSceneReady); }

void GUIStartFrame::OnDisable() { Scenes::SceneReady.Remove(this, &GUIStartFrame::OnSceneReady); }

void GUIStartFrame::Open() {
    if (!frameInfo) return;
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(frameInfo), immediate);
}

void GUIStartFrame::OnSceneReady() {
    if (checking && Engine::SceneManager::FindObjectOfType<GUIStartFrame>() != nullptr) Open();
}

void GUIBehaviour::OnDataChanged() { Binding::DataBindingUtils::UpdateReceivers(*this); }

}  // namespace Corvel

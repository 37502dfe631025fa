/*
 * Routes the Escape key to a single form and supplies components that act on back, close and exit.
 * Update detects the key, HandleBack walks the layers from last to first, and HandleBackInLayer
 * picks the form whose handler is called. The first layer that reports true ends the walk.
 */
#include "forms/extended/gui_back_component.h"

#include <algorithm>

#include "binding/delegates/message_delegate_utils.h"
#include "core/pooling/list_pool_utils.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Corvel::Extended {

void GUIBackComponent::OnEnable() {
    std::vector<Forms::IGUILayer*> found;
    sceneNode().GetComponentsInChildren<Forms::IGUILayer>(false, found);
    // Rebuilt on each enable, so enabling again does not list a layer twice.
    layers.clear();
    for (Forms::IGUILayer* layer : found) layers.emplace_back(layer);
}

void GUIBackComponent::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) HandleBack();
}

bool GUIBackComponent::HandleBack() {
    // Lets the loop notice that this component was destroyed during a call and stop there.
    const Engine::Ref<GUIBackComponent> self(this);
    // A back handler may change the list (a layer's enabling): walk a copy.
    const std::vector<Engine::Ref<Forms::IGUILayer>> walked = layers;
    for (auto layer = walked.rbegin(); layer != walked.rend(); ++layer) {
        if (Forms::IGUILayer* live = layer->get(); live != nullptr && HandleBackInLayer(*live)) return true;
        if (!self) return false;
    }
    return false;
}

bool GUIBackComponent::HandleBackInLayer(Forms::IGUILayer& layer) {
    std::vector<Engine::Ref<Forms::GUIForm>> visible;
    {
        // The handle to the pooled list ends with this block, before a back handler runs; the
        // forms are kept by the references in visible.
        auto records = Pooling::ListPoolUtils::Get<Forms::GUIFormRecordPtr>();
        layer.GetRecords(*records);
        for (const Forms::GUIFormRecordPtr& record : *records) {
            const Forms::GUILayerFormState state = record->formState();
            const Engine::Ref<Forms::GUIForm> form = record->formInstance();
            // A form on its way out does not count, so a second press while it hides goes to the
            // form beneath.
            if (!form || state == Forms::GUILayerFormState::None || state == Forms::GUILayerFormState::Hiding) continue;
            visible.push_back(form);
        }
    }
    if (visible.empty()) return false;
    // The highest sibling index is taken as topmost: of forms at 0, 2 and 1, the one at 2 gets the
    // key.
    const auto top = std::max_element(visible.begin(), visible.end(), [](const auto& a, const auto& b) {
        return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
    });
    HandleBackInForm(**top);
    return true;
}

bool GUIBackComponent::HandleBackInForm(Forms::GUIForm& form) {
    if (auto* handler = form.sceneNode().GetComponentInChildren<IBackButtonHandler>(false)) handler->Back();
    return true;
}

void BackFormMessage::Back() { Delegates::MessageDelegateUtils::Invoke(messages); }

void CloseFormMessage::Close() { Delegates::MessageDelegateUtils::Invoke(messages); }

void GUICloseRootFormButton::Close() {
    // Starts at the parent, so a form on the button's own node is not considered. A form that
    // cannot be closed is passed over and the search goes on upwards.
    for (Engine::Transform* ancestor = transform().parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        Forms::GUIForm* form = ancestor->sceneNode().GetComponent<Forms::GUIForm>();
        if (form != nullptr && CloseForm(*form)) return;
    }
    Engine::Log::Warning("No root form that can be closed", Engine::Ref<Engine::Object>(this));
}

bool GUICloseRootFormButton::CloseForm(Forms::GUIForm& form) {
    if (auto* close = form.sceneNode().GetComponent<ICloseForm>()) {
        close->Close();
        return true;
    }
    // Tested before closing, so that a form without a close handler reports false and the caller
    // tries the next ancestor.
    if (form.formClose == nullptr) return false;
    form.Close();
    return true;
}

void AppExitButton::Exit() {
    Engine::Log::Info("Exit");
    Engine::Application::Quit();
}

}  // namespace Corvel::Extended

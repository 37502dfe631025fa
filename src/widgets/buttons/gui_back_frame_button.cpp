/*
 * Picks the form that a back action closes and lets game code step in first. Back ranks the
 * current popups by their marker's layer and falls through to the current frame when none carries
 * a marker. CloseForm then looks for a custom handler and closes the form only if there is none or
 * it declines. Forms are held by reference throughout, because the event and the handler run other
 * code before the form is used again.
 */
#include "widgets/buttons/gui_back_frame_button.h"

#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_frames.h"
#include "widgets/buttons/i_custom_frame_back.h"

namespace Corvel::Brolt {

namespace {

// The first view in view order implementing the interface, else the first enabled
// component on the form's node that does; none without either.
Engine::Ref<Engine::Object> FindCustomBack(Forms::GUIForm& form) {
    for (const Engine::Ref<Forms::IGUIView>& view : form.GetViews()) {
        Forms::IGUIView* live = view.get();
        // A view that is gone yields null from the cast as well, so it is skipped without a test
        // of its own.
        if (dynamic_cast<ICustomFrameBack*>(live) != nullptr) {
            return Engine::Ref<Engine::Object>(dynamic_cast<Engine::Object*>(live));
        }
    }
    for (ICustomFrameBack* handler : form.sceneNode().GetComponents<ICustomFrameBack>()) {
        auto* behaviour = dynamic_cast<Engine::Behaviour*>(handler);
        // A handler that is not a Behaviour has no enabled switch here and is accepted as it is.
        if (behaviour != nullptr && !behaviour->enabled()) continue;
        return Engine::Ref<Engine::Object>(dynamic_cast<Engine::Object*>(handler));
    }
    return {};
}

}  // namespace

void GUIBackFrameButton::CloseForm(const Engine::Ref<Forms::GUIForm>& form) {
    Forms::GUIForm* live = form.get();
    if (live == nullptr) return;
    const Engine::Ref<Engine::Object> handler = FindCustomBack(*live);
    if (auto* custom = dynamic_cast<ICustomFrameBack*>(handler.get())) {
        if (custom->CustomBack()) return;
    }
    // CustomBack may have destroyed the form and still answered false, so the reference is read
    // again before closing.
    if (Forms::GUIForm* still = form.get()) still->Close();
}

void GUIBackFrameButton::Back() {
    if (GUIExtraUtils::IsAnyTransitionsNow()) return;
    Engine::Ref<Forms::GUIForm> chosen;
    Engine::Ref<GUIBackPopup> chosenBack;
    if (GUIPopups* popups = GUIPopups::instance().get()) {
        for (const Engine::Ref<Forms::GUIForm>& popup : popups->GetCurrentPopups()) {
            Forms::GUIForm* live = popup.get();
            if (live == nullptr) continue;
            GUIBackPopup* marker = live->GetComponent<GUIBackPopup>();
            // A popup without a marker stays open and does not stop the search, so a marked popup
            // or the frame can still be closed beneath it.
            if (marker == nullptr) continue;
            // Strictly higher: on equal layers the first in the layer's order stays.
            if (!chosenBack || marker->layer > chosenBack->layer) {
                // With layers 1, 3, 3 in list order the second popup is chosen. The first marker
                // found is taken whatever its layer, so negative layers work too.
                chosen = popup;
                chosenBack = Engine::Ref<GUIBackPopup>(marker);
            }
        }
    }
    if (GUIBackPopup* marker = chosenBack.get()) {
        // Listeners run before the close and may destroy the popup; CloseForm then finds the
        // reference empty and does nothing.
        marker->Back();
        CloseForm(chosen);
        return;
    }
    if (GUIFrames* frames = GUIFrames::instance().get()) {
        const Engine::Ref<Forms::GUIForm> frame = frames->GetCurrentFrame();
        if (frame) CloseForm(frame);
    }
}

void GUIBackFrameButton::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIBackFrameButton;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIBackFrameButton")
        .Base<Engine::Behaviour>()
        .Method("Back", &T::Back)
        .Method("CloseForm", &T::CloseForm);
}

void GUIBackPopup::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIBackPopup;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIBackPopup")
        .Base<Engine::Behaviour>()
        .Event("back", &T::back)
        .Field("layer", &T::layer)
        .Method("Back", &T::Back);
}

}  // namespace Corvel::Brolt

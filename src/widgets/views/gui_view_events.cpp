/*
 * Connects view and frame life-cycle calls, and a checked action, to messages set in scene data.
 * For frames, OnBack and OnRestore raise a flag, the next hide or show reads it to choose its
 * message list, and the hide then clears both. Messages may destroy the view that runs them, so
 * the frame touches its members afterwards only behind a live reference.
 */
#include "widgets/views/gui_view_events.h"

#include "app/db/db_text_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_events.h"
#include "forms/gui_form.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

using Forms::Binding::InvokeMessages;

void GUIViewApplicationQuit::Quit() { Engine::Application::Quit(); }

void GUIViewEvents::OnShow() { InvokeMessages(*this, onShow); }

void GUIViewEvents::OnHide() { InvokeMessages(*this, onHide); }

void GUIVIewFrameEvents::OnBack() {
    // Set before the messages run, so that a hide they trigger already takes the onHideBack list.
    back = true;
    InvokeMessages(*this, onBack);
}

void GUIVIewFrameEvents::OnRestore() {
    restored = true;
    InvokeMessages(*this, onRestore);
}

void GUIVIewFrameEvents::OnShow() {
    // A message may destroy this component; the reference then tests false and the notice is
    // skipped.
    const Engine::Ref<GUIVIewFrameEvents> alive(this);
    // The flag is only read here; it stays set until the frame hides.
    InvokeMessages(*this, restored ? onShowRestored : onShowNew);
    if (alive) MarkAsChanged();
}

void GUIVIewFrameEvents::OnHide() {
    const Engine::Ref<GUIVIewFrameEvents> alive(this);
    InvokeMessages(*this, back ? onHideBack : onHideStack);
    // The flags are cleared after the list is chosen, and not at all on a destroyed component.
    if (!alive) return;
    restored = false;
    back = false;
}

void GUIViewCheckMessage::Awake() { property.Initialize<bool>(); }

void GUIViewCheckMessage::Send() {
    // With inverse false, a true property runs the messages; with inverse true, a false one does.
    if (Delegates::PropertyDelegateUtils::Get<bool>(property) != inverse) {
        InvokeMessages(*this, messages);
        return;
    }
    GUIGame::ShowHelper(HelperText());
}

std::string GUIViewCheckMessage::HelperText() const {
    // The cast gives null for a missing parent as well as for one that is no form, and both go on
    // to the search up the scene tree.
    const auto* form = dynamic_cast<const Forms::GUIForm*>(parent().get());
    if (form == nullptr) form = sceneNode().GetComponentInParent<Forms::GUIForm>(true);
    const Forms::IGUIFormInfo* info = form != nullptr ? form->formInfo.get() : nullptr;
    if (info == nullptr) return DB::DBTextUtils::Localize(key);
    return DB::DBTextUtils::GetText(info, key);
}

void GUIViewApplicationQuit::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewApplicationQuit;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewApplicationQuit")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Method("Quit", &T::Quit);
}

void GUIViewEvents::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewEvents;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewEvents")
        .Base<Forms::GUIView>()
        .Field("onShow", &T::onShow)
        .Field("onHide", &T::onHide);
}

void GUIVIewFrameEvents::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIVIewFrameEvents;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIVIewFrameEvents")
        .Base<GUIViewFrame>()
        .Field("onBack", &T::onBack)
        .Field("onRestore", &T::onRestore)
        .Field("onShowNew", &T::onShowNew)
        .Field("onShowRestored", &T::onShowRestored)
        .Field("onHideBack", &T::onHideBack)
        .Field("onHideStack", &T::onHideStack)
        .Field("restored", &T::restored, Engine::Reflect::Private)
        .Field("back", &T::back, Engine::Reflect::Private);
}

void GUIViewCheckMessage::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewCheckMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewCheckMessage")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("inverse", &T::inverse)
        .Field("property", &T::property)
        .Field("messages", &T::messages)
        .Field("key", &T::key)
        .Method("Send", &T::Send);
}

}  // namespace Corvel::Brolt

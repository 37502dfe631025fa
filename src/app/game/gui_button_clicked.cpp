/*
 * Listens for global clicks while enabled and runs the configured messages for those that pass the
 * name test and, if set, the form test.
 */
#include "app/game/gui_button_clicked.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_form.h"

namespace Corvel::Brolt {

void GUIButtonClicked::OnEnable() { _clicks.Subscribe(*this); }

void GUIButtonClicked::OnDisable() { _clicks.Unsubscribe(); }

void GUIButtonClicked::OnGlobalClick(Engine::SceneNode& node) {
    // A click delivered while the listener is not subscribed is dropped, whatever its node.
    if (!_clicks.subscribed() || node.name() != targetName) return;
    if (const Forms::GUIFormInfo* wanted = targetForm.get()) {
        const Forms::GUIForm* form = node.GetComponentInParent<Forms::GUIForm>();
        if (form == nullptr) return;
        const Engine::Ref<DB::IDBItem> item = DB::DBUtils::GetDBItem(&form->sceneNode());
        // The two pointers have different static types, so both are taken to Engine::Object before
        // comparing identity. A form without an item yields null and is rejected too.
        if (dynamic_cast<const Engine::Object*>(item.get()) != static_cast<const Engine::Object*>(wanted)) return;
    }
    InvokeMessagesWhileAlive(*this, messages);
}

void GUIButtonClicked::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonClicked;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIButtonClicked")
        .Base<Engine::Behaviour>()
        .Field("targetName", &T::targetName)
        .Field("targetForm", &T::targetForm)
        .Field("messages", &T::messages);
}

}  // namespace Corvel::Brolt

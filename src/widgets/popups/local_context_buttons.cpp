/*
 * Links buttons to listeners through one static event instead of direct references: a button
 * raises it with its own node, and each subscribed listener decides from the node hierarchy
 * whether the click concerns it. A listener that accepts the click runs its messages; it is
 * subscribed only between OnEnable and OnDisable.
 */
#include "widgets/popups/local_context_buttons.h"

#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_events.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

void LocalContextButton::Send() { onButtonClick.Invoke(&sceneNode()); }

void LocalContextButtonListner::OnEnable() {
    // A listener's messages may destroy or disable another listener of the same raise.
    _handler = LocalContextButton::onButtonClick.Add(LiveHandler(*this, &LocalContextButtonListner::OnButtonClick));
}

void LocalContextButtonListner::OnDisable() {
    // Remove needs the handler that Add returned, which is why it is kept in a field.
    LocalContextButton::onButtonClick.Remove(_handler);
    _handler = {};
}

void LocalContextButtonListner::OnButtonClick(Engine::SceneNode* button) {
    if (button == nullptr || button == &sceneNode()) return;
    // Nested listeners both react: for a button at A/B/button, a listener on A and one on B each
    // pass this test.
    if (!button->transform().IsChildOf(transform())) return;
    Send();
}

void LocalContextButtonListner::Send() { Forms::Binding::InvokeMessages(*this, messages); }

void LocalContextButton::DescribeType(Engine::Reflect::Module& module) {
    using T = LocalContextButton;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.LocalContextButton")
        .Base<Engine::Behaviour>()
        .Event("onButtonClick", &T::onButtonClick)
        .Method("Send", &T::Send);
}

void LocalContextButtonListner::DescribeType(Engine::Reflect::Module& module) {
    using T = LocalContextButtonListner;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.LocalContextButtonListner")
        .Base<Engine::Behaviour>()
        .Field("messages", &T::messages)
        .Method("Send", &T::Send);
}

void LocalContextComponent::DescribeType(Engine::Reflect::Module& module) {
    using T = LocalContextComponent;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.LocalContextComponent").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt

#include "screens/gui/gui_message.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// The life is counted from the clone's wake-up, so that a message a second later never
// makes a fourth one on screen.
void GUIMessage::Awake() { StartRoutine(C_DestroyLater(showTime)); }

// The facade sets the text after the clone is made.
void GUIMessage::Start() {
    if (Engine::WidgetLabel* label = _messageLabel.get()) label->set_text(message);
}

Engine::Routine GUIMessage::C_DestroyLater(float seconds) {
    co_yield Engine::Yield::Seconds(seconds);
    Engine::Object::Destroy(Engine::Ref<Engine::SceneNode>(&sceneNode()));
}

void GUIMessage::DescribeType(Reflect::Module& module) {
    using T = GUIMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIMessage")
        .Base<Engine::Behaviour>()
        .Field("showTime", &T::showTime)
        .Field("message", &T::message)
        .Field("_messageLabel", &T::_messageLabel, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt

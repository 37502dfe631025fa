#pragma once

#include <vector>

#include "binding/delegates/event_delegate.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A scene component, configured in data, that forwards one event of some object in the
// scene to a list of method calls. It binds the event when it wakes and listens only while
// it is enabled.
class EventTranslator : public Engine::Behaviour {
public:
    // Makes the calls of `_messages`, in order.
    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The receiver of a one-argument event: the value is not passed on.
    void SendValue(Engine::Any value);

    Delegates::EventDelegate _event;
    std::vector<Delegates::MessageDelegate> _messages;
};

}  // namespace Corvel

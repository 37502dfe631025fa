/*
 * Registers RemoteNotifications with reflection as a plain behaviour; its static event is not
 * registered as a field.
 */
#include "services/remote_notifications.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void RemoteNotifications::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RemoteNotifications>(module, "Corvel.Brolt.RemoteNotifications").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt

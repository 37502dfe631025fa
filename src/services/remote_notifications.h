#pragma once

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One received push message: when it arrived (local time) and the platform's payload.
struct RemoteNotificationData {
    Engine::DateTime time;
    Json::HashPtr data;
};

// The platform's push messages as a game event.
class RemoteNotifications : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    static inline Engine::Event<const RemoteNotificationData&> remoteNotificationReceived;
};

}  // namespace Corvel::Brolt

#pragma once

#include <functional>
#include <string>

#include "engine/lang/event.h"

namespace Engine {

// The device's remote push messages: a registration that ends with the device's id or an
// error, and the messages received as JSON text. Both are delivered on the main thread, in
// the early-update pass.
class PushService {
public:
    struct Registration {
        bool succeeded = false;
        std::string id;
        std::string error;
    };
    using RegisterDone = std::function<void(const Registration& registration)>;

    virtual ~PushService() = default;

    virtual void Register(RegisterDone done) = 0;
    // One received message's payload.
    Event<const std::string&> messageReceived;

    // Called by the frame loop in the early-update pass. Not a service operation.
    virtual void OnEarlyUpdate() {}
};

}  // namespace Engine

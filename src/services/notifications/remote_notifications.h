#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"

namespace Engine {
class PushService;
}

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Notifications {

// One received push message: when it arrived (local time) and the platform's payload.
struct RemoteNotificationData {
    Engine::DateTime time;
    Json::HashPtr data;
};

// The push registration and the push messages received. The platform's push service calls
// the three entry points on the main thread. Kept messages are bounded (kMaxKept, the oldest
// dropped) so that a flood of pushes cannot grow memory without end.
class RemoteNotifications : public Engine::Behaviour {
public:
    static constexpr size_t kMaxKept = 1000;

    // The registration has ended, successfully or not.
    static inline Engine::Event<> registrationCompleted;
    static inline Engine::Event<const RemoteNotificationData&> remoteNotificationReceived;

    // Editor data: keep received messages in `notifications`.
    bool saveNotifications = false;

    // Oldest first.
    const std::deque<RemoteNotificationData>& notifications() const { return _notifications; }
    const std::optional<std::string>& registrationId() const { return _registrationId; }
    const std::optional<std::string>& registrationError() const { return _registrationError; }
    bool isInited() const { return _isInited; }

    void OnRemoteNotificationReceived(Json::HashPtr payload);
    void RemoteRegistrationSucceeded(const std::string& id);
    void RemoteRegistrationFailed(const std::string& error);
    void ClearNotifications() { _notifications.clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { PlatfromInitialize(); }
    virtual void PlatfromInitialize() {}

private:
    std::deque<RemoteNotificationData> _notifications;
    std::optional<std::string> _registrationId;
    std::optional<std::string> _registrationError;
    bool _isInited = false;
    bool _floodWarned = false;
};

// The desktop's: registers with the device's push service when created and forwards its
// messages. A payload larger than kMaxPayload, or one that is not a JSON object, is dropped
// with a warning.
class RemoteNotificationsDesktop : public RemoteNotifications {
public:
    static constexpr size_t kMaxPayload = 64 * 1024;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void PlatfromInitialize() override;
    void OnDestroy() override;

private:
    void OnMessage(const std::string& text);

    Engine::PushService* subscribed_ = nullptr;
    Engine::Action<const std::string&> handler_;
};

}  // namespace Corvel::Notifications

/*
 * Carries push messages from the device's service to the game's listeners. The desktop variant
 * subscribes and registers when it wakes, checks and parses each raw text, and hands the result to
 * the base class, which stamps the time, keeps the message if asked and raises a static event. The
 * outcome of the registration takes its own path, leaving either an id or an error and raising the
 * same completion event.
 */
#include "services/notifications/remote_notifications.h"

#include <exception>
#include <utility>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/device/device.h"
#include "engine/device/push_service.h"
#include "engine/reflect/module.h"

namespace Corvel::Notifications {

void RemoteNotifications::OnRemoteNotificationReceived(Json::HashPtr payload) {
    RemoteNotificationData notification{Engine::DateTime::Now(), std::move(payload)};
    if (saveNotifications) {
        // Makes room before adding: at 1000 kept, one leaves the front and the new one brings the
        // count back to 1000. The warning is given once per component, and ClearNotifications does
        // not rearm it.
        if (_notifications.size() >= kMaxKept) {
            if (!_floodWarned) {
                _floodWarned = true;
                Engine::Log::Warning("More than 1000 remote notifications kept: the oldest are dropped");
            }
            _notifications.pop_front();
        }
        _notifications.push_back(notification);
    }
    // Raised whether or not the message was kept, and after storing, so a listener can already
    // find a kept one in notifications(). The argument is a local copy, which stays valid even if
    // a listener clears the list.
    remoteNotificationReceived.Invoke(notification);
}

void RemoteNotifications::RemoteRegistrationSucceeded(const std::string& id) {
    Engine::Log::Info("Remote registration succeeded: " + id);
    // All the state is set before the event, so listeners see the id present and the error empty;
    // a failure leaves the reverse.
    _registrationId = id;
    _registrationError.reset();
    _isInited = true;
    registrationCompleted.Invoke();
}

void RemoteNotifications::RemoteRegistrationFailed(const std::string& error) {
    Engine::Log::Warning("Remote registration failed: " + error);
    _registrationId.reset();
    _registrationError = error;
    // Means that the attempt has ended, not that it succeeded; registrationError() tells the two
    // apart.
    _isInited = true;
    registrationCompleted.Invoke();
}

void RemoteNotificationsDesktop::PlatfromInitialize() {
    Engine::PushService& push = Engine::Device::push();
    subscribed_ = &push;
    // Subscribes before registering, so that no message can come between the registration and the
    // handler.
    handler_ = push.messageReceived.Add(this, &RemoteNotificationsDesktop::OnMessage);
    // The answer may arrive after this component is gone; the handle then tests empty and the
    // answer is ignored.
    const Engine::Ref<RemoteNotificationsDesktop> self(this);
    push.Register([self](const Engine::PushService::Registration& registration) {
        if (!self) return;
        if (registration.succeeded) {
            self->RemoteRegistrationSucceeded(registration.id);
        } else {
            self->RemoteRegistrationFailed(registration.error);
        }
    });
}

void RemoteNotificationsDesktop::OnDestroy() {
    // Only from the service it subscribed to: the device's may have been replaced since.
    Engine::PlayerContext* context = Engine::PlayerContext::Current();
    // The context is tested first, so Device::push() is not called without one. The stored pointer
    // is only compared until it proves to be the current service.
    if (context != nullptr && subscribed_ == &Engine::Device::push()) subscribed_->messageReceived.Remove(handler_);
    subscribed_ = nullptr;
}

void RemoteNotificationsDesktop::OnMessage(const std::string& text) {
    // Checked before parsing, so an oversized text costs no parse; exactly 65536 bytes still pass.
    if (text.size() > kMaxPayload) {
        Engine::Log::Warning("Remote notification dropped: its payload is larger than 64 KiB");
        return;
    }
    Json::HashPtr payload;
    try {
        payload = Json::Hash::FromString(text);
    } catch (const std::exception&) {
        payload = nullptr;
    }
    // A failed parse arrives here as null. Empty text has its own test, so it is dropped whatever
    // the parser makes of it.
    if (payload == nullptr || text.empty()) {
        Engine::Log::Warning("Remote notification dropped: its payload is not a JSON object");
        return;
    }
    OnRemoteNotificationReceived(std::move(payload));
}

void RemoteNotifications::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RemoteNotifications>(module, "Corvel.Notifications.RemoteNotifications")
        .Base<Engine::Behaviour>()
        .Field("saveNotifications", &RemoteNotifications::saveNotifications)
        .Method("ClearNotifications", &RemoteNotifications::ClearNotifications);
}

void RemoteNotificationsDesktop::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RemoteNotificationsDesktop>(module, "Corvel.Notifications.RemoteNotificationsDesktop")
        .Base<RemoteNotifications>();
}

}  // namespace Corvel::Notifications

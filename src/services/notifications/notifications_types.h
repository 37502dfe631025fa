#pragma once

namespace Corvel::Notifications {

// Registers the local and remote notification services and the game's reminders.
void RegisterNotificationTypes();

}  // namespace Corvel::Notifications

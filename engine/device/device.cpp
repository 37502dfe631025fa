/*
 * Forwards the static facades for preferences, files, keys and device facts to the services of the
 * player that is current at the moment of the call. The facades keep no state of their own: each
 * call looks the player up again through the player context, so a call without a running player
 * raises that context's error. Results and failures come back as the service gave them. All but
 * the platform query go through one helper.
 */
#include "engine/device/device.h"

#include "engine/core/application_state.h"
#include "engine/core/player_context.h"
#include "engine/device/advert_service.h"
#include "engine/device/device_services.h"
#include "engine/device/games_service.h"
#include "engine/device/key_store.h"
#include "engine/device/notification_center.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "engine/device/push_service.h"

namespace Engine {

namespace {

// Looked up on every call and not cached, so the facades follow a change of player. Do not keep
// the reference in a static for the same reason.
DeviceServices& Services() { return PlayerContext::Require().device(); }

}  // namespace

bool Preferences::HasKey(std::string_view key) { return Services().preferences().HasKey(key); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Services().preferences().GetString(key, defaultValue);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Services().preferences().SetString(key, value);
}
void Preferences::DeleteKey(std::string_view key) { Services().preferences().DeleteKey(key); }
void Preferences::DeleteAll() { Services().preferences().DeleteAll(); }
bool Preferences::Save() { return Services().preferences().Save(); }

std::filesystem::path PersistentData::path() { return Services().dataFolder().root(); }
std::filesystem::path PersistentData::GetFullPath(std::string_view name) {
    return Services().dataFolder().GetFullPath(name);
}
bool PersistentData::Exists(std::string_view name) { return Services().dataFolder().Exists(name); }
std::optional<std::string> PersistentData::ReadAllText(std::string_view name) {
    return Services().dataFolder().ReadAllText(name);
}
bool PersistentData::WriteAllText(std::string_view name, std::string_view text) {
    return Services().dataFolder().WriteAllText(name, text);
}
bool PersistentData::Delete(std::string_view name) { return Services().dataFolder().Delete(name); }

bool PlatformKeyStore::available() { return Services().keyStore().available(); }
bool PlatformKeyStore::Store(std::string_view key, std::string_view value) {
    return Services().keyStore().Store(key, value);
}
std::optional<std::string> PlatformKeyStore::Read(std::string_view key) { return Services().keyStore().Read(key); }
bool PlatformKeyStore::Delete(std::string_view key) { return Services().keyStore().Delete(key); }

// The one value taken from the player's application state and not from its device services.
RuntimePlatform Device::platform() { return PlayerContext::Require().application().platform(); }
// The strings are returned as copies, so callers may keep them after the device's information
// changes.
std::string Device::deviceModel() { return Services().info().deviceModel; }
std::string Device::deviceName() { return Services().info().deviceName; }
std::string Device::deviceUniqueIdentifier() { return Services().info().deviceUniqueIdentifier; }
SystemLanguage Device::systemLanguage() { return Services().info().systemLanguage; }
int32_t Device::screenWidth() { return Services().info().screenWidth; }
int32_t Device::screenHeight() { return Services().info().screenHeight; }
float Device::screenDpi() { return Services().info().screenDpi; }
// Worked out from the screen size and the insets on each call, so it follows a change of either
// without being refreshed.
Rect Device::safeArea() { return Services().info().safeArea(); }
int32_t Device::sleepTimeout() { return Services().sleepTimeout(); }
void Device::set_sleepTimeout(int32_t value) { Services().set_sleepTimeout(value); }
// A reference, so there is always a games service to call. Fetch it again when needed: a kept one
// stays with the player it came from.
GamesService& Device::gamesService() { return Services().gamesService(); }
// This and the next two return pointers that are null when the device has no such service; test
// them before use.
ProductAnalyticsService* Device::productAnalytics() { return Services().productAnalytics(); }
AttributionService* Device::attribution() { return Services().attribution(); }
OfferService* Device::offers() { return Services().offers(); }
EventJournal& Device::eventJournal() { return Services().eventJournal(); }
NotificationCenter& Device::notifications() { return Services().notifications(); }
PushService& Device::push() { return Services().push(); }
AdvertService& Device::adverts() { return Services().advertService(); }

}  // namespace Engine

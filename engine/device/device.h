#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/device_info.h"
#include "engine/lang/event.h"
#include "engine/math/rect.h"

namespace Engine {

class AdvertService;
class AttributionService;
class EventJournal;
class GamesService;
class OfferService;
class ProductAnalyticsService;
class NotificationCenter;
class PushService;

// The static facades over the current player's device services (DeviceServices); each
// raises the invalid-operation error when no player is running.

// The key-value preference store: reads and writes work on memory, Save makes them
// permanent.
class Preferences {
public:
    Preferences() = delete;
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

// The application's folder for small files by name (see PersistentDataFolder).
class PersistentData {
public:
    PersistentData() = delete;
    static std::filesystem::path path();
    static std::filesystem::path GetFullPath(std::string_view name);
    static bool Exists(std::string_view name);
    static std::optional<std::string> ReadAllText(std::string_view name);
    static bool WriteAllText(std::string_view name, std::string_view text);
    static bool Delete(std::string_view name);
};

// The platform's secure key store; unavailable on a machine without one.
class PlatformKeyStore {
public:
    PlatformKeyStore() = delete;
    static bool available();
    static bool Store(std::string_view key, std::string_view value);
    static std::optional<std::string> Read(std::string_view key);
    static bool Delete(std::string_view key);
};

// What the device is.
class Device {
public:
    Device() = delete;
    static RuntimePlatform platform();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceUniqueIdentifier();
    static SystemLanguage systemLanguage();
    static int32_t screenWidth();
    static int32_t screenHeight();
    static float screenDpi();
    // The part of the screen that nothing of the system covers, in screen pixels from the
    // bottom left.
    static Rect safeArea();
    // Raised once per change of the screen's size or safe area, in the early-update pass of
    // the frame that first sees the change.
    static inline Event<> screenChanged;
    // DeviceServices::kNeverSleep keeps the screen awake; the window makes it real.
    static int32_t sleepTimeout();
    static void set_sleepTimeout(int32_t value);
    // The device's games service (see DeviceServices).
    static GamesService& gamesService();
    // The outside analytics services, each none when the device has none (see
    // DeviceServices), and the journal their local stand-ins write to.
    static ProductAnalyticsService* productAnalytics();
    static AttributionService* attribution();
    static OfferService* offers();
    static EventJournal& eventJournal();
    // The device's scheduler of local reminders and its push service (see DeviceServices).
    static NotificationCenter& notifications();
    static PushService& push();
    // The device's advert mediation service (see DeviceServices).
    static AdvertService& adverts();
};

}  // namespace Engine

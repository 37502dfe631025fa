#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/device_info.h"

namespace Engine {

class AdvertService;
class AttributionService;
class EventJournal;
class GamesService;
class KeyStore;
class OfferService;
class ProductAnalyticsService;
class NotificationCenter;
class PersistentDataFolder;
class PreferenceStore;
class PushService;

// The device's services for one running player. By default everything is a stand-in a test
// can inspect: preferences in memory, a data folder in a temporary folder made on first use
// (and removed with the services), no key store, fixed device information, the local
// stand-ins of the analytics services over an event journal in memory. The desktop build
// installs the real ones with ForDesktop.
class DeviceServices {
public:
    // The screen's sleep time-out: never sleep, or the system's own setting.
    static constexpr int32_t kNeverSleep = -1;
    static constexpr int32_t kSystemSetting = -2;

    DeviceServices();
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // The real services of a Linux desktop, for the game named `application`: its data
    // folder is CORVEL_DATA_DIR when set, else $XDG_DATA_HOME/<application>, else
    // ~/.local/share/<application>; the preferences are a database there and small files go
    // to its "files" folder; the key store is the desktop's Secret Service when one answers;
    // the games service is the local stand-in, keeping its state in "files"; the analytics
    // stand-ins write to the event journal "journal.db" in the data folder; reminders go to
    // the desktop's notification service, and the push stand-in keeps its id in "files".
    static std::unique_ptr<DeviceServices> ForDesktop(std::string_view application,
                                                      const EnvironmentReader& environment);
    // The folder ForDesktop keeps the game's data in.
    static std::filesystem::path DataHome(std::string_view application, const EnvironmentReader& environment);
    static constexpr const char* kJournalName = "journal.db";

    PreferenceStore& preferences() { return *preferences_; }
    void set_preferences(std::unique_ptr<PreferenceStore> store);
    PersistentDataFolder& dataFolder();
    void set_dataFolder(std::unique_ptr<PersistentDataFolder> folder);
    KeyStore& keyStore() { return *keyStore_; }
    void set_keyStore(std::unique_ptr<KeyStore> store);
    DeviceInfo& info() { return info_; }
    // The device's games service: a memory-only LocalGamesService by default; on the
    // desktop one that keeps its state in the data folder.
    GamesService& gamesService() { return *gamesService_; }
    void set_gamesService(std::unique_ptr<GamesService> service);
    // The outside analytics services; each may be none: the service is not present. The
    // defaults are the local stand-ins, which write to eventJournal().
    ProductAnalyticsService* productAnalytics() { return productAnalytics_.get(); }
    void set_productAnalytics(std::unique_ptr<ProductAnalyticsService> service);
    AttributionService* attribution() { return attribution_.get(); }
    void set_attribution(std::unique_ptr<AttributionService> service);
    OfferService* offers() { return offers_.get(); }
    void set_offers(std::unique_ptr<OfferService> service);
    // Where the stand-ins record what would have left the device; flushed from the
    // early-update pass and when the services end.
    EventJournal& eventJournal() { return *eventJournal_; }
    void set_eventJournal(std::unique_ptr<EventJournal> journal);
    // The device's scheduler of local reminders: a RecordingNotificationCenter by default;
    // on the desktop the libnotify one.
    NotificationCenter& notifications() { return *notifications_; }
    void set_notifications(std::unique_ptr<NotificationCenter> center);
    // The device's push service: a memory-only LocalPushService by default; on the desktop
    // one that keeps its id in the data folder.
    PushService& push() { return *push_; }
    void set_push(std::unique_ptr<PushService> service);

    // The advert mediation service: by default a LocalAdvertService over a memory view source
    // with an instant placeholder; ForDesktop's shows it for 5 s.
    AdvertService& advertService() { return *advertService_; }
    void set_advertService(std::unique_ptr<AdvertService> service);

    // Called by the frame loop in the early-update pass: raises Device::screenChanged when
    // the screen's size or safe area differs from what the last call saw (the first call
    // only takes note).
    void ReportScreenChange();
    // Called by the frame loop in the early-update pass with the real time in seconds.
    void OnEarlyUpdate(double realSeconds);

    int32_t sleepTimeout() const { return sleepTimeout_; }
    void set_sleepTimeout(int32_t value) { sleepTimeout_ = value; }

private:
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<PersistentDataFolder> dataFolder_;
    std::unique_ptr<KeyStore> keyStore_;
    std::unique_ptr<GamesService> gamesService_;
    std::unique_ptr<EventJournal> eventJournal_;
    std::unique_ptr<ProductAnalyticsService> productAnalytics_;
    std::unique_ptr<AttributionService> attribution_;
    std::unique_ptr<OfferService> offers_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<AdvertService> advertService_;
    std::filesystem::path temporaryFolder_;
    DeviceInfo info_;
    int32_t sleepTimeout_ = kSystemSetting;
    struct ScreenSeen {
        int32_t width;
        int32_t height;
        Rect safeArea;
    };
    std::optional<ScreenSeen> screenSeen_;
};

}  // namespace Engine

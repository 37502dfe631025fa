#include "engine/device/device_services.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/device/event_journal.h"
#include "engine/device/file_utils.h"
#include "engine/device/key_store.h"
#include "engine/device/local_advert_service.h"
#include "engine/device/local_analytics_services.h"
#include "engine/device/local_games_service.h"
#include "engine/device/local_push_service.h"
#include "engine/device/notification_center.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/preference_store.h"
#include "engine/lang/errors.h"

namespace Engine {

DeviceServices::DeviceServices()
    : preferences_(std::make_unique<PreferenceStore>()),
      keyStore_(std::make_unique<UnavailableKeyStore>()),
      gamesService_(std::make_unique<LocalGamesService>()),
      eventJournal_(std::make_unique<EventJournal>()),
      notifications_(std::make_unique<RecordingNotificationCenter>()),
      push_(std::make_unique<LocalPushService>()),
      advertService_(std::make_unique<LocalAdvertService>(std::make_unique<MemoryAdViewSource>(), 0.0)) {
    // The stand-ins ask for the journal at each call, so a journal set later is the one used.
    const JournalSource journal = [this] { return eventJournal_.get(); };
    productAnalytics_ = std::make_unique<LocalProductAnalyticsService>(journal);
    attribution_ = std::make_unique<LocalAttributionService>(journal);
    offers_ = std::make_unique<LocalOfferService>(journal);
}

DeviceServices::~DeviceServices() {
    advertService_.reset();
    push_.reset();
    notifications_.reset();
    offers_.reset();
    attribution_.reset();
    productAnalytics_.reset();
    // Its last flush: the player ends.
    eventJournal_.reset();
    gamesService_.reset();
    preferences_.reset();
    dataFolder_.reset();
    // Only dataFolder() sets this path, so a folder installed through set_dataFolder is not
    // deleted here. The error code overload keeps a failed removal from throwing out of the
    // destructor.
    if (!temporaryFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryFolder_, ignored);
    }
}

std::filesystem::path DeviceServices::DataHome(std::string_view application, const EnvironmentReader& environment) {
    // Taken as it stands: the application name is not added, unlike in the two cases below.
    if (auto dir = environment("CORVEL_DATA_DIR"); dir && !dir->empty()) return *dir;
    // A relative value is passed over, as the XDG base directory rules ask: "data" falls through
    // to HOME, while "/data" gives "/data/<application>".
    if (auto dir = environment("XDG_DATA_HOME"); dir && !dir->empty() && (*dir)[0] == '/') {
        return std::filesystem::path(*dir) / std::string(application);
    }
    const auto home = environment("HOME");
    if (!home || home->empty()) throw InvalidOperationException("No home folder for the game's data (HOME is not set)");
    return std::filesystem::path(*home) / ".local" / "share" / std::string(application);
}

std::unique_ptr<DeviceServices> DeviceServices::ForDesktop(std::string_view application,
                                                           const EnvironmentReader& environment) {
    auto services = std::make_unique<DeviceServices>();
    // Throws when no home can be found, before any store has been opened.
    const std::filesystem::path home = DataHome(application, environment);
    services->set_preferences(std::make_unique<PreferenceStore>(home / "preferences.db"));
    services->set_eventJournal(std::make_unique<EventJournal>(home / kJournalName));
    // Has to come before the games and push services below, which are given this folder's address.
    // Without it dataFolder() would make a temporary folder and they would keep their state there.
    services->set_dataFolder(std::make_unique<PersistentDataFolder>(home / "files"));
    auto keys = std::make_unique<SecretServiceKeyStore>(std::string(application));
    // When no secret service answers, the UnavailableKeyStore from the constructor stays, so
    // keyStore() still has an object to return.
    if (keys->available()) services->set_keyStore(std::move(keys));
    services->info_ = DeviceInfo::Read(environment, application);
    services->set_gamesService(std::make_unique<LocalGamesService>(&services->dataFolder()));
    services->set_notifications(std::make_unique<DesktopNotificationCenter>());
    services->set_push(std::make_unique<LocalPushService>(&services->dataFolder()));
    services->set_advertService(std::make_unique<LocalAdvertService>(std::make_unique<MemoryAdViewSource>(), 5.0));
    return services;
}

// Null is refused before the old store is touched, so preferences() can dereference without a
// check. References taken from the getter earlier end with the old store. The other setters that
// throw on null follow the same rule.
void DeviceServices::set_preferences(std::unique_ptr<PreferenceStore> store) {
    if (store == nullptr) throw ArgumentNullException("store");
    preferences_ = std::move(store);
}

PersistentDataFolder& DeviceServices::dataFolder() {
    if (dataFolder_ == nullptr) {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a mutable
        // string, and afterwards it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw InvalidOperationException("Cannot make a temporary data folder");
        temporaryFolder_ = pattern;
        dataFolder_ = std::make_unique<PersistentDataFolder>(temporaryFolder_);
    }
    return *dataFolder_;
}

void DeviceServices::set_dataFolder(std::unique_ptr<PersistentDataFolder> folder) {
    if (folder == nullptr) throw ArgumentNullException("folder");
    dataFolder_ = std::move(folder);
}

void DeviceServices::set_gamesService(std::unique_ptr<GamesService> service) {
    if (service == nullptr) throw ArgumentNullException("service");
    gamesService_ = std::move(service);
}

// Null is accepted here and in the next two setters, because their getters return pointers and
// null means the service is not present.
void DeviceServices::set_productAnalytics(std::unique_ptr<ProductAnalyticsService> service) {
    productAnalytics_ = std::move(service);
}

void DeviceServices::set_attribution(std::unique_ptr<AttributionService> service) { attribution_ = std::move(service); }

void DeviceServices::set_offers(std::unique_ptr<OfferService> service) { offers_ = std::move(service); }

void DeviceServices::set_eventJournal(std::unique_ptr<EventJournal> journal) {
    if (journal == nullptr) throw ArgumentNullException("journal");
    // What the old journal still holds is written before it goes.
    eventJournal_ = std::move(journal);
}

void DeviceServices::OnEarlyUpdate(double realSeconds) {
    eventJournal_->OnEarlyUpdate(realSeconds);
    advertService_->OnEarlyUpdate(realSeconds);
}

void DeviceServices::set_advertService(std::unique_ptr<AdvertService> service) {
    if (service == nullptr) throw ArgumentNullException("service");
    advertService_ = std::move(service);
}

void DeviceServices::set_notifications(std::unique_ptr<NotificationCenter> center) {
    if (center == nullptr) throw ArgumentNullException("center");
    notifications_ = std::move(center);
}

void DeviceServices::set_push(std::unique_ptr<PushService> service) {
    if (service == nullptr) throw ArgumentNullException("service");
    push_ = std::move(service);
}

void DeviceServices::set_keyStore(std::unique_ptr<KeyStore> store) {
    if (store == nullptr) throw ArgumentNullException("store");
    keyStore_ = std::move(store);
}

// Works from info_, so a change counts once the caller has written it there. A changed inset is
// enough even when the size stays the same.
void DeviceServices::ReportScreenChange() {
    const ScreenSeen now{info_.screenWidth, info_.screenHeight, info_.safeArea()};
    const bool changed = screenSeen_ && (screenSeen_->width != now.width || screenSeen_->height != now.height ||
                                         screenSeen_->safeArea != now.safeArea);
    // Stored before the handlers run, so a change is raised once: going from 1280x720 to 1920x1080
    // calls them now, and the next call with the same values returns early.
    screenSeen_ = now;
    if (!changed) return;
    // One handler's error is logged and the others still hear of the change, as with every
    // other callback of the frame.
    for (const auto& handler : Device::screenChanged.GetInvocationList()) {
        try {
            handler.Invoke();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

}  // namespace Engine

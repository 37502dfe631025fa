/*
 * Sends resource and design events to the device's product analytics service, or only to the debug
 * log in the base sink. Init hands the start-up step to ConsentStart, which runs it at once or
 * when the consent setting is turned on. That step declares the lists kept in the item's settings
 * before it initialises the service, and each login result rewrites those lists for a later start.
 * Each event sent to the service checks the consent again.
 */
#include "services/analytics/product_analytics_platform.h"

#include <memory>

#include "app/db/db_item.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "core/debuggable_utils.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/lang/culture.h"
#include "engine/lang/format.h"
#include "engine/lang/number_text.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt::Analytics {

namespace {

// The texts of a JSON list of strings under `key`; other entries are skipped. None when the
// key holds no list.
std::optional<std::vector<std::string>> StringList(const Json::JsonObject& object, std::string_view key) {
    // No value means the key is missing or holds something else, while an empty list gives an
    // empty vector. The start-up step relies on the difference: it declares an empty list but
    // skips a missing one.
    const Engine::Any* value = object.Get(key);
    if (value == nullptr) return std::nullopt;
    Json::JsonListView list;
    if (!Json::JsonListView::TryFrom(*value, list)) return std::nullopt;
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Engine::Any entry = list.Get(i);
        // The text is copied because the view points into an entry that lives for this pass only.
        // A list of "gold", 5 and "gem" gives "gold" and "gem".
        if (std::optional<std::string_view> text = entry.TextView()) texts.emplace_back(*text);
    }
    return texts;
}

Engine::Any ToJsonList(const std::vector<std::string>& texts) {
    auto list = std::make_shared<Json::JsonList>();
    for (const std::string& text : texts) list->push_back(Engine::Any(text));
    return Engine::Any(list);
}

std::string InvariantText(float value) { return Engine::Any(value).ToString(); }

}  // namespace

// Each failed conversion leaves the switch by a break and ends at the shared warning. For example,
// true gives 1, the text "2.5" gives 2.5, and the text "abc" gives the warning and no value.
std::optional<float> DesignValueToFloat(const std::string& eventName, const Engine::Any& value) {
    switch (value.Kind()) {
        case Engine::AnyKind::Null:
            // An event without a value is normal, so it returns before the warning.
            return std::nullopt;
        case Engine::AnyKind::Bool:
            return value.As<bool>() ? 1.0f : 0.0f;
        case Engine::AnyKind::Int8:
        case Engine::AnyKind::UInt8:
        case Engine::AnyKind::Int16:
        case Engine::AnyKind::UInt16:
        case Engine::AnyKind::Int32:
        case Engine::AnyKind::UInt32:
        case Engine::AnyKind::Int64:
        case Engine::AnyKind::UInt64:
        case Engine::AnyKind::Float:
        case Engine::AnyKind::Double: {
            double number = 0;
            // Narrowing can lose digits: 16777217 becomes 16777216, as a float holds whole numbers
            // exactly only up to 2 to the power of 24.
            if (Json::JsonValuesUtils::ConvertToDouble(value, number)) return static_cast<float>(number);
            break;
        }
        case Engine::AnyKind::String: {
            double number = 0;
            // The invariant culture keeps the result independent of the device's language, so
            // "2.5" reads the same everywhere.
            if (Engine::Number::ParseInto(*value.TextView(), number, Engine::CultureInfo::InvariantCulture()) ==
                Engine::Number::ParseStatus::Ok)
                return static_cast<float>(number);
            break;
        }
        default:
            break;
    }
    Engine::Log::Warning(Engine::Format("Design value is not a number: {0}", eventName));
    return std::nullopt;
}

bool HasCurrency(const std::string& eventName, const GameCurrencyInfo* currency) {
    if (currency != nullptr) return true;
    Engine::Log::Warning(Engine::Format("Resource event without currency: {0}", eventName));
    return false;
}

void ConsentStart::Run(std::function<void()> step) {
    // Drops a wait left from an earlier call, so that one object never holds two subscriptions.
    Cancel();
    step_ = std::move(step);
    if (DataConsentUtils::granted()) {
        done_ = true;
        step_();
        return;
    }
    // Reached only without consent; the step stays in step_ until OnSettingChanged takes it.
    handler_ = SettingInfo::settingChanged.Add(this, &ConsentStart::OnSettingChanged);
}

// Can be called repeatedly, as the handler is emptied after removal. It leaves done_ and the
// stored step alone, so a cancelled wait does not count as done.
void ConsentStart::Cancel() {
    if (handler_) SettingInfo::settingChanged.Remove(handler_);
    handler_ = {};
}

void ConsentStart::OnSettingChanged(SettingInfo* setting) {
    // The event reports changes to other settings too, and also the consent being turned off;
    // neither may start the step.
    if (done_ || setting == nullptr || setting->name() != DataConsentUtils::kSettingName ||
        !DataConsentUtils::granted())
        return;
    // Marked done and unsubscribed before the step runs, so a setting changed by the step itself
    // cannot start it a second time.
    done_ = true;
    Cancel();
    // The step may destroy the owner of this object: nothing of it is touched afterwards.
    const std::function<void()> step = std::move(step_);
    step();
}

void ProductAnalyticsPlatform::SendSinkEvent(const std::string& eventName, const GameCurrencyInfo* currency,
                                             int32_t count, const std::string& contextItem) {
    // A sink event "shop" for 5 "gold" with context "hat" is logged as
    // addResourceEvent(Sink,gold,5,shop,hat). Without a currency the second field stays empty.
    DebuggableUtils::LogFormat(*this, "addResourceEvent({0},{1},{2},{3},{4})", std::string("Sink"),
                               currency != nullptr ? currency->name() : std::string(), count, eventName, contextItem);
}

void ProductAnalyticsPlatform::SendSourceEvent(const std::string& eventName, const GameCurrencyInfo* currency,
                                               int32_t count, const std::string& contextItem) {
    DebuggableUtils::LogFormat(*this, "addResourceEvent({0},{1},{2},{3},{4})", std::string("Source"),
                               currency != nullptr ? currency->name() : std::string(), count, eventName, contextItem);
}

void ProductAnalyticsPlatform::SendDesignEvent(const std::string& eventName, const Engine::Any& value) {
    // Uses the same conversion as the real sink, so the log shows the number the service would be
    // given, and the same warning for a value that is not a number.
    const std::optional<float> number = DesignValueToFloat(eventName, value);
    if (number) {
        DebuggableUtils::LogFormat(*this, "addDesignEventWithValue({0},{1})", eventName, InvariantText(*number));
    } else {
        DebuggableUtils::LogFormat(*this, "addDesignEvent({0})", eventName);
    }
}

void ProductAnalyticsPlatform::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProductAnalyticsPlatform>(module, "Corvel.Brolt.Analytics.ProductAnalyticsPlatform")
        .Base<AnalyticsPlatform>();
}

void ProductAnalyticsPlatformImplementation::Init() {
    // The step captures this sink, so a pending wait must not outlive it; OnDestroy cancels it.
    _consentStart.Run([this] { LoadSettingsAndInitialize(); });
}

void ProductAnalyticsPlatformImplementation::OnDestroy() {
    _consentStart.Cancel();
    ProductAnalyticsPlatform::OnDestroy();
}

void ProductAnalyticsPlatformImplementation::LoadSettingsAndInitialize() {
    Engine::Log::Warning(Engine::Format("Info: {0}", info() ? info()->name() : std::string()));
    Engine::ProductAnalyticsService* service = Engine::Device::productAnalytics();
    if (service == nullptr) return;
    const std::shared_ptr<Json::Hash> settings = info() ? DB::DBSettingsUtils::GetSettings(info().get()) : nullptr;
    if (settings) {
        // Each list replaces the matching one of the service's settings object, then is
        // declared; a missing object is worth one warning, not one per list.
        bool warned = false;
        // Asks the service for its settings object on each use. With both lists present and no
        // object, the first call warns and the second stays quiet, yet both lists are still
        // declared.
        const auto ownSettings = [&]() -> Engine::ProductAnalyticsService::Settings* {
            Engine::ProductAnalyticsService::Settings* own = service->settings();
            if (own == nullptr && !warned) {
                warned = true;
                Engine::Log::Warning("The product analytics service has no settings object");
            }
            return own;
        };
        if (std::optional<std::vector<std::string>> currencies = StringList(*settings, kCurrenciesKey)) {
            if (Engine::ProductAnalyticsService::Settings* own = ownSettings()) own->currencies = *currencies;
            service->DeclareCurrencies(*currencies);
        }
        if (std::optional<std::vector<std::string>> itemTypes = StringList(*settings, kResourceEventsKey)) {
            if (Engine::ProductAnalyticsService::Settings* own = ownSettings()) own->itemTypes = *itemTypes;
            service->DeclareItemTypes(*itemTypes);
        }
    }
    // Comes after the declarations, so the service has its lists when it starts. With no stored
    // settings, as before a first login, it starts without any.
    service->Initialize();
}

void ProductAnalyticsPlatformImplementation::OnEnable() {
    ProductAnalyticsPlatform::OnEnable();
    ServerProfile::loggedInResult.Add(this, &ProductAnalyticsPlatformImplementation::OnLoggedInResult);
}

void ProductAnalyticsPlatformImplementation::OnDisable() {
    ServerProfile::loggedInResult.Remove(this, &ProductAnalyticsPlatformImplementation::OnLoggedInResult);
    ProductAnalyticsPlatform::OnDisable();
}

// Prepares the lists that LoadSettingsAndInitialize reads at a later start. A sink without an item
// has nowhere to keep them.
void ProductAnalyticsPlatformImplementation::OnLoggedInResult(const Json::JsonObject& result) {
    if (!info()) return;
    std::vector<std::string> currencies = StringList(result, kCurrenciesKey).value_or(std::vector<std::string>{});
    // A missing key, an empty list and a list without texts all end here, and the names of all
    // configured currencies are used instead.
    if (currencies.empty()) {
        for (const Engine::Ref<GameCurrencyInfo>& currency : DB::DBList::GetItems<GameCurrencyInfo>()) {
            if (currency) currencies.push_back(currency->name());
        }
    }
    // Item types have no such fallback: a result without them stores an empty list, which replaces
    // the earlier one.
    const std::vector<std::string> itemTypes =
        StringList(result, kResourceEventsKey).value_or(std::vector<std::string>{});
    const std::shared_ptr<Json::Hash> settings = DB::DBSettingsUtils::GetSettings(info().get());
    if (!settings) return;
    // Stored for the next start only: the running service keeps the lists it started with.
    settings->SetValue(kCurrenciesKey, ToJsonList(currencies));
    settings->SetValue(kResourceEventsKey, ToJsonList(itemTypes));
    // Called once, after both values are set, so the two lists are updated together.
    DB::DBSettingsUtils::UpdateSettings(info().get(), true);
}

void ProductAnalyticsPlatformImplementation::SendResource(bool sink, const std::string& eventName,
                                                          const GameCurrencyInfo* currency, int32_t count,
                                                          const std::string& contextItem) {
    // The consent is checked first, so a dropped event gives no currency warning. HasCurrency also
    // guarantees that the name can be read below.
    if (!DataConsentUtils::granted() || !HasCurrency(eventName, currency)) return;
    Engine::ProductAnalyticsService* service = Engine::Device::productAnalytics();
    if (service == nullptr) return;
    service->ResourceEvent(sink ? Engine::ResourceFlow::Sink : Engine::ResourceFlow::Source, currency->name(), count,
                           eventName, contextItem);
}

void ProductAnalyticsPlatformImplementation::SendSinkEvent(const std::string& eventName,
                                                           const GameCurrencyInfo* currency, int32_t count,
                                                           const std::string& contextItem) {
    SendResource(true, eventName, currency, count, contextItem);
}

void ProductAnalyticsPlatformImplementation::SendSourceEvent(const std::string& eventName,
                                                             const GameCurrencyInfo* currency, int32_t count,
                                                             const std::string& contextItem) {
    SendResource(false, eventName, currency, count, contextItem);
}

void ProductAnalyticsPlatformImplementation::SendDesignEvent(const std::string& eventName, const Engine::Any& value) {
    if (!DataConsentUtils::granted()) return;
    Engine::ProductAnalyticsService* service = Engine::Device::productAnalytics();
    if (service == nullptr) return;
    // Zero is a value like any other and is sent as a number; only an absent or unreadable value
    // leads to the call without one.
    if (const std::optional<float> number = DesignValueToFloat(eventName, value)) {
        service->DesignEvent(eventName, *number);
    } else {
        service->DesignEvent(eventName);
    }
}

void ProductAnalyticsPlatformImplementation::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProductAnalyticsPlatformImplementation>(
        module, "Corvel.Brolt.Analytics.ProductAnalyticsPlatformImplementation")
        .Base<ProductAnalyticsPlatform>();
}

}  // namespace Corvel::Brolt::Analytics

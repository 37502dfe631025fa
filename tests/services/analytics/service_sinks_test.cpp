/*
 * Checks the sinks that pass events on to the device's analytics, attribution and offer services,
 * mostly by reading the event journal in which the local services record each call on a channel of
 * their own. The fixture lays out sink items with desktop implementations; a test then creates the
 * module, sets consent, runs logins or routes server events, and compares what a channel gained. A
 * login does more than identify the player: it stores the lists declared at the next start, starts
 * attribution and sets the custom dimension. The later tests cover the mirrored offer profile, the
 * push handler and the form the service keys must have. Managers, callbacks and keys are static
 * and are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/analytics_services.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/event_journal.h"
#include "engine/device/local_analytics_services.h"
#include "server/server_profile.h"
#include "server/server_profile_support.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/analytics_platform.h"
#include "services/analytics/data_consent_utils.h"
#include "services/analytics/product_analytics_platform.h"
#include "services/analytics/server_analytics_manager.h"
#include "services/offers/offer_service_analytics_platform.h"
#include "services/offers/offer_service_profile.h"
#include "services/service_keys.h"

namespace ServiceSinksTests {

namespace Analytics = Corvel::Brolt::Analytics;
namespace Offers = Corvel::Brolt::Offers;
using Engine::LogType;
using Texts = std::vector<std::string>;

// Together these count as well formed: 22 letters and digits for the first, ten digits for the
// second. The malformed cases further down each change one of the two, mostly by a single
// character.
constexpr const char* kDevKey = "Ab8On6Qx8Gc4Hk3Jq5Uq0V";
constexpr const char* kAppId = "1234567890";
constexpr const char* kInfo = "Corvel.Brolt.Analytics.AnalyticsPlatformInfo,Corvel.Brolt";

// Adds the module name to the type, so callers pass the type alone: Component("T") gives {"type":
// "T,Corvel.Brolt", "fields": {}}. `fields` is spliced in as raw text and must be a JSON object.
std::string Component(std::string_view type, std::string_view fields = "{}") {
    return R"({"type": ")" + std::string(type) + R"(,Corvel.Brolt", "fields": )" + std::string(fields) + "}";
}

// The desktop's sinks over a login: "ProductAnalytics" (the logging twin and the dimension,
// on the desktop the service sink and the dimension), "Attribution" (desktop only),
// "SocialAnalytics", "OfferService" (on the desktop the service sink with a duplicator of the
// product sink's resource sinks), and "Twin" (the logging twin alone, its log on). The
// currencies "Coins" and "Gems", the consent setting, valid service keys.
class ServiceSinksTest : public ServerTests::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // These three hold process-wide state. They are cleared before any item or module is made,
        // so no callback from an earlier test hears this one's settings or events.
        Analytics::AnalyticsManager::ResetState();
        Analytics::ServerAnalyticsManager::sentEventData.Clear();
        Corvel::Brolt::SettingInfo::settingChanged.Clear();
        // The attribution service needs well-formed keys at login, so they are in place from the
        // start; the test of malformed keys replaces them later.
        Corvel::Brolt::ServiceKeys::Set(kDevKey, kAppId);
        AddLoginItems();
        AddItem("Corvel.Brolt.SettingInfo,Corvel.Brolt", "DataConsent", R"({"_defaultValue": 0})");
        AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins");
        AddItem("Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Gems");
        const std::string dimension = Component("Corvel.Brolt.ProductAnalyticsDimension");
        // The same dimension component sits in both templates, so the dimension is handled
        // whichever of the two the device picks.
        AddSink("ProductAnalytics", Component("Corvel.Brolt.Analytics.ProductAnalyticsPlatform") + ", " + dimension);
        AddImplementation(
            "ProductAnalytics",
            Component("Corvel.Brolt.Analytics.ProductAnalyticsPlatformImplementation") + ", " + dimension);
        // An empty component list means no template of its own, so this item gets a sink only
        // through its desktop implementation.
        AddSink("Attribution", "");
        AddImplementation("Attribution", Component("Corvel.Brolt.Analytics.AttributionPlatformImplementation"));
        AddSink("SocialAnalytics", Component("Corvel.Brolt.Analytics.FacebookAnalyticsPlatform"));
        AddImplementation("SocialAnalytics",
                          Component("Corvel.Brolt.Analytics.FacebookAnalyticsPlatformImplementation"));
        AddSink("OfferService", Component("Corvel.Brolt.Analytics.OfferServiceAnalyticsPlatform"));
        // The duplicator shares the offer sink's template and lists just the product sink's
        // resource sinks. Events routed to the product sink therefore reach the offer service
        // without being addressed to it.
        AddImplementation("OfferService",
                          Component("Corvel.Brolt.Analytics.OfferServiceAnalyticsPlatformImplementation") + ", " +
                              Component("Corvel.Brolt.Analytics.AnalyticsEventDuplicator",
                                        R"({"events": [{"platformInfo": "Items/ProductAnalytics",
                                                        "eventType": "ResourceSink"}]})"));
        // There is no desktop implementation for "Twin", so its own template is used even here.
        // The log switch is on because the logging test reads the lines it writes.
        AddSink("Twin", Component("Corvel.Brolt.Analytics.ProductAnalyticsPlatform",
                                  R"({"_debugSettings": {"log": true, "warning": true, "error": true}})"));
    }
    void TearDown() override {
        Analytics::AnalyticsManager::ResetState();
        Analytics::ServerAnalyticsManager::sentEventData.Clear();
        Corvel::Brolt::SettingInfo::settingChanged.Clear();
        // Keys are static too; without this they would still be set for tests that run later in
        // the same process.
        Corvel::Brolt::ServiceKeys::Reset();
        LoginTest::TearDown();
    }

    // A sink item; `components` is its own template's list beside its item resource (empty:
    // no template).
    void AddSink(const std::string& name, const std::string& components) {
        AddItem(kInfo, name);
        if (!components.empty()) WriteTemplate(name, components);
    }
    // The desktop implementation "<name>Desktop" of a sink item, with its template.
    void AddImplementation(const std::string& name, const std::string& components) {
        const std::string owner = name + "Desktop";
        AddItem("Corvel.DB.App.ImplementationInfo,Corvel.Brolt", owner,
                R"({"target": {"itemName": ")" + name +
                    R"(", "itemGuid": ""}, "appPlatforms": {"platformSettings": [{"platformInfo": {"itemName": )"
                    R"("Desktop", "itemGuid": ""}, "runtime": true, "editor": false}]}})");
        WriteTemplate(owner, components);
    }
    // `components` goes in behind the DBResource entry and a comma, so it must not be empty;
    // AddSink checks that before calling.
    void WriteTemplate(const std::string& owner, const std::string& components) {
        Write("Items/" + owner + "@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": [)"
              R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                  owner + R"(", "itemGuid": ""}}}, )" + components + "]}]");
    }

    // A new analytics module (forgetting the last one) under the module root.
    Analytics::AnalyticsManager& CreateModule() {
        // The manager's static state is forgotten first, so a second call within a test acts as
        // the next start of the app, with the settings stored by earlier logins still in the
        // database. The counter keeps the module names apart: "Analytics1", "Analytics2" and so
        // on.
        Analytics::AnalyticsManager::ResetState();
        return AddModule("Analytics" + std::to_string(++modules_)).AddComponent<Analytics::AnalyticsManager>();
    }
    // Services that wait for consent start inside this call: tests read their journal rows
    // straight afterwards with no step between.
    void SetConsent(bool on) {
        Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>(Corvel::Brolt::DataConsentUtils::kSettingName)
            ->set_boolean(on);
    }
    // The reply has to be in place before the login runs, as it is what the scripted login answers
    // with.
    void Login(const std::string& reply) {
        loginReply = reply;
        RunLogin();
    }
    // Goes in by the same entry point as a server record, so finding the platform by name and
    // reading the event type from text are exercised too.
    static void Route(const std::string& record) {
        Analytics::ServerAnalyticsManager::ParseAndSendEvent(Corvel::Json::Hash::FromString(record));
    }
    // The journal's texts on a channel.
    static Texts Journal(std::string_view channel) {
        Texts texts;
        for (const Engine::EventJournal::Row& row : Engine::Device::eventJournal().Read(channel))
            texts.push_back(row.text);
        return texts;
    }
    // What the channel gained after its first `from` texts.
    static Texts Since(std::string_view channel, size_t from) {
        const Texts all = Journal(channel);
        // `from` is capped at the list's size, so a mark beyond the end gives an empty result and
        // not an invalid range.
        return Texts(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    // The cast is to a reference, so it throws std::bad_cast if the device holds another kind of
    // service, and the test fails there instead of reading through a null pointer.
    Engine::LocalProductAnalyticsService& Product() {
        return dynamic_cast<Engine::LocalProductAnalyticsService&>(*Engine::Device::productAnalytics());
    }
    std::shared_ptr<Corvel::Json::Hash> ProductSettings() {
        return Corvel::DB::DBSettingsUtils::GetSettings(
            Corvel::DB::DBList::GetItem(std::string("ProductAnalytics")).get());
    }
    // Copies a single entry into a fresh hash before printing it, so other settings stored on the
    // same item do not disturb the comparison. An absent key leaves the hash empty.
    static std::string ListText(const std::shared_ptr<Corvel::Json::Hash>& settings, const char* key) {
        Corvel::Json::Hash one;
        if (const Engine::Any* value = settings->Get(key)) one.SetValue(key, *value);
        return one.ToString();
    }

    // Counts the modules made within one test; it only serves to give them different names.
    int modules_ = 0;
};

// Follows one installation over several starts: first with nothing stored, then with the lists of
// a login, then with the service's settings object removed.
TEST_F(ServiceSinksTest, TheProductServiceStartsWithTheListsTheLastLoginStored) {
    Start();
    SetConsent(true);
    CreateModule();
    // First run: nothing stored, so nothing is declared before the start.
    EXPECT_EQ(Journal("productAnalytics"), Texts{R"({"op":"Initialize"})"});
    EXPECT_TRUE(player.log().Contains(LogType::Warning, "Info: ProductAnalytics"));

    Login(R"({"result": true, "id": "p1", "profileData": {},
              "analyticCurrencies": ["Coins"], "analyticResourceEvents": ["finishRide"]})");
    // Stored and committed, and the running service is not told (the dimension is).
    Corvel::DB::DBSettingsUtils::ReloadSettings(Corvel::DB::DBList::GetItem(std::string("ProductAnalytics")).get());
    EXPECT_EQ(ListText(ProductSettings(), "analyticCurrencies"), R"({"analyticCurrencies":["Coins"]})");
    EXPECT_EQ(ListText(ProductSettings(), "analyticResourceEvents"), R"({"analyticResourceEvents":["finishRide"]})");
    // The login adds a single row, a null dimension, because the reply has no "customDimension".
    // The currencies it brought cause no row until the service next starts.
    EXPECT_EQ(Journal("productAnalytics"),
              (Texts{R"({"op":"Initialize"})", R"({"op":"SetCustomDimension01","value":null})"}));

    // The next start declares both, each after replacing the service's own list.
    size_t rows = Journal("productAnalytics").size();
    CreateModule();
    // Both declarations have to stand before "Initialize": the lists are part of how the service
    // starts.
    EXPECT_EQ(Since("productAnalytics", rows),
              (Texts{R"({"op":"DeclareCurrencies","currencies":["Coins"]})",
                     R"({"op":"DeclareItemTypes","itemTypes":["finishRide"]})", R"({"op":"Initialize"})"}));
    ASSERT_NE(Product().settings(), nullptr);
    EXPECT_EQ(Product().settings()->currencies, Texts{"Coins"});
    EXPECT_EQ(Product().settings()->itemTypes, Texts{"finishRide"});

    // Without a settings object the lists are still declared, with one warning.
    Product().RemoveSettings();
    const size_t warnings = player.log().Count(LogType::Warning);
    rows = Journal("productAnalytics").size();
    CreateModule();
    EXPECT_EQ(Since("productAnalytics", rows),
              (Texts{R"({"op":"DeclareCurrencies","currencies":["Coins"]})",
                     R"({"op":"DeclareItemTypes","itemTypes":["finishRide"]})", R"({"op":"Initialize"})"}));
    EXPECT_EQ(player.log().Count(LogType::Warning), warnings + 2);  // "Info: …" and the missing object
    EXPECT_TRUE(player.log().Contains(LogType::Warning, "The product analytics service has no settings object"));

    // A login without the currencies stores every currency item's name, in registry order.
    Login(R"({"result": true, "id": "p1", "profileData": {}})");
    EXPECT_EQ(ListText(ProductSettings(), "analyticCurrencies"), R"({"analyticCurrencies":["Coins","Gems"]})");
    EXPECT_EQ(ListText(ProductSettings(), "analyticResourceEvents"), R"({"analyticResourceEvents":[]})");
}

// Each routed event goes to the product, attribution and social sinks by name; the offer
// sink hears the product sink's resource sinks through its duplicator.
TEST_F(ServiceSinksTest, RoutedEventsReachEachServiceAsItsOwnCallWithConsentOnly) {
    // Every record is sent three times, once per named sink, and one row of the table holds what
    // all the services gained from it together.
    Start();
    CreateModule();
    // `warnings` is the total over the three sends and any copy they cause, and it is expected
    // only with consent.
    struct Case {
        const char* record;  // without "platform"
        Texts product;
        Texts attribution;
        Texts offers;
        size_t warnings;
    };
    // Design values are read leniently: " 2.5 " is trimmed to 2.5 and true becomes 1.0. "abc" is
    // no number, so the event goes out without a value and one warning is logged. A currency
    // without an item stops the event, so "lost" leaves no row in any journal. Attribution hears
    // design events only, and without their value.
    const Case cases[] = {
        {R"("eventType": "ResourceSink", "eventName": "buyItem", "currency": "Coins", "count": 5,
            "contextItem": "Case")",
         {R"({"op":"ResourceEvent","flow":"Sink","currency":"Coins","amount":5,"itemType":"buyItem","itemId":"Case"})"},
         {},
         {R"({"op":"Consume","currency":"Coins","count":5,"item":"Case","amount":1,"place":"buyItem"})"},
         0},
        {R"("eventType": "ResourceSource", "eventName": "finishRide", "currency": "Gems", "count": 2)",
         {R"({"op":"ResourceEvent","flow":"Source","currency":"Gems","amount":2,"itemType":"finishRide","itemId":""})"},
         {},
         {},
         0},
        {R"("eventType": "Design", "eventName": "levelUp", "value": 2)",
         {R"({"op":"DesignEvent","name":"levelUp","value":2.0})"},
         {R"({"op":"SendEvent","name":"levelUp","values":{}})"},
         {},
         0},
        {R"("eventType": "Design", "eventName": "half", "value": " 2.5 ")",
         {R"({"op":"DesignEvent","name":"half","value":2.5})"},
         {R"({"op":"SendEvent","name":"half","values":{}})"},
         {},
         0},
        {R"("eventType": "Design", "eventName": "flag", "value": true)",
         {R"({"op":"DesignEvent","name":"flag","value":1.0})"},
         {R"({"op":"SendEvent","name":"flag","values":{}})"},
         {},
         0},
        {R"("eventType": "Design", "eventName": "bare")",
         {R"({"op":"DesignEvent","name":"bare"})"},
         {R"({"op":"SendEvent","name":"bare","values":{}})"},
         {},
         0},
        {R"("eventType": "Design", "eventName": "x", "value": "abc")",
         {R"({"op":"DesignEvent","name":"x"})"},
         {R"({"op":"SendEvent","name":"x","values":{}})"},
         {},
         1},
        {R"("eventType": "ResourceSink", "eventName": "lost", "currency": "Pebbles", "count": 1)", {}, {}, {}, 2},
    };
    // Without consent comes first, because the check after that round needs journals in which
    // nothing was ever started.
    for (const bool consent : {false, true}) {
        SetConsent(consent);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.record) + (consent ? " with consent" : " without consent"));
            // The marks are taken after SetConsent, so the rows that the services write when they
            // start are not counted against the first record.
            const size_t product = Journal("productAnalytics").size();
            const size_t attribution = Journal("attribution").size();
            const size_t offers = Journal("offers").size();
            const size_t warnings = player.log().Count(LogType::Warning);
            // `record` holds only the inner fields, so the braces and the platform are put around
            // it here. "SocialAnalytics" is included to show that it adds neither rows nor
            // warnings.
            for (const char* sink : {"ProductAnalytics", "Attribution", "SocialAnalytics"})
                Route(std::string(R"({"platform": ")") + sink + "\", " + c.record + "}");
            EXPECT_EQ(Since("productAnalytics", product), consent ? c.product : Texts{});
            EXPECT_EQ(Since("attribution", attribution), consent ? c.attribution : Texts{});
            EXPECT_EQ(Since("offers", offers), consent ? c.offers : Texts{});
            EXPECT_EQ(player.log().Count(LogType::Warning), warnings + (consent ? c.warnings : 0));
        }
        if (!consent) {
            // Nothing was started either.
            EXPECT_TRUE(Journal("productAnalytics").empty());
            EXPECT_TRUE(Journal("offers").empty());
        } else {
            EXPECT_TRUE(player.log().Contains(LogType::Warning, "Resource event without currency: lost"));
            EXPECT_TRUE(player.log().Contains(LogType::Warning, "Design value is not a number: x"));
        }
    }
}

// The twin writes a log line where the service sink would make a call, so the text of each line is
// compared and not a journal.
TEST_F(ServiceSinksTest, TheLoggingTwinWritesEachEventThroughItsGate) {
    Start();
    SetConsent(true);
    CreateModule();
    struct Case {
        const char* record;
        const char* line;
    };
    // Here an unknown currency does not stop the event: "Pebbles" leaves an empty place, as in
    // "addResourceEvent(Sink,,3,odd,)". The text "0.25" counts as a number and "2x" does not, so
    // the latter takes the form without a value.
    const Case cases[] = {
        {R"("eventType": "ResourceSink", "eventName": "buy", "currency": "Coins", "count": 5, "contextItem": "Case")",
         "addResourceEvent(Sink,Coins,5,buy,Case)"},
        {R"("eventType": "ResourceSource", "eventName": "win", "currency": "Gems", "count": 2)",
         "addResourceEvent(Source,Gems,2,win,)"},
        {R"("eventType": "ResourceSink", "eventName": "odd", "currency": "Pebbles", "count": 3)",
         "addResourceEvent(Sink,,3,odd,)"},
        {R"("eventType": "Design", "eventName": "name")", "addDesignEvent(name)"},
        {R"("eventType": "Design", "eventName": "name", "value": 2)", "addDesignEventWithValue(name,2)"},
        {R"("eventType": "Design", "eventName": "name", "value": "0.25")", "addDesignEventWithValue(name,0.25)"},
        {R"("eventType": "Design", "eventName": "name", "value": "2x")", "addDesignEvent(name)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = player.log().Count(LogType::Log);
        Route(std::string(R"({"platform": "Twin", )") + c.record + "}");
        EXPECT_TRUE(player.log().Contains(LogType::Log, c.line));
        // Exactly one more line, so an event is not logged twice and nothing else on its way
        // writes to the log.
        EXPECT_EQ(player.log().Count(LogType::Log), before + 1);
    }
    // The social sinks report nothing, and the twin told no service.
    for (const char* channel : {"productAnalytics", "attribution", "offers"})
        for (const std::string& text : Journal(channel)) EXPECT_EQ(text.find("name"), std::string::npos) << text;
}

TEST_F(ServiceSinksTest, EachLoginStartsTheAttributionServiceForItsPlayerWhenTheKeysAreWellFormed) {
    Start();
    SetConsent(true);
    CreateModule();
    Login(R"({"result": true, "id": "p1", "profileData": {}})");
    Login(R"({"result": true, "id": "p2", "profileData": {}})");
    // Each login adds the same three rows, and the player's id is set before "Start". The journal
    // shows the keys only as "***".
    EXPECT_EQ(Journal("attribution"), (Texts{R"({"op":"Initialize","developerKey":"***","appId":"***"})",
                                             R"({"op":"SetCustomerUserId","id":"p1"})", R"({"op":"Start"})",
                                             R"({"op":"Initialize","developerKey":"***","appId":"***"})",
                                             R"({"op":"SetCustomerUserId","id":"p2"})", R"({"op":"Start"})"}));

    struct Keys {
        const char* devKey;
        const char* appId;
    };
    const Keys malformed[] = {
        {"Ab8On6Qx8Gc4Hk3Jq5Uq0", kAppId},    // 21 letters and digits
        {"Ab8On6Qx8Gc4Hk3Jq5Uq0VW", kAppId},  // 23
        {"Ab3De6Gh9Jk2Mn5Pq8St-V", kAppId},   // not a letter or digit
        {kDevKey, "123456789"},
        {kDevKey, "12345678901"},
        {kDevKey, "12345678a0"},
        {"", ""},
    };
    for (const Keys& keys : malformed) {
        SCOPED_TRACE(std::string(keys.devKey) + " " + keys.appId);
        // The keys are replaced while the module is running, so they must be looked at on each
        // login and not only when the sink was made.
        Corvel::Brolt::ServiceKeys::Set(keys.devKey, keys.appId);
        const size_t rows = Journal("attribution").size();
        const int32_t warnings = Count(LogType::Warning, "Attribution keys not configured");
        Login(R"({"result": true, "id": "p3", "profileData": {}})");
        Login(R"({"result": true, "id": "p3", "profileData": {}})");
        EXPECT_EQ(Journal("attribution").size(), rows);
        // Two logins add one warning, so the second stays quiet. Each new pair of keys is warned
        // about again, so setting keys must also bring the warning back.
        EXPECT_EQ(Count(LogType::Warning, "Attribution keys not configured"), warnings + 1);
    }
    // No key, well formed or not, is in the log or the journal.
    for (const char* secret : {kDevKey, kAppId, "Ab8On6Qx8Gc4Hk3Jq5Uq0"}) {
        EXPECT_EQ(AllLogText().find(secret), std::string::npos) << secret;
        for (const char* channel : {"productAnalytics", "attribution", "offers"})
            for (const std::string& text : Journal(channel)) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

TEST_F(ServiceSinksTest, TheDimensionFollowsEachLoginResult) {
    Start();
    SetConsent(true);
    CreateModule();
    struct Case {
        const char* reply;
        const char* record;
    };
    // The order matters: "A" is set first, so the next row shows that an empty text clears it. An
    // absent value is treated in the same way.
    const Case cases[] = {
        {R"({"result": true, "id": "p1", "profileData": {}, "customDimension": "A"})",
         R"({"op":"SetCustomDimension01","value":"A"})"},
        {R"({"result": true, "id": "p1", "profileData": {}, "customDimension": ""})",
         R"({"op":"SetCustomDimension01","value":null})"},
        {R"({"result": true, "id": "p1", "profileData": {}})", R"({"op":"SetCustomDimension01","value":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const size_t rows = Journal("productAnalytics").size();
        Login(c.reply);
        // One row per login, even for the last case, where the value is null as it already was;
        // the dimension is sent again without comparing it to the previous one.
        EXPECT_EQ(Since("productAnalytics", rows), Texts{c.record});
    }
    SetConsent(false);
    const size_t rows = Journal("productAnalytics").size();
    Login(cases[0].reply);
    EXPECT_EQ(Journal("productAnalytics").size(), rows);
}

TEST_F(ServiceSinksTest, ConsentStartsTheProductAndOfferServicesOnceWhenFirstGiven) {
    Start();
    CreateModule();
    // This login runs without consent. It makes no service call, but its lists are stored all the
    // same, which the rows after SetConsent(true) rely on.
    Login(R"({"result": true, "id": "p1", "profileData": {}, "customDimension": "A"})");
    for (const char* channel : {"productAnalytics", "attribution", "offers"}) EXPECT_TRUE(Journal(channel).empty());
    SetConsent(true);
    // The lists the login stored are declared at this start.
    EXPECT_EQ(Journal("productAnalytics"),
              (Texts{R"({"op":"DeclareCurrencies","currencies":["Coins","Gems"]})",
                     R"({"op":"DeclareItemTypes","itemTypes":[]})", R"({"op":"Initialize"})"}));
    EXPECT_EQ(Journal("offers"), Texts{R"({"op":"Initialize","storeName":"GooglePlay"})"});
    // Consent is withdrawn and given again to show that the start happens once: the counts stay at
    // three rows and one row.
    SetConsent(false);
    SetConsent(true);
    EXPECT_EQ(Journal("productAnalytics").size(), 3u);
    EXPECT_EQ(Journal("offers").size(), 1u);
    const std::string sink =
        R"({"platform": "ProductAnalytics", "eventType": "ResourceSink", "eventName": "buy", "currency": "Coins"})";
    Route(sink);
    // A single routed event adds one row to each channel, the offer row coming from the
    // duplicator.
    EXPECT_EQ(Journal("productAnalytics").size(), 4u);
    EXPECT_EQ(Journal("offers").size(), 2u);
    // Withdrawn: the next ones stay, and what was sent stays sent.
    SetConsent(false);
    Route(sink);
    Login(R"({"result": true, "id": "p1", "profileData": {}, "customDimension": "A"})");
    EXPECT_EQ(Journal("productAnalytics").size(), 4u);
    EXPECT_EQ(Journal("offers").size(), 2u);
    // Attribution starts at a login with consent. Both logins in this test ran without it, so the
    // channel stays empty although consent was on in between.
    EXPECT_TRUE(Journal("attribution").empty());
}

// The offer modules beside the login: the sender (unless told otherwise), the mirror of
// "globalRating" as "rating", "countryCode" and the absent "clanId".
class OfferModulesTest : public ServiceSinksTest {
protected:
    // `withSender` decides whether changes can be sent at all; without the sender module the
    // manager writes the mirror to the log.
    Offers::OfferServiceProfileManager& AddOfferModules(bool withSender) {
        Start();
        if (withSender) AddModule("OfferServiceProfileSender").AddComponent<Offers::OfferServiceProfileSender>();
        auto& manager = AddModule("OfferServiceProfileManager").AddComponent<Offers::OfferServiceProfileManager>();
        // Each pair is the key in the player's profile and the name it is mirrored under. An empty
        // second part keeps the key, so "countryCode" stays "countryCode" while "globalRating"
        // becomes "rating".
        manager.profileKeys = {{"globalRating", "rating"}, {"countryCode", ""}, {"clanId", ""}};
        // The keys are assigned after the component was added, and one frame is run before any
        // login, so the manager is up with its keys when the first profile arrives.
        player.Step();
        return manager;
    }
    Engine::SceneNode& ModuleRoot() { return *root; }
    void LoginWith(const std::string& profileData) {
        Login(R"({"result": true, "id": "p1", "profileData": )" + profileData + "}");
    }
};

TEST_F(OfferModulesTest, TheMirrorSendsItsWholeSelfOnlyWhenAMirroredValueChanges) {
    AddOfferModules(true);
    SetConsent(true);
    struct Case {
        const char* profile;
        size_t sends;
        const char* mirror;  // the mirror after the change
    };
    // The rows build on each other: each profile is compared with the mirror the row before it
    // left. "other" is not a mirrored key, so changing it from 1 to 2 sends nothing.
    const Case cases[] = {
        {R"({"globalRating": 5, "countryCode": "FR", "other": 1})", 1, R"({"rating":5,"countryCode":"FR"})"},
        {R"({"globalRating": 5, "countryCode": "FR", "other": 2})", 0, R"({"rating":5,"countryCode":"FR"})"},
        {R"({"globalRating": 6, "countryCode": "FR"})", 1, R"({"rating":6,"countryCode":"FR"})"},
        // Same number, another type: a change.
        {R"({"globalRating": 6.5, "countryCode": "FR"})", 1, R"({"rating":6.5,"countryCode":"FR"})"},
        // Gone from the profile: null, a change; then it stays null.
        {R"({"globalRating": 6.5})", 1, R"({"rating":6.5,"countryCode":null})"},
        {R"({"globalRating": 6.5})", 0, R"({"rating":6.5,"countryCode":null})"},
    };
    // AddOfferModules has already returned this manager, but it can equally be found through the
    // module tree, as here.
    Offers::OfferServiceProfileManager& manager =
        *ModuleRoot().GetComponentInChildren<Offers::OfferServiceProfileManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const size_t rows = Journal("offers").size();
        LoginWith(c.profile);
        const Texts sent = Since("offers", rows);
        // Has to be an assertion, because sent[0] is read further down. Even when one value
        // changed, the row holds the complete mirror.
        ASSERT_EQ(sent.size(), c.sends);
        EXPECT_EQ(manager.profile().ToString(), c.mirror);
        if (c.sends == 1) {
            EXPECT_EQ(sent[0], std::string(R"({"op":"Profile","profile":)") + c.mirror + "}");
        }
    }
    // An integer and a double of the same value differ.
    const size_t rows = Journal("offers").size();
    LoginWith(R"({"globalRating": 7})");
    LoginWith(R"({"globalRating": 7.0})");
    EXPECT_EQ(Journal("offers").size(), rows + 2);
}

TEST_F(OfferModulesTest, WithoutConsentOrSenderTheMirrorIsKeptButNotSent) {
    Offers::OfferServiceProfileManager& manager = AddOfferModules(true);
    // The mirror takes the values over even though nothing may be sent. That is why the same
    // profile after consent is no change and is not sent late.
    LoginWith(R"({"globalRating": 5, "countryCode": "FR"})");
    EXPECT_TRUE(Journal("offers").empty());
    EXPECT_EQ(manager.profile().ToString(), R"({"rating":5,"countryCode":"FR"})");
    // Consent given later: the same values are no change.
    SetConsent(true);
    const size_t rows = Journal("offers").size();  // the offer sink's start, if any
    LoginWith(R"({"globalRating": 5, "countryCode": "FR"})");
    EXPECT_EQ(Journal("offers").size(), rows);
}

TEST_F(OfferModulesTest, WithoutASenderModuleTheMirrorIsLogged) {
    AddOfferModules(false);
    SetConsent(true);
    LoginWith(R"({"globalRating": 5})");
    EXPECT_TRUE(Journal("offers").empty());
    // Keys that never appeared in a profile are left out, not written as null, so the line holds
    // "rating" alone.
    EXPECT_TRUE(player.log().Contains(LogType::Log, R"(Offer service profile: {"rating":5})"));
}

TEST_F(OfferModulesTest, ThePushHandlerReportsOnlyWhenTheServiceWasThereAtItsEnabling) {
    Start();
    SetConsent(true);
    auto& offers = dynamic_cast<Engine::LocalOfferService&>(*Engine::Device::offers());
    Engine::SceneNode& listening = AddModule("Listening");
    listening.AddComponent<Offers::OfferServicePushHandler>();
    // Only the campaign id, the second argument, ends up in the journal row.
    offers.DeliverPush("o", "c1", "t", "m");
    EXPECT_EQ(Journal("offers"), Texts{R"({"op":"PushReacted","campaignId":"c1"})"});
    // Without consent no reaction is reported.
    SetConsent(false);
    // The handler is still listening at this point; it is the withdrawn consent alone that keeps
    // "c2" out of the journal.
    offers.DeliverPush("o", "c2", "t", "m");
    SetConsent(true);
    // Disabled, it no longer listens.
    listening.SetActive(false);
    offers.DeliverPush("o", "c3", "t", "m");
    // Still the single row for "c1", so neither "c2" nor "c3" was reported, and "c2" was not kept
    // until consent came back.
    EXPECT_EQ(Journal("offers").size(), 1u);

    Engine::DeviceServices& device = player.context().device();
    // The service is taken away before the next handler is enabled. `offers` refers to the removed
    // service, so it must not be used from here on, and the last push asks the device again.
    device.set_offers(nullptr);
    AddModule("Early").AddComponent<Offers::OfferServicePushHandler>();
    // The new service writes to the device's same journal, so a report of "c4" would raise the
    // count. The handler was enabled while there was no service, and it does not attach itself to
    // one that comes later.
    device.set_offers(std::make_unique<Engine::LocalOfferService>([&device] { return &device.eventJournal(); }));
    dynamic_cast<Engine::LocalOfferService&>(*Engine::Device::offers()).DeliverPush("o", "c4", "t", "m");
    EXPECT_EQ(Journal("offers").size(), 1u);
}

// Runs without the fixture, so nothing sets or resets the keys for it; the test ends by resetting
// them itself.
TEST(ServiceKeys, ComeFromTheEnvironmentAndCountOnlyWhenWellFormed) {
    struct Case {
        const char* devKey;
        const char* appId;
        bool configured;
    };
    // A null stands for a variable that is not set. "Ü" is a letter but not one from A to Z, and "
    // 234567890" has ten characters of which the first is a space, so neither is accepted and the
    // space is not trimmed away.
    const Case cases[] = {
        {kDevKey, kAppId, true},        {nullptr, kAppId, false},
        {kDevKey, nullptr, false},      {"Ab8On6Qx8Gc4Hk3Jq5Uq0Ü", kAppId, false},
        {kDevKey, " 234567890", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.devKey ? c.devKey : "none") + " " + (c.appId ? c.appId : "none"));
        // The reader is handed a lookup function, so the cases can supply their own values and the
        // process environment is left alone.
        Corvel::Brolt::ServiceKeys::ReadFromEnvironment([&](std::string_view name) -> std::optional<std::string> {
            const char* value = name == Corvel::Brolt::ServiceKeys::kAttributionDevKeyVariable  ? c.devKey
                                : name == Corvel::Brolt::ServiceKeys::kAttributionAppIdVariable ? c.appId
                                                                                                : nullptr;
            // A null must become an empty optional before the next line, because a std::string
            // cannot be built from a null pointer.
            if (value == nullptr) return std::nullopt;
            return std::string(value);
        });
        EXPECT_EQ(Corvel::Brolt::ServiceKeys::attributionConfigured(), c.configured);
    }
    Corvel::Brolt::ServiceKeys::Reset();
    EXPECT_FALSE(Corvel::Brolt::ServiceKeys::attributionConfigured());
}

}  // namespace ServiceSinksTests

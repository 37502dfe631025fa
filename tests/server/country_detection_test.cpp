/*
 * Runs the country detector against a local web server that plays the geolocation service, with
 * country items written to a folder of the test's own. A typical case writes its items, creates
 * the detector through Make, steps the player until done() and then compares the country, the
 * stored "CountryCode" preference, the log and the number of requests. The detector's instance and
 * the item list are static and outlive a single detector, so the fixture clears both before and
 * after its tests. The last test leaves the fixture and reads the shipped items instead.
 */
#include "server/country_detection.h"
#include "engine/core/log_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/device/device.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "server/country_info.h"
#include "server/web_fixture.h"

namespace WebTests {
namespace CountryDetectionTests {

using Corvel::Brolt::CountryDetection;
using Corvel::Brolt::CountryInfo;
using Corvel::DB::DBList;
using Engine::LogType;

constexpr const char* kCountry = "Corvel.Brolt.CountryInfo,Corvel.Brolt";

// Country items in a data tree of their own ("XX" only when asked), the geolocation root at
// the local server, and the server answering "FR" unless a case overrides it.
class CountryDetectionTest : public WebTest {
protected:
    CountryDetectionTest() { countryCode_ = "FR"; }

    void SetUp() override {
        WebTest::SetUp();
        CountryDetection::Reset();
        player_.context().resources().set_dataRoot(data_.path());
        // Dropped after the data root has changed, so that items found under an earlier root
        // cannot answer for this one.
        DBList::Clear();
        CountryDetection::SetGeolocationRoot(base_);
    }
    // Undoes the static state while the base fixture still stands, in the reverse order of SetUp.
    void TearDown() override {
        CountryDetection::Reset();
        DBList::Clear();
        WebTest::TearDown();
    }

    // Replaces the whole country list. Each code gets an item file plus an entry in the loader's
    // data, whose path leaves out the ".json": "FR" gives the name "FR", the path "Countries/FR"
    // and the guid "gFR". A code that is not passed has no item, which is how the tests get an
    // unknown country.
    void WriteCountries(const std::vector<std::string>& codes) {
        std::string items = "[";
        for (const std::string& code : codes) {
            data_.Write("Countries/" + code + ".json", std::string("[{\"type\": \"") + kCountry + "\", \"name\": \"" +
                                                           code + "\", \"fields\": {\"title\": \"Land " + code +
                                                           "\", \"continent\": \"Europe\"}}]");
            // The size is 1 only while the opening bracket stands alone, so the comma goes before
            // every entry but the first.
            if (items.size() > 1) items += ",";
            items += R"({"name": ")" + code + R"(", "path": "Countries/)" + code + R"(", "guid": "g)" + code + "\"}";
        }
        data_.Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
        data_.Write(
            "DBLoader@Data.json",
            R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt", "fields": {"items": )" + items + "]}}]");
        // The next search has to read the loader files just written, not a list built from earlier
        // ones.
        DBList::Clear();
    }

    // A detector made inactive, set up, then woken (Awake starts the lookup when asked).
    CountryDetection& Make(bool autoStart, bool saveCountryCode, float timeout = 8) {
        Engine::SceneNode& node = Engine::SceneNode::Create("CountryDetection");
        node.SetActive(false);
        CountryDetection& detection = node.AddComponent<CountryDetection>();
        detection.autoStart = autoStart;
        detection.saveCountryCode = saveCountryCode;
        detection.timeout = timeout;
        node.SetActive(true);
        return detection;
    }
    // The host's count is a running total, so a test with several lookups has to compare
    // differences.
    uint64_t Lookups() const { return host_->httpRequestsCount("/json.gp"); }

    TempFolder data_;
};

TEST_F(CountryDetectionTest, LocateTable) {
    HttpOverride failing;
    failing.status = 500;
    HttpOverride german;
    // A well-formed reply, but no "DE" item is written below, so the code leads nowhere.
    german.body = R"({"geoplugin_countryCode": "DE"})";
    HttpOverride noKey;
    noKey.body = R"({"geoplugin_city": "Paris"})";
    HttpOverride notAnObject;
    notAnObject.body = R"(["FR"])";
    HttpOverride errorKey;
    // The reply also carries a usable "FR"; expecting "XX" for it shows that the error key wins
    // over the code.
    errorKey.body = R"({"error": "quota", "geoplugin_countryCode": "FR"})";
    const struct {
        const char* name;
        std::optional<std::string> saved;
        // Without a value the server keeps its default "FR" answer.
        std::optional<HttpOverride> reply;
        // Requests of this row alone, not the running total.
        uint64_t lookups;
        std::string country;
    } cases[] = {
        {"saved country", "FR", std::nullopt, 0, "FR"},
        {"saved XX looks up", "XX", std::nullopt, 1, "FR"},
        {"saved code without an item looks up", "ZZ", std::nullopt, 1, "FR"},
        {"nothing saved", std::nullopt, std::nullopt, 1, "FR"},
        {"failed lookup", std::nullopt, failing, 1, "XX"},
        {"error key", std::nullopt, errorKey, 1, "XX"},
        {"code without an item", std::nullopt, german, 1, "XX"},
        {"no code in the reply", std::nullopt, noKey, 1, "XX"},
        {"reply not an object", std::nullopt, notAnObject, 1, "XX"},
    };
    WriteCountries({"XX", "FR"});
    uint64_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row ends with a stored code, which the next row would otherwise find as its saved
        // country.
        Engine::Preferences::DeleteAll();
        if (c.saved) Engine::Preferences::SetString("CountryCode", *c.saved);
        host_->ClearHttpOverrides();
        if (c.reply) Override("/json.gp", *c.reply);
        player_.log().Clear();
        CountryDetection::Reset();
        CountryDetection::SetGeolocationRoot(base_);
        CountryDetection& detection = Make(true, true);
        ASSERT_EQ(CountryDetection::instance(), &detection);
        ASSERT_TRUE(RunUntil([&] { return detection.done(); }));
        // The first three rows expect 0, 1 and 1 requests, so the running total goes 0, 1, 2 and
        // the difference gives each row's own share.
        EXPECT_EQ(Lookups() - before, c.lookups);
        before = Lookups();
        ASSERT_NE(detection.country(), nullptr);
        EXPECT_EQ(detection.country()->name(), c.country);
        // A failed lookup stores "XX" as well. Since a saved "XX" looks up again, as the second
        // row shows, a failure is not kept for good.
        EXPECT_EQ(Engine::Preferences::GetString("CountryCode"), c.country);
        EXPECT_EQ(Logged(LogType::Log).back(), "CountryDetection.Locate: " + c.country);
        // Removes the detector before the next row makes its own; the reference must not be used
        // after this.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&detection.sceneNode()));
    }
}

TEST_F(CountryDetectionTest, ALookupThatTimesOutGivesXX) {
    WriteCountries({"XX", "FR"});
    HttpOverride held;
    // The reply is kept back until it is released at the end, so only the timeout can finish the
    // lookup.
    held.hold = true;
    held.body = R"({"geoplugin_countryCode": "FR"})";
    Override("/json.gp", held);
    CountryDetection& detection = Make(true, false);
    EXPECT_EQ(detection.country()->name(), "XX");  // until the lookup ends
    // The request must have reached the server first, so that the steps below run out the time of
    // a lookup under way.
    ASSERT_TRUE(GameServerTest::WaitUntil([&] { return Lookups() == 1; }));
    // Make's default timeout is 8: after 7.9 the lookup is still open, and 0.2 more brings it to
    // 8.1 and ends it.
    player_.Step(7.9f);
    EXPECT_FALSE(detection.done());
    player_.Step(0.2f);
    EXPECT_TRUE(detection.done());
    EXPECT_EQ(detection.country()->name(), "XX");
    // The code is expected in the preference although Make was given false for saveCountryCode.
    EXPECT_EQ(Engine::Preferences::GetString("CountryCode"), "XX");
    EXPECT_EQ(Logged(LogType::Log).back(), "CountryDetection.Locate: XX");
    host_->ReleaseHeldHttpReplies("/json.gp");
}

TEST_F(CountryDetectionTest, WithoutTheXXItem) {
    WriteCountries({"FR"});
    HttpOverride failing;
    failing.status = 404;
    Override("/json.gp", failing);
    CountryDetection& detection = Make(false, false);
    EXPECT_EQ(detection.country(), nullptr);
    EXPECT_EQ(detection.SetCountry("ZZ"), nullptr);
    EXPECT_EQ(detection.SetCountry("FR")->name(), "FR");
    EXPECT_FALSE(detection.LoadSavedCountryCode());  // nothing saved
    Engine::Preferences::SetString("CountryCode", "ZZ");
    EXPECT_FALSE(detection.LoadSavedCountryCode());
    // The "FR" set above is gone: loading a saved code without an item does not keep the earlier
    // country.
    EXPECT_EQ(detection.country(), nullptr);
    // A failed lookup with no "XX" item leaves no country; nothing is stored or logged.
    Engine::Preferences::DeleteAll();
    // The detector was made with autoStart off, so the test starts the routine by hand.
    detection.StartRoutine(detection.C_Locate(false));
    ASSERT_TRUE(RunUntil([&] { return detection.done(); }));
    EXPECT_EQ(detection.country(), nullptr);
    EXPECT_FALSE(Engine::Preferences::HasKey("CountryCode"));
    EXPECT_FALSE(LogContains("CountryDetection.Locate"));
}

TEST_F(CountryDetectionTest, OneInstanceKeptAcrossLoads) {
    WriteCountries({"XX"});
    CountryDetection& first = Make(false, false);
    EXPECT_EQ(CountryDetection::instance(), &first);
    EXPECT_EQ(first.GetGeolocationRoot(), base_);
    Engine::Ref<Engine::SceneNode> second(&Engine::SceneNode::Create("Second"));
    second->AddComponent<CountryDetection>();
    player_.Step();
    EXPECT_EQ(CountryDetection::instance(), &first);
    // The reference turns false once its node is destroyed, so the extra detector takes its whole
    // node with it.
    EXPECT_FALSE(second);
    // The data's root is the fallback.
    CountryDetection::SetGeolocationRoot("");
    EXPECT_EQ(first.GetGeolocationRoot(), first.geolocationRoot);
}

// The game's own data: the unknown country and a few others, each with its flag.
TEST(CountryInfoData, ShippedCountriesHaveFlags) {
    Engine::TestPlayer player;
    // No fixture prepares this test, so the item types have to be registered before the list can
    // create them.
    Corvel::RegisterCorvelTypes();
    DBList::Clear();
    for (const char* code : {"XX", "FR", "DE", "IT", "ES"}) {
        SCOPED_TRACE(code);
        Engine::Ref<CountryInfo> country = DBList::GetItem<CountryInfo>(code);
        ASSERT_TRUE(country);
        EXPECT_FALSE(country->title.empty());
        Engine::Ref<Engine::Texture2D> flag = country->GetFlag();
        ASSERT_TRUE(flag);
        EXPECT_GT(flag->width(), 0);
    }
    DBList::Clear();
}

}  // namespace CountryDetectionTests
}  // namespace WebTests

// A racer unit's emotes: the per-race limit, the bubble's clearing, the events and their
// order, and the packs a racer's emotes come from.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/lang/hash.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "race/support/race_test_support.h"
#include "race/unit/ride_unit_smiles.h"
#include "server/profile_cosmetics.h"

namespace RideUnitSmilesTests {

using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideUnitSmiles;
using Corvel::Brolt::SmileInfo;
using Corvel::Brolt::SmilePackInfo;
using Corvel::Brolt::SmilesPackInfoUtils;
using Engine::LogType;

// Emotes are played on racer units to check what is counted, which events follow and when the
// bubble clears, and a last test covers how a racer's pack is chosen. SetUp writes two emotes and
// four packs with a hand-built loader list and then fetches the emotes, so the list must be
// complete before the lookup. Unit wires a racer, its unit and the emote component together; the
// tests call UseSmile on the result and advance frames where time matters. Some events are static
// and shared between units, so they are reset before and after each test.
class RideUnitSmilesTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // Handlers added to the static events refer to variables of the test that added them, so
        // none may carry over into the next test.
        RideUnitSmiles::ResetStatics();
        Corvel::Brolt::ProfileCosmeticsPick::Reset();
        std::string loader = "[";
        for (const char* name : {"Wave", "Grin"}) {
            WriteItem(std::string("Smiles/") + name, "Corvel.Brolt.SmileInfo,Corvel.Brolt", name);
            // The comma is left out for the first entry, when the text is still just the opening
            // bracket. The entries appended further down can start with a comma because the two
            // emotes are already in the list.
            loader += std::string(loader.size() > 1 ? "," : "") + R"({"name": ")" + name + R"(", "path": "Smiles/)" +
                      name + R"(", "guid": "g)" + name + R"("})";
        }
        // Three free packs out of index order, and a priced one.
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins");
        loader += R"(, {"name": "Coins", "path": "Items/Coins", "guid": "gcoins"})";
        // The paid pack shares index 1 with P1, so a choice that ignored prices would disturb the
        // order of the free ones.
        for (const auto& [name, index, price] : std::vector<std::tuple<std::string, int, int>>{
                 {"P2", 2, 0}, {"P0", 0, 0}, {"Paid", 1, 10}, {"P1", 1, 0}}) {
            // The price in the tuple merely decides between an empty list and a fixed one of 10
            // coins.
            const std::string prices =
                price > 0 ? R"([{"count": 10, "gameResource": "Items/Coins"}])" : std::string("[]");
            WriteItem("Packs/" + name, "Corvel.Brolt.SmilePackInfo,Corvel.Brolt", name,
                      R"({"index": )" + std::to_string(index) + R"(, "prices": )" + prices +
                          R"(, "smiles": ["Smiles/Wave", "Smiles/Grin"]})");
            loader += R"(, {"name": ")" + name + R"(", "path": "Packs/)" + name + R"(", "guid": "g)" + name + R"("})";
        }
        WriteLoader(loader + "]");
        wave = Corvel::DB::DBList::GetItem<SmileInfo>("Wave");
        grin = Corvel::DB::DBList::GetItem<SmileInfo>("Grin");
        ASSERT_TRUE(wave && grin);
    }
    void TearDown() override {
        // The handlers are dropped before the scene is torn down, so nothing raised during the
        // teardown can reach them.
        RideUnitSmiles::ResetStatics();
        Corvel::Brolt::ProfileCosmeticsPick::Reset();
        RaceTest::TearDown();
    }

    // A unit owned by a racer of `type`, with its emotes.
    RideUnitSmiles& Unit(RidePlayerType type) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Unit");
        // The node stays inactive while it is put together, so the components come to life with
        // the racer already attached.
        node.SetActive(false);
        Corvel::Brolt::RideUnit& unit = node.AddComponent<Corvel::Brolt::RideUnit>();
        auto racer = Player("r" + std::to_string(++units), type);
        unit.set_ridePlayer(racer);
        // Unit and racer refer to each other, and both directions have to be set by hand here.
        racer->set_unit(&unit);
        // The fixture keeps a share of each racer, so it lives on after this method returns.
        racers.push_back(racer);
        RideUnitSmiles& smiles = node.AddComponent<RideUnitSmiles>();
        node.SetActive(true);
        return smiles;
    }

    Engine::Ref<SmileInfo> wave, grin;
    std::vector<std::shared_ptr<RaceTests::TestRidePlayer>> racers;
    // Counts the racers made so far and gives them the ids r1, r2 and so on, starting anew in each
    // test.
    int32_t units = 0;
};

TEST_F(RideUnitSmilesTest, EmotesBeyondTheLimitAndMissingOnesAreRefusedWithoutEvents) {
    RideUnitSmiles& smiles = Unit(RidePlayerType::Bot);
    int32_t used = 0;
    int32_t announced = 0;
    smiles.smileUsed.Add([&](const Engine::Ref<SmileInfo>&) { ++used; });
    RideUnitSmiles::unitUsedSmile.Add([&](const Engine::Ref<RideUnitSmiles>&) { ++announced; });

    // No item (a peer's emote name that names none): refused, nothing counted.
    smiles.UseSmile({});
    EXPECT_EQ(Count(LogType::Warning, "No smile"), 1);
    EXPECT_EQ(smiles.currenUsages(), 0);
    EXPECT_FALSE(smiles.lastSmileUsage());

    // 15 is the limit for one race. The emotes alternate and the last one, at i = 14, is a wave.
    for (int32_t i = 0; i < 15; ++i) smiles.UseSmile(i % 2 == 0 ? wave : grin);
    EXPECT_EQ(used, 15);
    EXPECT_EQ(announced, 15);
    EXPECT_EQ(Count(LogType::Warning, "Not enough smiles"), 0);
    // The sixteenth is a grin, so if the refused emote had been stored, the last one used would no
    // longer be the wave.
    smiles.UseSmile(grin);
    EXPECT_EQ(Count(LogType::Warning, "Not enough smiles"), 1);
    EXPECT_EQ(smiles.currenUsages(), 15);
    EXPECT_EQ(used, 15);
    EXPECT_EQ(announced, 15);
    EXPECT_EQ(smiles.lastSmileUsage().get(), wave.get());
}

TEST_F(RideUnitSmilesTest, TheBubbleClearsClearTimeAfterTheLastEmoteOnce) {
    RideUnitSmiles& smiles = Unit(RidePlayerType::Bot);
    int32_t cleared = 0;
    RideUnitSmiles::unitClearSmile.Add([&](const Engine::Ref<RideUnitSmiles>& unit) {
        EXPECT_EQ(unit.get(), &smiles);
        ++cleared;
    });
    const float start = Engine::Time::time();
    smiles.UseSmile(wave);
    // The second emote comes before the first has cleared and moves the clearing back. Its own 5 s
    // end at 3 + 5 = 8 s, and the checks stand at 7.9 s and 8.1 s.
    player.Frames(150, 0.02f);  // 3 s
    smiles.UseSmile(grin);
    EXPECT_EQ(smiles.lastSmileUsage().get(), grin.get());
    player.Frames(245, 0.02f);  // 7.9 s: still the second one
    // Clearing on the first emote's schedule would already have happened at 5 s.
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(smiles.lastSmileUsage().get(), grin.get());
    player.Frames(10, 0.02f);  // 8.1 s
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(smiles.lastSmileUsage());
    // Clearing removes the emote but keeps the time it was used, still about 3 s after the start.
    EXPECT_NEAR(smiles.lastSmileUsageTime - start, 3.0f, 0.03f);
    // Another 6 s, longer than the clearing time, show that it does not fire again.
    player.Frames(300, 0.02f);
    EXPECT_EQ(cleared, 1);
}

TEST_F(RideUnitSmilesTest, OnlyTheLocalRacersEmoteIsTheLocalPlayersAndTheUnitsOwnEventComesFirst) {
    std::vector<std::string> seen;
    // This event carries no unit, so the one way to tell whose emote caused it is its place in the
    // recorded order.
    RideUnitSmiles::localPlayerUsedSmile.Add([&] { seen.push_back("local"); });
    RideUnitSmiles::unitUsedSmile.Add(
        [&](const Engine::Ref<RideUnitSmiles>& unit) { seen.push_back("unit " + unit->unit()->id()); });
    for (RidePlayerType type : {RidePlayerType::Bot, RidePlayerType::OtherPlayer, RidePlayerType::LocalPlayer}) {
        RideUnitSmiles& smiles = Unit(type);
        smiles.smileUsed.Add([&seen, &smiles](const Engine::Ref<SmileInfo>& item) {
            seen.push_back("used " + smiles.unit()->id() + " " + item->name());
        });
        smiles.UseSmile(wave);
    }
    // For the local racer the general "local" event comes first, then the unit's own event and
    // last the announcement to everyone. The bot and the other player produce no "local" entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"used r1 Wave", "unit r1", "used r2 Wave", "unit r2", "local",
                                              "used r3 Wave", "unit r3"}));
}

TEST_F(RideUnitSmilesTest, AHandlerThatDestroysTheUnitEndsTheEmote) {
    RideUnitSmiles& smiles = Unit(RidePlayerType::Bot);
    int32_t announced = 0;
    // The unit goes away in the middle of UseSmile, which must then stop without sending the
    // announcement that would follow.
    smiles.smileUsed.Add([&](const Engine::Ref<SmileInfo>&) { Engine::Object::DestroyImmediate(&smiles.sceneNode()); });
    RideUnitSmiles::unitUsedSmile.Add([&](const Engine::Ref<RideUnitSmiles>&) { ++announced; });
    smiles.UseSmile(wave);
    EXPECT_EQ(announced, 0);
    // 6 s pass, beyond the 5 s after which the bubble would clear, so a clearing left pending for
    // the destroyed unit would show up as an exception.
    player.Frames(300, 0.02f);
    EXPECT_EQ(player.log().Count(LogType::Exception), 0u);
}

TEST_F(RideUnitSmilesTest, PacksAreNamedOrPickedFromTheIdAmongTheFreeOnes) {
    std::vector<std::string> names;
    for (const auto& pack : SmilesPackInfoUtils::defaultPacks()) names.push_back(pack->name());
    // The free packs come sorted by index although they were written as P2, P0, P1. The paid one
    // is missing here but counts in the full list of four.
    EXPECT_EQ(names, (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_EQ(SmilesPackInfoUtils::packs().size(), 4u);
    ASSERT_EQ(SmilesPackInfoUtils::defaultPacks().front()->smiles.size(), 2u);
    EXPECT_EQ(SmilesPackInfoUtils::defaultPacks().front()->smiles[1].get(), grin.get());

    // The empty id hashes to 5381 + 5381 * 1566083941, wrapped.
    EXPECT_EQ(Engine::Hashing::String(""), static_cast<int32_t>(5381u + 5381u * 1566083941u));
    std::string negative;
    // Looks for an id with a negative hash, since the sign matters in the remainder below.
    for (int32_t i = 0; negative.empty(); ++i) {
        const std::string id = "bot" + std::to_string(i);
        if (Engine::Hashing::String(id) < 0) negative = id;
    }
    for (const std::string& id : {std::string(), negative, std::string("someone")}) {
        SCOPED_TRACE(id);
        // In C++ the remainder keeps the sign of the hash, so the absolute value is taken before
        // the pack is chosen: a remainder of -5 becomes 5, and 5 % 3 = 2 selects P2. Taking it
        // after the remainder also avoids the one integer whose absolute value does not fit. The 3
        // is the number of free packs.
        const int32_t expected = std::abs(Engine::Hashing::String(id) % 117) % 3;
        const Engine::Ref<SmilePackInfo> pack = SmilesPackInfoUtils::GetPackById(id);
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->name(), "P" + std::to_string(expected));
        // A missing or unknown name falls back to the id's default; a known one is taken.
        auto unknown = Corvel::Json::Hash::FromString(R"({"userSmiles": "Nope"})");
        EXPECT_EQ(SmilesPackInfoUtils::GetSmilesPackOrDefault(unknown, id).get(), pack.get());
        EXPECT_EQ(SmilesPackInfoUtils::GetSmilesPackOrDefault(nullptr, id).get(), pack.get());
        // A pack named outright is taken even if it has a price; being free matters just for the
        // fallback.
        auto named = Corvel::Json::Hash::FromString(R"({"userSmiles": "Paid"})");
        EXPECT_EQ(SmilesPackInfoUtils::GetSmilesPackOrDefault(named, id)->name(), "Paid");
    }
}

}  // namespace RideUnitSmilesTests

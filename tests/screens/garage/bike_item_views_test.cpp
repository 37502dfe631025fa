// The read-only bike and part views over the fixture data with the shipped stat item Speed:
// stat and perk rows against the current bike, part and bike values, the icon views' queueing
// and redraws, and the bike and rider model views.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/icons/bike_data_renderer.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/profile_bike.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/stat_data.h"
#include "bike/support/assembly_fixture.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resources.h"
#include "screens/garage/bike_item_views.h"
#include "server/profile_data.h"
#include "server/server_items.h"
#include "utility/reflection/corvel_types.h"

namespace GarageItemViewTests {

namespace Brolt = Corvel::Brolt;
using Corvel::Json::Hash;

// Views that count their redraws.
class CountingPartView : public Brolt::GUIItemViewBikePartData {
public:
    // Number of OnDataChanged calls since the last zeroing. A test sets it back to 0 after
    // SetItem, so whatever handing over the item caused is not mixed with the redraws of the
    // signal under test.
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        // The base handler still runs after the count goes up, so the counted view reacts to a
        // change just as its base class does.
        GUIItemViewBikePartData::OnDataChanged();
    }
};

class CountingPartIcon : public Brolt::GUIItemViewBikePartDataIcon {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewBikePartDataIcon::OnDataChanged();
    }
};

class CountingBikeIcon : public Brolt::GUIItemViewBikeDataIcon {
public:
    int32_t redraws = 0;

protected:
    void OnDataChanged() override {
        ++redraws;
        GUIItemViewBikeDataIcon::OnDataChanged();
    }
};

class GarageItemViewTest : public BikeTests::GameBikeTest {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        // The counting views are registered with their real base classes ahead of the base
        // fixture's SetUp, so the registry knows them before a test adds one as a component
        // through View.
        Engine::Reflect::Registry::RegisterLibrary("garage item view tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("GarageItemViewTests");
            Engine::ComponentClass<CountingPartView>(module, "GarageItemViewTests.CountingPartView")
                .Base<Brolt::GUIItemViewBikePartData>();
            Engine::ComponentClass<CountingPartIcon>(module, "GarageItemViewTests.CountingPartIcon")
                .Base<Brolt::GUIItemViewBikePartDataIcon>();
            Engine::ComponentClass<CountingBikeIcon>(module, "GarageItemViewTests.CountingBikeIcon")
                .Base<Brolt::GUIItemViewBikeDataIcon>();
        });
        GameBikeTest::SetUp();
        // These calls clear static state that would otherwise pass from one test to the next in
        // the same process: part records here, then the state of both icon renderers. The tests
        // reuse ids such as "E1", so leftovers could answer for the wrong part.
        Brolt::ServerItems::Reset();
        Brolt::BikePartRenderer::ResetState();
        Brolt::BikeDataRenderer::ResetState();
        // The scene node made here holds the component and the fixture keeps a plain pointer to
        // it, so nothing in the fixture deletes it.
        profileBike_ = &Engine::SceneNode::Create("ProfileBike").AddComponent<Brolt::ProfileBike>();
    }
    void TearDown() override {
        // The static state is cleared a second time while the base fixture is still up, so a test
        // from another fixture that runs next starts without these records and icon states.
        Brolt::BikePartRenderer::ResetState();
        Brolt::BikeDataRenderer::ResetState();
        Brolt::ServerItems::Reset();
        GameBikeTest::TearDown();
    }

    // A part record of the fixture type with the given "stats" and "perks" arrays.
    static std::string PartJson(const std::string& id, const std::string& type, const std::string& stats,
                                const std::string& perks = "[]") {
        // The type name is used twice: PartJson("E1", "Engine", ...) gives partType
        // "FixtureEngine" and part "FixtureEngineModel". The stats and perks texts are pasted in
        // unquoted, so they must be complete JSON arrays, "[]" for none. The level is fixed at 3,
        // which the part view test reads back.
        return R"({"id": ")" + id + R"(", "partType": "Fixture)" + type + R"(", "part": "Fixture)" + type +
               R"(Model", "style": "FixtureRed", "level": 3, "stats": )" + stats + R"(, "perks": )" + perks + "}";
    }
    // std::to_string writes six decimals, so Speed(10) becomes [{"stat": "Speed", "value":
    // 10.000000}]. The outer brackets are included, which lets the result go straight into
    // PartJson as the whole array.
    static std::string Speed(float value) { return R"([{"stat": "Speed", "value": )" + std::to_string(value) + "}]"; }
    static std::string Nitro(float value) {
        return R"([{"perk": "FixtureNitroPowerPerk", "value": )" + std::to_string(value) + "}]";
    }
    // The inventory `parts` (a JSON list body) and the bike riding the part ids in `bike`.
    void Login(const std::string& parts, const std::string& bike) {
        // Both arguments are bodies without their outer brackets: `parts` is wrapped in a list and
        // `bike` in an object. The inventory is loaded before the reload that refers to its parts
        // by id, so an id used in `bike` should also appear in `parts`.
        profileBike_->LoadLoginResult(*Hash::FromString(R"({"bikeParts": [)" + parts + "]}"));
        auto data = std::make_shared<Brolt::ServerProfileData>(
            Hash::FromString(R"({"currentBikeData": {)" + bike + "}}"), "player");
        Brolt::ProfileReloadData reload(data);
        reload.reset = true;
        profileBike_->Reload(reload);
    }
    template <typename T>
    T& View() {
        // A new node is made on each call, so a view from an earlier round of a loop is not reused
        // and its item cannot leak into the next case.
        return Engine::SceneNode::Create("View").AddComponent<T>();
    }

    Brolt::ProfileBike* profileBike_ = nullptr;
};

TEST_F(GarageItemViewTest, APartsStatAndPerkRowsCompareWithTheCurrentPartOfItsType) {
    // One comparison: `value` goes on the new part E2, `currentStats` on the mounted part E1.
    // `total` and `current` are the two numbers the rows should read, and exactly one of the three
    // flags is true in each row of the table.
    struct Case {
        const char* name;
        std::string currentStats;
        float value;
        float total, current;
        bool better, worse, equal;
    };
    // A stat missing from the current part counts as 0 and the comparison keeps the sign: 10
    // against nothing is better, while -2 against nothing is worse because -2 < 0.
    const Case cases[] = {
        {"higher", Speed(10), 12, 12, 10, true, false, false},
        {"lower", Speed(15), 12, 12, 15, false, true, false},
        {"equal", Speed(10), 10, 10, 10, false, false, true},
        {"the current part lacks the stat", "[]", 10, 10, 0, true, false, false},
        {"a negative value against a missing stat", "[]", -2, -2, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round logs in with the ids E1 and E2 again but with other values, so the records of
        // the previous round have to go first.
        Brolt::ServerItems::Reset();
        // The current part's perk mirrors its stat, so both rows compare alike.
        const std::string currentPerks = c.currentStats == "[]" ? "[]" : Nitro(c.current);
        // E1 is mounted on the bike, while E2 of the same type is just owned. The rows are given
        // E2's entries and have to find E1 through the bike.
        Login(PartJson("E1", "Engine", c.currentStats, currentPerks) + "," +
                  PartJson("E2", "Engine", Speed(c.value), Nitro(c.value)),
              R"("FixtureEngine": "E1")");
        const auto part = profileBike_->GetPart("E2");
        ASSERT_TRUE(part);
        // Asserted rather than expected, because stats[0] and perks[0] are read below and an empty
        // list would be indexed out of range.
        ASSERT_EQ(part->stats.size(), 1u) << "Speed is a shipped stat item";
        ASSERT_EQ(part->perks.size(), 1u);

        auto& stat = View<Brolt::GUIItemViewBikePartStatData>();
        // The row receives a single stat entry and no part. The part, its type and the counterpart
        // on the bike are all reached from that entry, which the next three checks confirm by
        // pointer.
        stat.SetItem(Engine::Any(part->stats[0]));
        EXPECT_EQ(stat.bikePartData(), part);
        EXPECT_EQ(stat.currentBikePartData(), profileBike_->GetPart("E1"));
        EXPECT_EQ(stat.partType(), part->partType);
        EXPECT_FLOAT_EQ(stat.bikePartTotalValue(), c.total);
        EXPECT_FLOAT_EQ(stat.currentBikePartValue(), c.current);
        EXPECT_EQ(stat.isBetterThenCurrent(), c.better);
        EXPECT_EQ(stat.isWorseThenCurrent(), c.worse);
        EXPECT_EQ(stat.isEqualToCurrent(), c.equal);

        // The perk row goes through the same numbers as the stat row, since E2 carries the value
        // in both lists and E1 mirrors its stat in a perk.
        auto& perk = View<Brolt::GUIItemViewBikePartPerkData>();
        perk.SetItem(Engine::Any(part->perks[0]));
        EXPECT_FLOAT_EQ(perk.bikePartTotalValue(), c.total);
        EXPECT_FLOAT_EQ(perk.currentBikePartValue(), c.current);
        EXPECT_EQ(perk.isBetterThenCurrent(), c.better);
        EXPECT_EQ(perk.isWorseThenCurrent(), c.worse);
        EXPECT_EQ(perk.isEqualToCurrent(), c.equal);
    }

    // A part of a type the current bike lacks (a reward's copy, say): the sum compared is 0.
    Brolt::ServerItems::Reset();
    Login(PartJson("E1", "Engine", Speed(10)), R"("FixtureEngine": "E1")");
    // The bike logged in above has an engine and no fork, so there is no current part to compare
    // with. The fork's own Speed of 4 is then measured against 0 and counts as better.
    const auto fork = Part("Fork");
    // The entry is built with the fork as its part because the row gets nothing else from which to
    // find the type it should look up on the bike.
    fork->stats = {std::make_shared<Brolt::BikePartStatData>(
        fork, std::make_shared<Brolt::StatData>(Corvel::DB::DBList::GetItem<Brolt::StatInfo>("Speed", true), 4))};
    auto& stat = View<Brolt::GUIItemViewBikePartStatData>();
    stat.SetItem(Engine::Any(fork->stats.at(0)));
    EXPECT_EQ(stat.currentBikePartData(), nullptr);
    EXPECT_FLOAT_EQ(stat.bikePartTotalValue(), 4);
    EXPECT_FLOAT_EQ(stat.currentBikePartValue(), 0);
    EXPECT_TRUE(stat.isBetterThenCurrent());
}

TEST_F(GarageItemViewTest, StatAndPerkValuesCountZeroAsPositive) {
    const auto speed = Corvel::DB::DBList::GetItem<Brolt::StatInfo>("Speed", true);
    const auto nitro = Corvel::DB::DBList::GetItem<Brolt::PerkInfo>("FixtureNitroPowerPerk", true);
    ASSERT_TRUE(speed && nitro);
    struct Case {
        float value;
        bool positive;
    };
    // The values sit around the boundary: 0 itself must read as positive, and -0.5 shows that a
    // small negative fraction is not rounded up to 0 before the sign is tested.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{-0.5f, false}}) {
        SCOPED_TRACE(c.value);
        auto& statView = View<Brolt::GUIItemViewStatData>();
        statView.SetItem(Engine::Any(std::make_shared<Brolt::StatData>(speed, c.value)));
        EXPECT_EQ(statView.statInfo(), speed);
        EXPECT_FLOAT_EQ(statView.statValue(), c.value);

        auto& perkView = View<Brolt::GUIItemViewPerkData>();
        perkView.SetItem(Engine::Any(std::make_shared<Brolt::PerkData>(nitro, c.value)));
        EXPECT_EQ(perkView.perkInfo(), nitro);
        EXPECT_FLOAT_EQ(perkView.perkValue(), c.value);
        EXPECT_EQ(perkView.positive(), c.positive);

        auto& any = View<Brolt::GUIItemViewIStatData>();
        // The pointer is converted to the IStatData interface before it is wrapped, so the Any is
        // built from the interface pointer and not from a PerkData one. The view then has to
        // answer for a perk without being told its concrete type.
        any.SetItem(Engine::Any(std::shared_ptr<Brolt::IStatData>(std::make_shared<Brolt::PerkData>(nitro, c.value))));
        // The view returns the item as its DBItem base, so the perk is wrapped in a Ref of that
        // type to make the two sides comparable. It is still the same object.
        EXPECT_EQ(any.statInfo(), Engine::Ref<Corvel::DB::DBItem>(nitro.get()));
        EXPECT_FLOAT_EQ(any.statValue(), c.value);
        EXPECT_EQ(any.positive(), c.positive);
    }
    // Without an item every value reads empty.
    auto& empty = View<Brolt::GUIItemViewIStatData>();
    EXPECT_FALSE(empty.statInfo());
    EXPECT_FLOAT_EQ(empty.statValue(), 0);
}

TEST_F(GarageItemViewTest, PartAndBikeViewsShowTheirRecordsAndAPartRedrawsForItselfOnly) {
    // The numbers feed the bike totals further down: Speed is 10 on the engine and 6 + 8 on the
    // fork, 24 in all. The fork names the same stat twice on purpose and has no perks, so the
    // bike's single perk comes from the engine.
    Login(PartJson("E1", "Engine", Speed(10), Nitro(5)) + "," +
              PartJson("F1", "Fork", R"([{"stat": "Speed", "value": 6}, {"stat": "Speed", "value": 8}])"),
          R"("FixtureEngine": "E1", "FixtureFork": "F1")");
    const auto engine = profileBike_->GetPart("E1");
    const auto fork = profileBike_->GetPart("F1");
    ASSERT_TRUE(engine && fork);

    auto& view = View<CountingPartView>();
    view.SetItem(Engine::Any(fork));
    EXPECT_EQ(view.id(), "F1");
    EXPECT_EQ(view.partType(), fork->partType);
    EXPECT_EQ(view.partInfo(), fork->partInfo);
    EXPECT_EQ(view.currentLevel(), 3);
    EXPECT_TRUE(view.hasStats());
    EXPECT_FALSE(view.hasPerks());
    // The part view hands out the inner stat records one for one and in order. The two Speed
    // entries stay separate here, whereas the bike view below merges them by stat item.
    const auto simple = view.simpleStats();
    ASSERT_EQ(simple.size(), 2u);
    EXPECT_EQ(simple[0], fork->stats[0]->statData);
    EXPECT_EQ(simple[1], fork->stats[1]->statData);
    EXPECT_FALSE(view.rarityColorInfo()) << "a part without rarity";
    view.redraws = 0;
    // The foreign part changes first, while the count is still 0, so a view that listened to every
    // part would be caught before its own part raises the count to 1.
    engine->MarkAsChanged();
    EXPECT_EQ(view.redraws, 0) << "another part";
    fork->MarkAsChanged();
    EXPECT_EQ(view.redraws, 1);

    auto& bike = View<Brolt::GUIItemViewBikeData>();
    bike.SetItem(Engine::Any(profileBike_->currentBikeData));
    EXPECT_EQ(bike.parts(), profileBike_->currentBikeData->parts);
    // Three Speed entries on two parts collapse into one entry holding their sum, 10 + 6 + 8 = 24.
    ASSERT_EQ(bike.stats().size(), 1u) << "one entry per stat item";
    EXPECT_FLOAT_EQ(bike.stats()[0]->value, 24);
    ASSERT_EQ(bike.perks().size(), 1u);
    // Speed weighs 1 in the power: 24 over two parts.
    EXPECT_EQ(bike.bikePower(), 12);
    // A view that was given no item has to cope with the missing bike: power reads 0 and the part
    // list is empty.
    auto& none = View<Brolt::GUIItemViewBikeData>();
    EXPECT_EQ(none.bikePower(), 0);
    EXPECT_TRUE(none.parts().empty());
}

TEST_F(GarageItemViewTest, IconViewsQueueOnlyWhenAskedAndRedrawForTheirOwnKey) {
    // No renderer in the scene: every attempt to queue an icon warns, which shows when one is made.
    const auto part = Part("Engine");
    const auto other = Part("Fork");
    // The log keeps growing over the whole test, so the number is a running total. The checks
    // below therefore compare it with the value taken at the start of the round.
    const auto attempts = [this] { return Count(Engine::LogType::Warning, "No instance of type BikePartRenderer"); };
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual loading" : "loading on read");
        // Both rounds use the same part and so the same icon key. Without the reset, state left by
        // the first round could change how often the second one tries to queue.
        Brolt::BikePartRenderer::ResetState();
        const int32_t before = attempts();
        auto& icon = View<CountingPartIcon>();
        icon.manualLoading = manual;
        icon.SetItem(Engine::Any(part));
        EXPECT_FALSE(icon.icon());
        EXPECT_FALSE(icon.hasIcon());
        // Setting the item and reading icon() and hasIcon() add up to one attempt when loading on
        // read, and to none in manual mode. CheckIcon then adds one more in either mode, giving 2
        // and 1.
        EXPECT_EQ(attempts() - before, manual ? 0 : 1);
        icon.CheckIcon();
        EXPECT_EQ(attempts() - before, manual ? 1 : 2);

        icon.redraws = 0;
        // The signal is static and is raised by hand, so the redraw can be tested without any
        // rendering. The key of the other part comes first and must leave the count at 0.
        Brolt::BikePartRenderer::updated.Invoke(Brolt::BikePartRenderer::GetIconKey(*other));
        EXPECT_EQ(icon.redraws, 0) << "another part's key";
        Brolt::BikePartRenderer::updated.Invoke(Brolt::BikePartRenderer::GetIconKey(*part));
        EXPECT_EQ(icon.redraws, 1);
    }

    auto bike = std::make_shared<Brolt::BikeData>(FullBike());
    auto otherBike = std::make_shared<Brolt::BikeData>(FullBike("FixturePlain"));
    // A guard for the checks below: if both bikes had the same key, the signal for the other bike
    // would rightly redraw this view and the test would prove nothing.
    ASSERT_NE(Brolt::BikeDataRenderer::GetIconKey(*bike), Brolt::BikeDataRenderer::GetIconKey(*otherBike));
    auto& bikeIcon = View<CountingBikeIcon>();
    bikeIcon.manualLoading = true;
    bikeIcon.SetItem(Engine::Any(bike));
    EXPECT_FALSE(bikeIcon.icon());
    EXPECT_FALSE(bikeIcon.hasIcon());
    bikeIcon.redraws = 0;
    Brolt::BikeDataRenderer::updated.Invoke(Brolt::BikeDataRenderer::GetIconKey(*otherBike));
    EXPECT_EQ(bikeIcon.redraws, 0);
    Brolt::BikeDataRenderer::updated.Invoke(Brolt::BikeDataRenderer::GetIconKey(*bike));
    EXPECT_EQ(bikeIcon.redraws, 1);
}

TEST_F(GarageItemViewTest, TheBikeModelViewRebuildsOnlyForAnotherBike) {
    auto& view = View<Brolt::GUIItemViewBikeDataModel>();
    Engine::SceneNode& point = Engine::SceneNode::Create("Point");
    // Layer, position and scale are all set to unusual values, so that a model which ignores the
    // point or takes over its scale cannot pass by accident.
    point.set_layer(9);
    point.transform().set_position({3, 0, 0});
    point.transform().set_localScale({2, 2, 2});
    view.point = Engine::Ref<Engine::Transform>(&point.transform());
    view.template_ = Engine::Resources::Load<Engine::SceneNode>(kBikePath);
    ASSERT_TRUE(view.template_);
    EXPECT_TRUE(view.sourceEnabled()) << "a source at all times";

    const auto first = std::make_shared<Brolt::BikeData>(FullBike());
    view.SetItem(Engine::Any(first));
    view.CheckModel();
    // Held as a Ref so that the test can later ask whether the node still exists: the Ref reads as
    // empty once the old model has been destroyed.
    const Engine::Ref<Engine::SceneNode> model = view.currentModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(view.currentData(), first);
    EXPECT_EQ(model->transform().parent(), &point.transform());
    // The model keeps a local scale of 1 under the point, so the point's factor of 2 still applies
    // to it through the parent.
    EXPECT_EQ(model->transform().localScale(), Engine::Vector3::one);
    for (Engine::Transform* node : model->GetComponentsInChildren<Engine::Transform>(true))
        EXPECT_EQ(node->sceneNode().layer(), 9) << node->sceneNode().name();
    EXPECT_EQ(model->GetComponentsInChildren<Brolt::BikePartModel>(true).size(), 8u) << "built from the parts";

    view.CheckModel();
    EXPECT_EQ(view.currentModel(), model) << "the same bike: nothing new";

    // Another record with another style, so the view has to replace the model and not just keep
    // the one it has.
    view.SetItem(Engine::Any(std::make_shared<Brolt::BikeData>(FullBike("FixturePlain"))));
    view.CheckModel();
    ASSERT_TRUE(view.currentModel());
    EXPECT_NE(view.currentModel(), model);
    // The replaced node is not gone at once; a frame has to pass before the old Ref reads as
    // empty.
    player.Frames(1);
    EXPECT_FALSE(model) << "the old model is gone after the frame";

    // Clearing the item alone is followed by CheckModel, as with every change of item in this
    // test; after both, the model and its data are gone.
    view.ClearItem();
    view.CheckModel();
    EXPECT_FALSE(view.currentModel());
    EXPECT_EQ(view.currentData(), nullptr);

    // A template without a constructor builds nothing.
    view.template_ = Engine::Ref<Engine::SceneNode>(&point);
    view.SetItem(Engine::Any(first));
    // The item was cleared above, so `first` counts as a new bike again and a build is really
    // attempted. It stops at the plain node "Point", whose name appears in the error.
    view.CheckModel();
    EXPECT_FALSE(view.currentModel());
    EXPECT_EQ(Count(Engine::LogType::Error, "No bike constructor in Point"), 1);
}

// The shipped rider item's "Customization" template dressed in the look under the point, at
// its origin; a look whose suit names no rider item builds nothing and says so.
TEST_F(GarageItemViewTest, ARiderLookIsBuiltFromItsRidersCustomizationTemplate) {
    const auto suit = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit", true);
    ASSERT_TRUE(suit && suit->rider);
    struct Case {
        const char* name;
        bool withRider;
        const char* error;  // empty when a model is built
    };
    const Case cases[] = {{"the shipped rider", true, ""}, {"no rider item", false, "No customization rider for none"}};
    // The suit is a shared database item that the loop edits, so its rider is remembered here to
    // be put back in each round.
    const Engine::Ref<Brolt::RiderInfo> rider = suit->rider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suit->rider = c.withRider ? rider : Engine::Ref<Brolt::RiderInfo>();
        auto& view = View<Brolt::GUIItemViewRiderDataModel>();
        Engine::SceneNode& point = Engine::SceneNode::Create("Point");
        // The point is moved off its parent's origin so that the near-zero local position checked
        // below shows the model following the point.
        point.transform().set_localPosition({1, 2, 3});
        view.point = Engine::Ref<Engine::Transform>(&point.transform());
        const auto look = std::make_shared<Brolt::RiderData>(suit);
        view.SetItem(Engine::Any(look));
        view.CheckModel();
        // Restored before the first assertion of the round, since a failing ASSERT leaves the test
        // at once and would hand the changed suit to later tests.
        suit->rider = rider;
        // The table marks success with an empty text, whose first character is the terminator. The
        // failing case ends its round here because there is no model to inspect.
        if (c.error[0] != '\0') {
            EXPECT_FALSE(view.currentModel());
            EXPECT_EQ(Count(Engine::LogType::Error, c.error), 1);
            continue;
        }
        ASSERT_TRUE(view.currentModel());
        EXPECT_EQ(view.currentData(), look);
        const Engine::Transform& model = view.currentModel()->transform();
        EXPECT_EQ(model.parent(), &point.transform());
        EXPECT_LT(model.localPosition().magnitude(), 1e-5f);
        const auto* shown = view.currentModel()->GetComponent<Brolt::Rider>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->data(), look);
        EXPECT_EQ(Count(Engine::LogType::Error, "No customization rider for PlaceholderRider"), 0);
    }
}

}  // namespace GarageItemViewTests

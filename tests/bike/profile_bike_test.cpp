/*
 * Exercises how a ProfileBike turns login results, change sets and profile records into owned
 * parts, a profile bike and an editable current bike, and how it remembers which parts are still
 * new. Most tests go through Login(), which stores the parts and runs a reset reload, and then
 * Reload(), which applies changes on top of the same profile_ hash. Ids of unviewed parts live in
 * the settings of the BikeModule item, where NewParts() reads them. The last test checks how owned
 * blueprint counts turn into progress and a yes or no answer.
 */
#include "bike/profile_bike.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/db/db_resources.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike_blueprints.h"
#include "bike/support/bike_fixture.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "server/server_items.h"

namespace ProfileBikeTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// Gives the module its own preference file and a BikeModule item to keep settings under. Calls of
// BikePartData::updated are recorded in updates_ by part id, with "none" standing for a null part.
class ProfileBikeTest : public BikeTests::BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        Corvel::Private::Registry::ResetState();
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
        Item("Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
        Item("Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "BikeModule");
        Load();
        Engine::SceneNode& node = Engine::SceneNode::Create("ProfileBike");
        // Ties the node to the item whose settings hold the new part ids. It is added before
        // ProfileBike, so the link is already there when that component is created.
        node.AddComponent<Corvel::DB::DBResource>().set_item(Get<Corvel::DB::DBItem>("BikeModule").get());
        bike_ = &node.AddComponent<ProfileBike>();
        // A static event with a handler that captures this, so TearDown() has to remove it.
        updated_ = BikePartData::updated.Add(
            [this](const std::shared_ptr<BikePartData>& part) { updates_.push_back(part ? part->id() : "none"); });
    }
    void TearDown() override {
        BikePartData::updated.Remove(updated_);
        Corvel::Private::Registry::ResetState();
        BikeTest::TearDown();
    }

    const Corvel::DB::IDBItem* ModuleItem() { return Get<Corvel::DB::DBItem>("BikeModule").get(); }
    // Returns the stored list as JSON text. "none" means the settings or the key are absent, which
    // differs from {"newParts":[]}, a list that was written and is now empty.
    std::string NewParts() {
        const auto settings = Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem());
        const Engine::Any* list = settings ? settings->Get("newParts") : nullptr;
        if (list == nullptr) return "none";
        auto probe = std::make_shared<Hash>();
        probe->SetValue("newParts", *list);
        return probe->ToString();
    }

    // Takes the parts as comma-separated JSON objects, as Owned() builds them. The parts are
    // loaded before the reload, which needs them to resolve the ids in the profile.
    void Login(const std::string& parts, const std::string& profile) {
        bike_->LoadLoginResult(*Hash::FromString(R"({"bikeParts": [)" + parts + "]}"));
        profile_ = Hash::FromString(profile);
        Reload(true, {}, {});
    }
    // A reload after changes: the custom change sets, then the profile changes, which are
    // merged into the profile first as the profile module does.
    void Reload(bool reset, const std::vector<std::string>& custom, const std::vector<std::string>& changes) {
        auto data = std::make_shared<ServerProfileData>(profile_, "player");
        ProfileReloadData reload(data);
        reload.reset = reset;
        for (const auto& text : custom) reload.customChangesList.push_back(Hash::FromString(text));
        // A change is both merged into the data and listed, since the module looks at which keys
        // were reported and not just at the resulting values.
        for (const auto& text : changes) {
            auto change = Hash::FromString(text);
            data->SetChanges(*change);
            reload.profileChangesList.push_back(change);
        }
        bike_->Reload(reload);
    }
    std::vector<std::string> Ids(const std::vector<std::shared_ptr<BikePartData>>& parts) {
        std::vector<std::string> ids;
        for (const auto& part : parts) ids.push_back(part->id());
        return ids;
    }

    static constexpr const char* kProfile = R"({"currentBikeData": {"Frame": "f1", "Wheel": "w1"}})";
    // The values 10, 5 and 30 are what the sorting and the stat totals in the tests rest on.
    std::string Owned() {
        return PartJson("f1", "Frame", {10}) + "," + PartJson("w1", "Wheel", {5}) + "," + PartJson("f2", "Frame", {30});
    }

    ProfileBike* bike_ = nullptr;
    Corvel::Json::HashPtr profile_;
    std::vector<std::string> updates_;
    Engine::Event<const std::shared_ptr<BikePartData>&>::Handler updated_;
};

TEST_F(ProfileBikeTest, ALoginWithoutPartsGivesEmptyBikes) {
    App::reloadSettings.Invoke();
    Login("", "{}");
    EXPECT_TRUE(bike_->bikeParts().empty());
    ASSERT_TRUE(bike_->currentBikeData);
    ASSERT_TRUE(bike_->profileBikeData);
    EXPECT_TRUE(bike_->currentBikeData->parts.empty());
    EXPECT_TRUE(bike_->profileBikeData->parts.empty());
    EXPECT_EQ(BikeUtils::CalculateBikePower(*bike_->currentBikeData), 0);
    EXPECT_TRUE(bike_->currentBikeStats().empty());
    EXPECT_EQ(NewParts(), "none");
    // The record names no frame, so the message has no id after the colon. It is logged once here,
    // on a reset, while a reload without reset can log it for the record and again for the current
    // bike.
    EXPECT_EQ(Count(Engine::LogType::Log, "Missing Frame part: "), 1);
}

TEST_F(ProfileBikeTest, LoginSortsThePartsAndBuildsBothBikesFromTheRecord) {
    int32_t bikeChanges = 0;
    const auto handler = ProfileBike::bikeChanged.Add([&] { ++bikeChanges; });
    Login(Owned(), kProfile);
    ProfileBike::bikeChanged.Remove(handler);
    // f2 with 30 comes before f1 with 10 and w1 with 5, although the login listed f1, w1, f2.
    EXPECT_EQ(Ids(bike_->bikeParts()), (std::vector<std::string>{"f2", "f1", "w1"}));
    EXPECT_EQ(Ids(bike_->currentBikeData->parts), (std::vector<std::string>{"f1", "w1"}));
    // Both bikes point at the same owned part objects but are separate bikes, so setting a part on
    // one leaves the other as it was.
    EXPECT_EQ(bike_->currentBikeData->parts[0], bike_->GetPart("f1"));
    EXPECT_EQ(bike_->profileBikeData->parts[0], bike_->GetPart("f1"));
    EXPECT_NE(bike_->currentBikeData, bike_->profileBikeData);
    // Building two bikes in one reload raises the event once.
    EXPECT_EQ(bikeChanges, 1);
    ASSERT_EQ(bike_->currentBikeStats().size(), 1u);
    // The frame's 10 and the wheel's 5 add up to 15; f2 is owned but not on the bike, so its 30
    // does not count.
    EXPECT_EQ(bike_->currentBikeStats()[0]->value, 15);
    // Parts that arrive with the login are not marked new; that happens to parts added by a later
    // change set.
    EXPECT_FALSE(bike_->IsNew(*bike_->GetPart("f2")));
    EXPECT_EQ(bike_->GetPart("nope"), nullptr);
}

TEST_F(ProfileBikeTest, ChangeSetsMarkAddedPartsNewAndReloadKnownPartsInPlace) {
    App::reloadSettings.Invoke();
    Login(Owned(), kProfile);
    const auto f1 = bike_->GetPart("f1");
    // Drops the updates caused by the login, so the list below holds those of the next reload
    // alone.
    updates_.clear();
    // One change set mixes an unknown id, f3, with a known one, f1. The unknown part is added and
    // marked, while the known one gets its new value without being marked.
    Reload(false,
           {R"({"updatedBikeParts": [)" + PartJson("f3", "Frame", {12}) + "," + PartJson("f1", "Frame", {11}) + "]}"},
           {});
    EXPECT_EQ(bike_->GetPart("f1"), f1);  // the same object, reloaded
    EXPECT_EQ(f1->value, 11);
    EXPECT_FALSE(bike_->IsNew(*f1));
    EXPECT_TRUE(bike_->IsNew(*bike_->GetPart("f3")));
    // f1 changed its value too, but the event is raised for the newly marked part alone.
    EXPECT_EQ(updates_, (std::vector<std::string>{"f3"}));
    EXPECT_EQ(NewParts(), R"({"newParts":["f3"]})");
    // Committed to the saved copy, not yet written to the device.
    Corvel::DB::DBSettingsUtils::ReloadSettings(ModuleItem());
    EXPECT_EQ(NewParts(), R"({"newParts":["f3"]})");
    EXPECT_EQ(player.context().device().preferences().GetString("Local"), "");
    // f3 with 12 lands between f2 with 30 and f1, which now has 11.
    EXPECT_EQ(Ids(bike_->bikeParts()), (std::vector<std::string>{"f2", "f3", "f1", "w1"}));
    // The current bike kept its parts, with the reloaded objects.
    EXPECT_EQ(Ids(bike_->currentBikeData->parts), (std::vector<std::string>{"f1", "w1"}));
    // The stats are worked out again from the reloaded frame: 11 + 5 = 16, where the login gave
    // 15.
    EXPECT_EQ(bike_->currentBikeStats()[0]->value, 16);

    // A part put on the bike is viewed at the next reload.
    bike_->currentBikeData->SetPart(bike_->GetPart("f3"));
    updates_.clear();
    // No change is passed, so viewing depends on the bike's parts and not on what was reported.
    // The event fires for f3 again, this time because the mark is taken off.
    Reload(false, {}, {});
    EXPECT_FALSE(bike_->IsNew(*bike_->GetPart("f3")));
    EXPECT_EQ(updates_, (std::vector<std::string>{"f3"}));
    EXPECT_EQ(NewParts(), R"({"newParts":[]})");
}

TEST_F(ProfileBikeTest, TheRecordResetsTheCurrentBikeOnlyWhenItChanges) {
    Login(Owned(), kProfile);
    bike_->currentBikeData->SetPart(bike_->GetPart("f2"));
    const auto before = bike_->currentBikeData;
    Reload(false, {}, {R"({"coins": 5})"});
    // Even an unrelated change replaces the current bike object, so a pointer kept from before the
    // reload is out of date. The edit itself survives: f2 is carried over to the new object.
    EXPECT_NE(bike_->currentBikeData, before);
    EXPECT_EQ(Ids(bike_->currentBikeData->parts), (std::vector<std::string>{"f2", "w1"}));
    EXPECT_EQ(Ids(bike_->profileBikeData->parts), (std::vector<std::string>{"f1", "w1"}));

    // This record equals the one already stored. Its presence in the change list is enough to drop
    // the f2 edit.
    Reload(false, {}, {R"({"currentBikeData": {"Frame": "f1", "Wheel": "w1"}})"});
    EXPECT_EQ(Ids(bike_->currentBikeData->parts), (std::vector<std::string>{"f1", "w1"}));
}

TEST_F(ProfileBikeTest, ARemovedPartOnRecordIsReplacedByASeededRandomPartOfItsType) {
    // The extra frame f4 leaves two candidates once f1 is removed, so the draw has a real choice.
    Login(Owned() + "," + PartJson("f4", "Frame", {20}), kProfile);
    Reload(false, {R"({"removedBikeParts": ["f1"]})"}, {});
    EXPECT_EQ(bike_->GetPart("f1"), nullptr);
    EXPECT_EQ(Count(Engine::LogType::Log, "Missing Frame part: f1"), 2);  // the record and the current bike

    // The draws come from the engine's source: the same seed picks the same parts.
    const std::vector<std::shared_ptr<BikePartData>> frames = {bike_->GetPart("f2"), bike_->GetPart("f4")};
    // Works out the expected part before the module draws. Range(0, 2) gives 0 or 1, and seeding
    // with 11 again makes the module's first draw repeat it. This holds only while the list above
    // has the module's order, f2 with 30 before f4 with 20, and no other draw comes first.
    Engine::Random::InitState(11);
    const auto first = frames[static_cast<size_t>(Engine::Random::Range(0, 2))];
    Engine::Random::InitState(11);
    Reload(false, {}, {R"({"currentBikeData": {"Frame": "f1", "Wheel": "w1"}})"});
    EXPECT_EQ(bike_->profileBikeData->parts[0], first);
    // The reported record resets the current bike, so it shows the same replacement as the profile
    // bike.
    EXPECT_EQ(bike_->currentBikeData->parts[0], first);
    EXPECT_EQ(bike_->profileBikeData->parts[1], bike_->GetPart("w1"));

    Engine::Random::InitState(3);
    const auto random = bike_->CreateRandomBikeData();
    Engine::Random::InitState(3);
    const auto again = bike_->CreateRandomBikeData();
    EXPECT_EQ(Ids(random->parts), Ids(again->parts));
    // One part for each owned type, a frame and a wheel, out of the three parts left.
    EXPECT_EQ(random->parts.size(), 2u);
}

TEST_F(ProfileBikeTest, UnviewedIdsOfPartsNoLongerOwnedAreDroppedAtLogin) {
    const auto settings = Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem());
    // Get() returns a pointer to the parsed list and [0] dereferences it, so the setting receives
    // a real list value.
    settings->SetValue("newParts", Engine::Any(Hash::FromString(R"({"l": ["gone", "w1"]})")->Get("l")[0]));
    App::reloadSettings.Invoke();
    // The module has picked up the ids just written to the settings. IsNew() goes by id, so a
    // loose part that was never owned can be used to ask.
    EXPECT_TRUE(bike_->IsNew(*BikeTest::Part(PartJson("gone", "Frame", {}))));
    Login(Owned(), kProfile);
    EXPECT_FALSE(bike_->IsNew(*BikeTest::Part(PartJson("gone", "Frame", {}))));
    EXPECT_EQ(NewParts(), R"({"newParts":[]})");  // w1 is on the bike, so it was viewed too
}

TEST_F(ProfileBikeTest, AHandlerMayDestroyTheModuleWhileItMarksNewParts) {
    App::reloadSettings.Invoke();
    Login(Owned(), kProfile);
    // Taken before the reload because the handler destroys this node, and bike_ with it; neither
    // may be used after that.
    Engine::SceneNode* node = &bike_->sceneNode();
    int32_t calls = 0;
    // Destroys the module from inside its own marking loop, at the first of two new parts. When
    // the event returns, the module is gone, so the loop has to stop without touching its members.
    const auto handler = BikePartData::updated.Add([&](const std::shared_ptr<BikePartData>&) {
        if (++calls == 1) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(node));
    });
    Reload(false,
           {R"({"updatedBikeParts": [)" + PartJson("f3", "Frame", {1}) + "," + PartJson("f4", "Frame", {2}) + "]}"},
           {});
    BikePartData::updated.Remove(handler);
    EXPECT_EQ(calls, 1);  // the second new part was not marked by a destroyed module
}

class ProfileBikeBlueprintsTest : public BikeTests::BikeTest {};

TEST_F(ProfileBikeBlueprintsTest, ProgressAndEnoughFollowTheOwnedCounts) {
    Load();
    ProfileBikeBlueprints& blueprints = Engine::SceneNode::Create("Blueprints").AddComponent<ProfileBikeBlueprints>();
    ServerProfileData profile(Hash::FromString(R"({"BP_Frame@count": 3, "BP_Wheel@count": 10})"), "player");
    blueprints.Reload(true, profile);
    EXPECT_EQ(blueprints.GetEntry(Get<BikeBlueprintInfo>("BP_Frame").get())->count, 3);
    EXPECT_EQ(blueprints.GetEntry(nullptr), nullptr);
    struct Case {
        const char* label;
        // Pairs of a blueprint item name and the count required; the same name may occur twice.
        std::vector<std::pair<const char*, int32_t>> needs;
        float progress;
        bool enough;
    };
    // With 3 frames and 10 wheels owned, progress is the sum owned over the sum needed, capped at
    // 1. For 4 and 6 needed that is 13 / 10, so 1, although frames are short; enough is judged
    // kind by kind and says no. A kind listed twice is added twice on both sides: (3 + 3) / (3 +
    // 9) = 0.5. If nothing is needed, progress is 0 and not a division by zero.
    const std::vector<Case> cases = {
        {"one kind short", {{"BP_Frame", 4}, {"BP_Wheel", 6}}, 1, false},
        {"no requirements", {}, 0, true},
        {"partly there", {{"BP_Frame", 6}}, 0.5f, false},
        {"a kind twice counts twice", {{"BP_Frame", 3}, {"BP_Frame", 9}}, 0.5f, false},
        {"enough of each", {{"BP_Frame", 3}, {"BP_Wheel", 10}}, 1, true},
        {"nothing required", {{"BP_Frame", 0}}, 0, true},
        {"an unknown kind owns none", {{"", 2}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BikePartUpgradeData upgrade;
        for (const auto& [name, count] : c.needs) {
            upgrade.blueprints.push_back(
                ReceiptBlueprintData{Corvel::DB::DBList::GetItem<BikeBlueprintInfo>(name), count});
        }
        EXPECT_FLOAT_EQ(blueprints.GetBlueprintsProgress(upgrade), c.progress);
        EXPECT_EQ(blueprints.HasEnoughBlueprints(upgrade), c.enough);
    }
}

}  // namespace ProfileBikeTests

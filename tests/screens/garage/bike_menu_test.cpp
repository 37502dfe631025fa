/*
 * Exercises the garage's bike menu and part pages: how owned parts are split into pages, how the
 * menu's preview bike is built, and how tabs and pages follow it. Login loads the inventory, then
 * reloads the profile's bike; the menu answers with a new model and the parts menu with new pages,
 * and the tests count the static signals raised on the way. The page size comes from the fake
 * device screen scaled by the widget root, so tests that depend on it call Root and Screen before
 * adding a parts menu. The menu and camera manager instances are static and are reset around each
 * fixture test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike.h"
#include "bike/stat_data.h"
#include "bike/support/assembly_fixture.h"
#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/widgets/widget_root.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/camera_modes.h"
#include "server/profile_data.h"
#include "server/server_items.h"

namespace GarageBikeMenuTests {

namespace Brolt = Corvel::Brolt;
using Corvel::Json::Hash;

// Parts decoded as the inventory holds them: `count` of the type, ids "<prefix><i>".
std::vector<std::shared_ptr<Brolt::BikePartData>> Parts(int count) {
    // Every record is default-made and a separate object, so the page test tells parts apart by
    // pointer and not by content.
    std::vector<std::shared_ptr<Brolt::BikePartData>> parts;
    for (int i = 0; i < count; ++i) parts.push_back(std::make_shared<Brolt::BikePartData>());
    return parts;
}

TEST(GaragePagesTest, PagesSplitThePartsAndKeepTheirRecords) {
    // This test uses no fixture, so it brings its own player, whose log is searched for the
    // warning further down.
    Engine::TestPlayer player;
    Brolt::BikePartPageContainer container;
    container.bikeParts = Parts(45);
    // 45 parts at 20 a page fill two pages and leave 5 for a third, which is kept although it is
    // not full.
    container.UpdatePages(20);
    ASSERT_EQ(container.pageMenuItems.size(), 3u);
    std::vector<size_t> sizes;
    std::vector<int32_t> numbers;
    for (const auto& page : container.pageMenuItems) {
        sizes.push_back(page->bikeParts.size());
        numbers.push_back(page->pageNumber);
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{20, 20, 5}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
    // The order of the parts survives the split: index 4 on the third page is 2 * 20 + 4 = 44 in
    // the whole list, the last part.
    EXPECT_EQ(container.pageMenuItems[2]->bikeParts[4], container.bikeParts[44]);
    const auto first = container.pageMenuItems[0];
    // All 45 parts now fit on one page. The surplus pages go, while the first page record is kept
    // and refilled in place, so anyone holding it sees the new parts.
    container.UpdatePages(50);
    ASSERT_EQ(container.pageMenuItems.size(), 1u);
    EXPECT_EQ(container.pageMenuItems[0], first) << "the same page record";
    EXPECT_EQ(first->bikeParts.size(), 45u);

    // A size of 0 could not divide the list, so it is replaced by 1 with a warning, and 45 parts
    // give 45 pages.
    container.UpdatePages(0);
    EXPECT_EQ(container.pageMenuItems.size(), 45u) << "a page size of 0 is used as 1";
    int warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        // The comparison yields a bool that is added as 0 or 1, so the loop counts the entries
        // that match in both type and exact text.
        warnings += entry.type == Engine::LogType::Warning && entry.message == "Parts per page 0, using 1";
    }
    EXPECT_EQ(warnings, 1);
    // An empty list leaves no page at all rather than one empty page, and asking for the page of a
    // null part returns null.
    container.bikeParts.clear();
    container.UpdatePages(20);
    EXPECT_TRUE(container.pageMenuItems.empty());
    EXPECT_EQ(container.PageOf(nullptr), nullptr);
}

class GarageBikeMenuTest : public BikeTests::GameBikeTest {
protected:
    void SetUp() override {
        GameBikeTest::SetUp();
        Brolt::ServerItems::Reset();
        // Menu and manager are found through static instances, so one left over from an earlier
        // test has to be dropped before a test makes its own.
        Brolt::BikeMenu::ResetInstance();
        Brolt::CameraModeManager::ResetInstance();
        profileBike_ = &Engine::SceneNode::Create("ProfileBike").AddComponent<Brolt::ProfileBike>();
    }
    void TearDown() override {
        Brolt::BikeMenu::ResetInstance();
        Brolt::CameraModeManager::ResetInstance();
        Brolt::ServerItems::Reset();
        GameBikeTest::TearDown();
    }

    static std::string PartJson(const std::string& id, const std::string& type, int speed) {
        // The number goes into the part's own "value" field, not into a stat. The stats list stays
        // empty, and a test that compares stats has to fill it with SetStat after logging in.
        return R"({"id": ")" + id + R"(", "partType": "Fixture)" + type + R"(", "part": "Fixture)" + type +
               R"(Model", "style": "FixtureRed", "level": 1, "stats": [], "value": )" + std::to_string(speed) + "}";
    }
    // The owned parts and the bike the profile names, one part per fixture type.
    void Login(const std::string& extraParts = "", const std::string& frameId = "Frame0") {
        std::string parts;
        std::string bike;
        // Each fixture type gets one owned part, such as "Engine0", and the bike names it. Just
        // the frame can be chosen: with frameId "Frame9" the bike rides Frame9 while Frame0 stays
        // in the inventory, so the caller must supply Frame9 in extraParts.
        for (const std::string& type : kParts) {
            parts += (parts.empty() ? "" : ",") + PartJson(type + "0", type, 10);
            // The explicit std::string is needed because the separator and the text after it are
            // both character pointers, which cannot be added together.
            bike += std::string(bike.empty() ? "" : ",") + "\"Fixture" + type + "\": \"" +
                    (type == "Frame" ? frameId : type + "0") + "\"";
        }
        // The extra parts are a list body without a leading comma; it is added here when there is
        // something to append.
        if (!extraParts.empty()) parts += "," + extraParts;
        profileBike_->LoadLoginResult(*Hash::FromString(R"({"bikeParts": [)" + parts + "]}"));
        auto data = std::make_shared<Brolt::ServerProfileData>(
            Hash::FromString(R"({"currentBikeData": {)" + bike + "}}"), "player");
        Brolt::ProfileReloadData reload(data);
        reload.reset = true;
        profileBike_->Reload(reload);
    }
    Brolt::BikeMenu& Menu(int32_t layer = 5) {
        Engine::SceneNode& node = Engine::SceneNode::Create("BikeMenu");
        Engine::SceneNode& point = Engine::SceneNode::Create("BikePoint");
        point.transform().SetParent(&node.transform(), false);
        // Placed away from the origin, so that a model left at the origin fails the position check
        // against the point.
        point.transform().set_position({2, 1, 0});
        point.set_layer(layer);
        auto& menu = node.AddComponent<Brolt::BikeMenu>();
        // The point is assigned after the component has been added, so anything that needs it has
        // to run after this helper returns or be called again.
        menu.bikePoint = Engine::Ref<Engine::Transform>(&point.transform());
        return menu;
    }
    void Screen(int32_t width, int32_t height) {
        // Taken by reference, so the device itself changes. Nobody is told about it: a test has to
        // raise onScreenResize or call UpdateElementCount for the new size to take effect.
        Engine::DeviceInfo& device = player.context().device().info();
        device.screenWidth = width;
        device.screenHeight = height;
    }
    // A widget root that is 720 units high on any screen.
    void Root() {
        auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
        // With the height fixed at 720 units, the scale is 720 divided by the screen height: a
        // 2560 x 1440 screen gives 0.5 and is 1280 units wide.
        root.set_scalingStyle(Engine::WidgetRoot::Scaling::Constrained);
        root.set_manualWidth(1280);
        root.set_manualHeight(720);
        root.set_fitHeight(true);
    }
    // One stat entry of that value, without a stat item.
    void SetStat(const std::string& id, float value) {
        const auto part = profileBike_->GetPart(id);
        // A failing assertion here leaves just this helper, and the calling test goes on with the
        // part's stats unchanged.
        ASSERT_TRUE(part) << id;
        // The list is replaced and not extended, so calling it again for the same part does not
        // add up values.
        part->stats = {std::make_shared<Brolt::BikePartStatData>(
            part, std::make_shared<Brolt::StatData>(Engine::Ref<Brolt::StatInfo>(), value))};
    }
    static Engine::Ref<Brolt::BikePartType> Type(const char* name) {
        return Corvel::DB::DBList::GetItem<Brolt::BikePartType>(name, true);
    }
    int CountNamed(const Engine::Transform& parent, const std::string& name) {
        int count = 0;
        // Looks at direct children only; each matching name adds 1.
        for (int32_t i = 0; i < parent.childCount(); ++i) count += parent.GetChild(i).sceneNode().name() == name;
        return count;
    }

    Brolt::ProfileBike* profileBike_ = nullptr;
};

TEST_F(GarageBikeMenuTest, TheMenuBikeWaitsForTheProfileThenHoldsItsVeryParts) {
    // The menu exists before the login here, so the bike has to arrive through the profile's
    // change and not through a call from the test.
    auto& menu = Menu();
    player.Frames(1);
    EXPECT_FALSE(menu.currentBike()) << "not logged in: nothing built";
    int changes = 0;
    // The handler holds a reference to the local counter while the signal is static, so it must be
    // removed before the test ends or a later change would write to a dead variable.
    const auto handler = Brolt::BikeMenu::bikeChanged.Add([&] { ++changes; });
    Login();
    Brolt::BikeMenu::bikeChanged.Remove(handler);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(menu.bikeData());
    ASSERT_TRUE(profileBike_->currentBikeData);
    // The lists compare by pointer: the preview is a bike record of its own, yet it shares the
    // profile's part records.
    EXPECT_EQ(menu.bikeData()->parts, profileBike_->currentBikeData->parts) << "the same records";
    EXPECT_NE(menu.bikeData(), profileBike_->currentBikeData) << "a preview of its own";
    ASSERT_TRUE(menu.currentBike());
    Engine::SceneNode& model = *menu.currentBike();
    EXPECT_EQ(model.name(), "CurrentBike");
    EXPECT_EQ(model.transform().parent(), menu.bikePoint.get());
    EXPECT_GT(model.transform().childCount(), 0) << "the parts were built";
    std::vector<Engine::Transform*> all = model.GetComponentsInChildren<Engine::Transform>(true);
    for (Engine::Transform* node : all) EXPECT_EQ(node->sceneNode().layer(), 5) << node->sceneNode().name();
    EXPECT_EQ(Count(Engine::LogType::Warning, "No wheel"), 0) << "placed by its wheels";
}

TEST_F(GarageBikeMenuTest, PlacedByItsEngineTheModelSitsOnItsEngine) {
    Login();
    auto& menu = Menu();
    // The mode is read when the model is placed, so it is set before the rebuild below.
    menu.positionMode = Brolt::BikeMenu::BikePositionMode::Engine;
    menu.ResetBikeData();
    menu.RecreateCurrentBike();
    ASSERT_TRUE(menu.currentBike());
    const Engine::Transform* engine = menu.currentBike()->transform().Find("@Engine");
    ASSERT_NE(engine, nullptr);
    // The engine node, not the model's root, has to coincide with the point; the tolerance allows
    // for rounding in the transforms.
    EXPECT_NEAR((engine->position() - menu.bikePoint->position()).magnitude(), 0, 1e-4);
}

TEST_F(GarageBikeMenuTest, TwoRebuildsInAFrameLeaveOneModelAndNoPointBuildsNothing) {
    Login();
    auto& menu = Menu();
    menu.ResetBikeData();
    menu.RecreateCurrentBike();
    menu.RecreateCurrentBike();
    // A replaced model may stay under the point until the frame ends, so a frame passes before the
    // children are counted.
    player.Frames(1);
    EXPECT_EQ(CountNamed(*menu.bikePoint, "CurrentBike"), 1);

    auto& lost = Menu();
    // Without a point there is no parent for the model, so the rebuild logs one error and leaves
    // no current bike.
    lost.bikePoint = {};
    lost.RecreateCurrentBike();
    EXPECT_FALSE(lost.currentBike());
    EXPECT_EQ(Count(Engine::LogType::Error, "No bike point"), 1);
}

TEST_F(GarageBikeMenuTest, FullStatsRaiseOnceAndResetDiscardsThePreview) {
    Login();
    auto& menu = Menu();
    Engine::SceneNode& screen = Engine::SceneNode::Create("Bike");
    auto& view = screen.AddComponent<Brolt::GUIViewBikeMenu>();
    view.Show();
    int changes = 0;
    const auto handler = Brolt::BikeMenu::bikeChanged.Add([&] { ++changes; });
    // The second call finds the full stats already shown and raises nothing. Hiding them is a real
    // change again and brings the count to 2.
    view.ShowFullStats();
    view.ShowFullStats();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(menu.showFullStats());
    view.HideFullStats();
    EXPECT_EQ(changes, 2);

    // A preview with a single part differs from the profile's bike, so the reset has something to
    // discard. Setting it and resetting the view together add one change, from 2 to 3.
    auto preview = std::make_shared<Brolt::BikeData>();
    preview->parts.push_back(profileBike_->bikeParts().back());
    menu.set_bikeData(preview);
    view.ResetBike();
    Brolt::BikeMenu::bikeChanged.Remove(handler);
    EXPECT_EQ(menu.bikeData()->parts, profileBike_->currentBikeData->parts);
    EXPECT_EQ(changes, 3) << "rebuilt";
    EXPECT_EQ(view.currentBikePower(), Brolt::BikeUtils::CalculateBikePower(*profileBike_->currentBikeData));
    EXPECT_EQ(view.newPartCount(), 0);
    view.Hide();
}

TEST_F(GarageBikeMenuTest, TheElementCountFollowsTheScaledScreenWidth) {
    struct Case {
        const char* name;
        int32_t width, height;
        int32_t elementSize, delta;
        int32_t expected;
    };
    // The count is (scaled width + delta) / element size, rounded down but at least 1. So 1280 /
    // 250 = 5.12 gives 5, 1300 / 250 = 5.2 still 5, 1580 / 250 = 6.32 gives 6, and 200 / 250 = 0.8
    // is raised to 1.
    const Case cases[] = {
        {"720 units on 1280 x 720", 1280, 720, 250, 0, 5},
        {"720 units on 2560 x 1440", 2560, 1440, 250, 0, 5},
        {"delta 20", 1280, 720, 250, 20, 5},
        {"delta 300", 1280, 720, 250, 300, 6},
        {"narrower than one element", 200, 720, 250, 0, 1},
        {"no screen height: scale 1", 1280, 0, 250, 0, 5},
        {"element size 0 keeps the value", 1280, 720, 0, 0, 7},
    };
    Root();
    auto& pages = Engine::SceneNode::Create("Pages").AddComponent<Brolt::ProfileBikePartsMenu>();
    for (const Case& c : cases) {
        Screen(c.width, c.height);
        // 7 is a value that no computed case yields, so it shows up only where the old count was
        // left alone, as with an element size of 0.
        pages.bikePartsPerPage = 7;
        pages.elementSize = c.elementSize;
        pages.deltaScreenSize = c.delta;
        pages.UpdateElementCount();
        EXPECT_EQ(pages.bikePartsPerPage, c.expected) << c.name;
    }
    EXPECT_GE(Count(Engine::LogType::Log, "Scale: 0.5; Width: 2560; Scaled width: 1280"), 1);
}

TEST_F(GarageBikeMenuTest, InventoryChangesAndResizesRebuildThePagesOnlyWhenTheSizeChanges) {
    Root();
    Screen(1280, 720);
    std::string extra;
    // Frame1 to Frame11 join the Frame0 that Login adds, which makes 12 frames: 5 + 5 + 2 on three
    // pages.
    for (int i = 1; i <= 11; ++i)
        extra += (extra.empty() ? "" : ",") + PartJson("Frame" + std::to_string(i), "Frame", i);
    auto& pages = Engine::SceneNode::Create("Pages").AddComponent<Brolt::ProfileBikePartsMenu>();
    // The count is already right after the component is added, because root and screen were set up
    // first: 1280 / 250 gives 5.
    ASSERT_EQ(pages.bikePartsPerPage, 5);
    ASSERT_EQ(pages.partTypeMenuItems().size(), kParts.size());
    int rebuilt = 0;
    const auto handler = Brolt::ProfileBikePartsMenu::pagesChanged.Add([&] { ++rebuilt; });
    Login(extra);
    EXPECT_EQ(rebuilt, 1) << "the inventory change";
    const auto frame = pages.GetMenuItem(Type("FixtureFrame").get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pageContainer->bikeParts.size(), 12u);
    EXPECT_EQ(frame->pageContainer->pageMenuItems.size(), 3u);

    Engine::WidgetRoot::onScreenResize.Invoke();
    EXPECT_EQ(rebuilt, 1) << "the same page size rebuilds nothing";
    // 900 / 250 = 3.6 is cut to 3, so the page size really changes and the 12 frames now need 4
    // pages. The menu item fetched earlier shows them, since its container is updated and not
    // replaced.
    Screen(900, 720);
    Engine::WidgetRoot::onScreenResize.Invoke();
    Brolt::ProfileBikePartsMenu::pagesChanged.Remove(handler);
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(frame->pageContainer->pageMenuItems.size(), 4u) << "3 per page";
}

TEST_F(GarageBikeMenuTest, TheSelectedPageHoldsTheMenuBikesPartElseTheProfiles) {
    Root();
    Screen(1280, 720);
    std::string extra;
    for (int i = 1; i <= 11; ++i)
        extra += (extra.empty() ? "" : ",") + PartJson("Frame" + std::to_string(i), "Frame", 0);
    auto& pages = Engine::SceneNode::Create("Pages").AddComponent<Brolt::ProfileBikePartsMenu>();
    Login(extra, "Frame9");
    const auto frame = pages.GetMenuItem(Type("FixtureFrame").get());
    ASSERT_TRUE(frame);
    Engine::SceneNode& viewNode = Engine::SceneNode::Create("Pages");
    auto& view = viewNode.AddComponent<Brolt::GUIItemViewBikePartTypeMenuItem>();
    view.SetItem(Engine::Any(frame));
    const auto held = profileBike_->GetPart("Frame9");
    ASSERT_TRUE(held);
    const auto pageOfProfile = frame->pageContainer->PageOf(held.get());
    EXPECT_EQ(view.selectedPage(), pageOfProfile) << "no menu: the profile's part";

    auto& menu = Menu();
    // Called so that the menu has a bike record of its own, which the SetPart call below changes.
    menu.ResetBikeData();
    const auto other = profileBike_->GetPart("Frame0");
    // Only the preview gets Frame0; the profile keeps Frame9. That is why the page view can report
    // a profile part and a selected part that differ.
    menu.bikeData()->SetPart(other);
    EXPECT_EQ(view.selectedPage(), frame->pageContainer->PageOf(other.get())) << "the menu bike's part";
    Engine::SceneNode& pageNode = Engine::SceneNode::Create("Page");
    auto& pageView = pageNode.AddComponent<Brolt::GUIItemViewBikePartPageMenuItem>();
    pageView.SetItem(Engine::Any(pageOfProfile));
    EXPECT_EQ(pageView.profileBikePart(), held);
    // The selected part is reported only by the page that contains it. The test makes no
    // assumption about how the inventory is ordered, so it first asks whether Frame0 shares the
    // page of Frame9.
    EXPECT_EQ(pageView.selectedBikePart(),
              pageOfProfile == frame->pageContainer->PageOf(other.get()) ? other : nullptr);

    const auto exhaust = pages.GetMenuItem(Type("FixtureExhaust").get());
    // Login gives every type a part, so the list is emptied by hand to reach the case without
    // pages.
    exhaust->pageContainer->bikeParts.clear();
    exhaust->pageContainer->UpdatePages(5);
    view.SetItem(Engine::Any(exhaust));
    EXPECT_EQ(view.selectedPage(), nullptr) << "no parts, no page";
}

TEST_F(GarageBikeMenuTest, ATabCountsItsPartsAndFramesItsTypeOnClick) {
    Root();
    Screen(1280, 720);
    auto& pages = Engine::SceneNode::Create("Pages").AddComponent<Brolt::ProfileBikePartsMenu>();
    (void)pages;
    Login(PartJson("Frame1", "Frame", 5) + "," + PartJson("Engine1", "Engine", 30));
    // PartJson leaves the stats empty, so the values to compare are set here: the spare Engine1
    // beats the mounted Engine0 with 30 to 10, Frame1 loses with 5 to 10, and the seat has no
    // rival.
    for (const auto& [id, value] : std::vector<std::pair<std::string, float>>{
             {"Frame0", 10}, {"Frame1", 5}, {"Engine0", 10}, {"Engine1", 30}, {"Seat0", 10}}) {
        SetStat(id, value);
    }
    struct Case {
        const char* type;
        int32_t count;
        bool better;
    };
    const Case cases[] = {{"FixtureFrame", 2, false}, {"FixtureEngine", 2, true}, {"FixtureSeat", 1, false}};
    Engine::SceneNode& tabNode = Engine::SceneNode::Create("Tab");
    auto& tab = tabNode.AddComponent<Brolt::GUIItemViewBikePartType>();
    tab.Show();
    for (const Case& c : cases) {
        tab.SetItem(Engine::Any(Type(c.type)));
        EXPECT_EQ(tab.profilePartCount(), c.count) << c.type;
        EXPECT_EQ(tab.hasBetterThenCurrent(), c.better) << c.type;
        EXPECT_EQ(tab.currentBikePart()->partType.get(), Type(c.type).get());
    }

    auto& camera = Engine::SceneNode::Create("Camera").AddComponent<Brolt::SmoothCamera>();
    Engine::SceneNode& partsNode = Engine::SceneNode::Create("Parts");
    auto& parts = partsNode.AddComponent<Brolt::CameraModeBikePart>();
    // The point is found by its node name, which must equal the name of the part type. It is
    // parented before FindPoints runs, because the search covers the children present at that
    // time.
    Engine::SceneNode& engineNode = Engine::SceneNode::Create("FixtureEngine");
    engineNode.transform().SetParent(&partsNode.transform(), false);
    engineNode.AddComponent<Brolt::CameraModePoint>();
    parts.FindPoints();
    // The loop above left the seat in the tab, so the engine type is set again before the camera
    // is asked to frame it.
    tab.SetItem(Engine::Any(Type("FixtureEngine")));
    tab.UseCamera();
    EXPECT_FALSE(parts.currentMode) << "without a manager nothing changes";
    // The same click now succeeds, since adding the manager supplies the instance that was absent
    // a moment ago.
    auto& manager = Engine::SceneNode::Create("Modes").AddComponent<Brolt::CameraModeManager>();
    manager.smoothCamera = Engine::Ref<Brolt::SmoothCamera>(&camera);
    tab.UseCamera();
    EXPECT_EQ(parts.currentMode.get(), engineNode.GetComponent<Brolt::CameraModePoint>());
    tab.Hide();
}

}  // namespace GarageBikeMenuTests

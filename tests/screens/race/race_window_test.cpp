// The shipped race screens drawn in a 1280 × 720 window: the players popup with its four live
// previews, the HUD's countdown digit and the finish frame's rows (label window; skipped
// without a display).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/rider/rider_data.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color32.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_item_form.h"
#include "online/room_data.h"
#include "race/finish/ride_reward.h"
#include "race/ride.h"
#include "race/ride_info.h"
#include "race/ride_player_data.h"
#include "race/ride_player_state_data.h"
#include "race/support/race_test_support.h"
#include "race/unit/ride_unit_smiles.h"
#include "screens/race/ride_loading.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"

namespace RaceWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;
using RaceTests::TestRidePlayer;

// Runs the forms in a real window and reads pixels back from a screenshot. Tests store what they
// build in race_ or loading_, and TearDown destroys whichever is not null before the base tears
// down, so neither outlives the base's scene.
class RaceWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void SetUp() override {
        RaceTests::RegisterTestTypes();
        ShippedWindowTest::SetUp();
        // No player means the base did not start, as on a skip. Nothing below can run then, and
        // each test body returns early on its own IsSkipped() check.
        if (!player) return;
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(Frame());
    }
    void TearDown() override {
        if (race_ != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(&race_->sceneNode()));
        if (loading_ != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(loading_));
        ShippedWindowTest::TearDown();
    }
    // These statics and event lists outlive a single test, so one test's race, subscribers or
    // loading model would otherwise reach the next.
    void ResetState() override {
        Brolt::Ride::ResetStatics();
        RaceTests::ClearRideEvents();
        Brolt::RideUnitSmiles::ResetStatics();
        Brolt::RideReward::ResetEvents();
        Brolt::RideLoading::ResetState();
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static Forms::GUILayerFormState State(const std::string& name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // Opens the form and runs frames until it is Ready and placed.
    Ref<Forms::GUIForm> Open(const std::string& name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Info(name), false);
        // Polls for at most 20 frames, so a form that never becomes Ready fails the expectation
        // below instead of hanging the run.
        for (int i = 0; i < 20 && State(name) != Forms::GUILayerFormState::Ready; ++i) EXPECT_TRUE(Frame());
        EXPECT_EQ(State(name), Forms::GUILayerFormState::Ready);
        // Ready does not yet mean placed: three more frames let the layout settle before positions
        // or pixels are read.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame());
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    // The race of "Me" (local) and three bots, not started.
    void MakeRace() {
        Engine::SceneNode& node = Engine::SceneNode::Create("Ride");
        // The node stays inactive while the module infos are edited and the component is added; it
        // is switched on just before InitModules.
        node.SetActive(false);
        // Only the reward module of the shipped list, for a race of no kind.
        for (const Ref<Brolt::RideModuleInfo>& info : Corvel::DB::DBList::GetItems<Brolt::RideModuleInfo>()) {
            // The edit goes to the database's items, so it must be done before InitModules sets
            // the modules up. Modules other than Reward are turned off, and the emptied rides list
            // leaves no ride kind for Reward to be tied to.
            info->enabled = info->name() == "Reward";
            info->rides.clear();
        }
        race_ = &node.AddComponent<RaceTests::TestRide>();
        node.SetActive(true);
        race_->InitModules(true);
        for (const char* name : {"Me", "Bot1", "Bot2", "Bot3"}) {
            const bool local = std::string(name) == "Me";
            auto racer = std::make_shared<TestRidePlayer>(
                name, local ? Brolt::RidePlayerType::LocalPlayer : Brolt::RidePlayerType::Bot);
            racer->data = std::make_shared<Brolt::RidePlayerData>();
            racer->data->userName = name;
            racers_[name] = racer;
            race_->participants.push_back(racer);
        }
        // Fills the race's lists; the racers need no units here.
        race_->CreateUnits();
    }
    // The window point of a node, through the interface camera: x from the left, y from the
    // bottom, as the screenshot's pixels.
    static Engine::Vector2 ScreenPointOf(const Engine::Transform& node) {
        Engine::WidgetCamera* camera = Engine::WidgetCamera::FindCameraForLayer(5);
        EXPECT_NE(camera, nullptr);
        // Without a camera the helper returns (0, 0), so the test goes on to its other checks
        // instead of dereferencing null.
        if (camera == nullptr || camera->cachedCamera() == nullptr) return {};
        const Engine::Vector3 point = camera->cachedCamera()->WorldToScreenPoint(node.position());
        return {point.x, point.y};
    }
    static Color32 Pixel(const Engine::Texture2D& shot, int32_t x, int32_t y) {
        // Coordinates past the edge are clamped, so x = 1300 in a 1280-wide shot reads column
        // 1279. A box that hangs over the edge therefore counts edge pixels more than once.
        return Color32(shot.GetPixel(std::clamp(x, 0, shot.width() - 1), std::clamp(y, 0, shot.height() - 1)));
    }
    static int32_t Difference(const Color32& a, const Color32& b) {
        // The largest gap in one colour channel, alpha left out: (10, 20, 30) against (12, 50, 30)
        // gives 30.
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    // The near-white pixels (the labels' white text) in the box of `halfWidth` × `halfHeight`
    // around a point.
    static int32_t WhitePixels(const Engine::Texture2D& shot, Engine::Vector2 at, int32_t halfWidth,
                               int32_t halfHeight) {
        int32_t count = 0;
        const int32_t cx = static_cast<int32_t>(at.x);
        const int32_t cy = static_cast<int32_t>(at.y);
        // Both ends are included: half sizes of 60 and 60 scan 121 × 121 = 14641 pixels, and 60
        // and 14 scan 121 × 29 = 3509.
        for (int32_t y = cy - halfHeight; y <= cy + halfHeight; ++y) {
            for (int32_t x = cx - halfWidth; x <= cx + halfWidth; ++x) {
                const Color32 pixel = Pixel(shot, x, y);
                if (pixel.r > 200 && pixel.g > 200 && pixel.b > 200) ++count;
            }
        }
        return count;
    }
    // A racer's record with the fixture bike and the placeholder rider, as the loading screen
    // gets it from the room.
    static std::shared_ptr<Brolt::RidePlayerData> Racer(const std::string& name) {
        auto record = std::make_shared<Brolt::RidePlayerData>();
        record->id_ = name;
        record->userName = name;
        auto bike = std::make_shared<Brolt::BikeData>();
        // Each type yields its own lookups: "Fork" asks for FixtureFork and FixtureForkModel. The
        // style FixtureRed is the same for all eight parts, and the popup test searches the
        // previews for that red.
        for (const char* type : {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
            auto part = std::make_shared<Brolt::BikePartData>();
            const std::string item = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<Brolt::BikePartType>(item, true);
            part->partInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartInfo>(item + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartStyleInfo>("FixtureRed", true);
            bike->parts.push_back(std::move(part));
        }
        record->bikeData_ = bike;
        record->riderData_ = std::make_shared<Brolt::RiderData>(
            Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit"),
            Corvel::DB::DBList::GetItem<Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
        return record;
    }

    RaceTests::TestRide* race_ = nullptr;
    std::map<std::string, std::shared_ptr<TestRidePlayer>> racers_;
    Engine::SceneNode* loading_ = nullptr;
};

TEST_F(RaceWindowTest, ThePlayersPopupShowsFourPreviewsUnlikeItsBackground) {
    if (IsSkipped()) return;
    const Ref<Engine::SceneNode> prefab =
        Engine::Resources::Load<Engine::SceneNode>("DB/App/Modules/RideLoading@Prefab");
    ASSERT_TRUE(prefab);
    // Kept in loading_ at once, so TearDown destroys the module even when an ASSERT below ends the
    // test early.
    loading_ = &Engine::Object::Instantiate(*prefab);
    Brolt::RideLoading* model = loading_->GetComponent<Brolt::RideLoading>();
    ASSERT_NE(model, nullptr);
    Brolt::RoomLoadingData data;
    // One local player and three bots make four racers, so no preview is left empty. The model is
    // filled and shown before the popup opens.
    data.localPlayer = Racer("Me");
    data.bots = {Racer("B1"), Racer("B2"), Racer("B3")};
    model->UpdatePlayers(&data);
    model->Show();
    const Ref<Forms::GUIForm> popup = Open("RidePlayers");
    ASSERT_TRUE(popup);
    const std::vector<const Engine::Transform*> rows = ShippedGUISupport::ListElements(*popup, "Rows");
    ASSERT_EQ(rows.size(), 4u);
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Engine::Transform* preview = rows[i]->Find("Preview");
        ASSERT_NE(preview, nullptr);
        // The y axis points up, so the background sample at centre.y - 130 lies 10 units under the
        // preview, whose half height is 120.
        const Engine::Vector2 centre = ScreenPointOf(*preview);
        // The row's box just below the 240-unit preview.
        const Color32 background = Pixel(*shot, static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y) - 130);
        // Each of the preview's corners and edges shows the slot camera's picture.
        for (const auto& [dx, dy] :
             {std::pair{-110, -110}, {110, -110}, {-110, 110}, {110, 110}, {-110, 0}, {110, 0}}) {
            // Offsets of 110 stay 10 inside the preview's edge, so the sample comes from the
            // picture itself and not from its border.
            const Color32 seen = Pixel(*shot, static_cast<int32_t>(centre.x) + dx, static_cast<int32_t>(centre.y) + dy);
            // A gap of 12 or less is taken as the same colour, which stops small rendering
            // differences from passing as a picture.
            EXPECT_GT(Difference(seen, background), 12) << dx << "," << dy;
        }
        // And the racer's red fixture bike somewhere in it.
        int32_t red = 0;
        for (int32_t y = -118; y <= 118; ++y) {
            for (int32_t x = -118; x <= 118; ++x) {
                const Color32 pixel =
                    Pixel(*shot, static_cast<int32_t>(centre.x) + x, static_cast<int32_t>(centre.y) + y);
                // The low floor on red also takes in dark shades of it, while green and blue must
                // be near zero, so grey or white pixels do not count.
                if (pixel.r >= 40 && pixel.g < 20 && pixel.b < 20) ++red;
            }
        }
        EXPECT_GT(red, 0);
    }
}

TEST_F(RaceWindowTest, TheHudShowsTheCountdownDigitUntilTheFullStart) {
    if (IsSkipped()) return;
    MakeRace();
    // The race's current clock reading is passed as the start, so no part of the countdown has run
    // when the HUD opens.
    race_->StartRide(race_->timer());
    const Ref<Forms::GUIForm> hud = Open("Ride");
    ASSERT_TRUE(hud);
    const Engine::Transform* countdown = hud->transform().Find("Countdown");
    ASSERT_NE(countdown, nullptr);
    const auto* label = countdown->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    // The race's clock stands still: the countdown stays at its first second.
    EXPECT_EQ(label->text(), "5");
    const Engine::Vector2 at = ScreenPointOf(*countdown);
    // One shot serves both checks below. The digit's box reaches 60 to the left of the centre and
    // the empty box covers 160 to 240, so the two cannot overlap.
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    // A 96-point digit in white.
    EXPECT_GT(WhitePixels(*shot, at, 60, 60), 200);
    // Nothing white where no label is, just left of the digit.
    EXPECT_EQ(WhitePixels(*shot, {at.x - 200, at.y}, 40, 40), 0);
}

TEST_F(RaceWindowTest, TheFinishFrameDrawsARowPerRacerWithItsPlaceAndName) {
    if (IsSkipped()) return;
    MakeRace();
    const char* order[] = {"Bot2", "Me", "Bot1", "Bot3"};
    // Gives the times 60, 61, 62 and 63 in the order listed above. MakeRace adds Me first, so the
    // order of the results differs from that of participants.
    for (int32_t i = 0; i < 4; ++i) {
        Brolt::RidePlayerStateData& state = Brolt::Ride::EditStateData(*racers_.at(order[i]));
        state.finished = true;
        state.set_rideTime(60.0f + static_cast<float>(i));
    }
    // Places follow from the finished flags and times, so this has to come after the loop and
    // before the form reads them.
    race_->UpdatePlayersResultPosition();
    const Ref<Forms::GUIForm> finish = Open("RideFinish");
    ASSERT_TRUE(finish);
    const std::vector<const Engine::Transform*> rows = ShippedGUISupport::ListElements(*finish, "Results");
    ASSERT_EQ(rows.size(), 4u);
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    float lastY = 1e9f;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(order[i]);
        for (const char* part : {"Place", "Name"}) {
            const Engine::Transform* node = rows[i]->Find(part);
            ASSERT_NE(node, nullptr) << part;
            // The box is wide and low to fit a line of text; more than 20 white pixels are enough
            // to show that something was drawn.
            EXPECT_GT(WhitePixels(*shot, ScreenPointOf(*node), 60, 14), 20) << part;
        }
        // Each row below the one before.
        const float y = ScreenPointOf(*rows[i]->Find("Name")).y;
        // Screen y grows upwards, so a lower row has a smaller y. The margin of 20 also rejects
        // rows that nearly coincide: 400 followed by 385 would fail.
        EXPECT_LT(y, lastY - 20.0f);
        lastY = y;
    }
}

}  // namespace RaceWindowTests

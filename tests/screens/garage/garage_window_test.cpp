// The shipped garage in a 1280 × 720 window: the fixture bike on the turntable is drawn, and a
// drag on the Bike frame turns it; the Rider frame shows the rider through its orbit rig, and
// another suit changes the picture there (label window; skipped without a display).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"
#include "engine/math/color32.h"
#include "engine/math/vector2.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "utility/reflection/corvel_types.h"

namespace GarageWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

class GarageWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override {
        Brolt::BikeCustomizationHangar::ResetInstance();
        Brolt::BikeMenu::ResetInstance();
        Brolt::CameraModeManager::ResetInstance();
        Brolt::RiderCustomizationHangar::ResetInstance();
        Brolt::RiderMenu::ResetInstance();
        Brolt::CustomizationAnimations::ResetInstance();
        // The suit lists are kept per process over the item registry, which each test reloads.
        Brolt::RiderInfoUtils::Reset();
        Brolt::RiderSuitInfoUtils::Reset();
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // The GUI module and the main scene as start-up makes them, the menu bike set to the eight
    // fixture parts (what the starter bike holds) as a login would, and the Bike frame open.
    void OpenGarage() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
        ASSERT_NE(menu, nullptr);
        auto bike = std::make_shared<Brolt::BikeData>();
        for (const char* type : {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
            auto part = std::make_shared<Brolt::BikePartData>();
            const std::string name = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<Brolt::BikePartType>(name, true);
            part->partInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartInfo>(name + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartStyleInfo>("FixtureRed", true);
            ASSERT_TRUE(part->partType && part->partInfo && part->styleInfo) << name;
            bike->parts.push_back(std::move(part));
        }
        menu->set_bikeData(bike);
        menu->RecreateCurrentBike();
        ASSERT_TRUE(menu->currentBike());
        OpenFrame("Bike");
        if (HasFatalFailure()) return;
        // The lift's effect and the camera's easing settle.
        for (int i = 0; i < 90; ++i) ASSERT_TRUE(Frame());
    }
    // Opens the frame and runs frames until it is ready.
    void OpenFrame(const std::string& name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Info(name), false);
        const auto ready = [&name] {
            const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
            return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
        };
        for (int i = 0; i < 60 && !ready(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(ready()) << name;
    }
    // The screen's pixels, rows bottom first.
    std::vector<Color32> Shot() {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        std::vector<Color32> pixels;
        pixels.reserve(static_cast<size_t>(shot->width()) * static_cast<size_t>(shot->height()));
        for (int32_t y = 0; y < shot->height(); ++y) {
            for (int32_t x = 0; x < shot->width(); ++x) pixels.push_back(Color32(shot->GetPixel(x, y)));
        }
        return pixels;
    }
    // Whether each pixel of the middle third of the screen (around the turntable) differs
    // clearly between two shots.
    static std::vector<bool> Mask(const std::vector<Color32>& a, const std::vector<Color32>& b) {
        std::vector<bool> mask;
        for (int32_t y = 240; y < 480; ++y) {
            for (int32_t x = 426; x < 853; ++x) {
                const Color32 p = a[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)];
                const Color32 q = b[static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)];
                mask.push_back(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24);
            }
        }
        return mask;
    }
    static int32_t Count(const std::vector<bool>& mask) {
        int32_t count = 0;
        for (const bool set : mask) count += set ? 1 : 0;
        return count;
    }
    // The pixels a model covers: this frame against the same frame with the model hidden.
    std::vector<bool> ModelPixels(Engine::SceneNode& model) {
        const std::vector<Color32> shown = Shot();
        model.SetActive(false);
        EXPECT_TRUE(Frame());
        const std::vector<Color32> bare = Shot();
        model.SetActive(true);
        EXPECT_TRUE(Frame());
        return Mask(shown, bare);
    }
    std::vector<bool> BikePixels() { return ModelPixels(*Brolt::BikeMenu::instance()->currentBike()); }
};

TEST_F(GarageWindowTest, TheTurntablesBikeIsDrawnAndADragTurnsIt) {
    if (IsSkipped()) return;
    OpenGarage();
    if (HasFatalFailure()) return;
    const auto form = Forms::GUIFormManagerUtils::FindFormInstance(Info("Bike"));
    ASSERT_TRUE(form);
    const auto views = form->sceneNode().GetComponentsInChildren<Brolt::GUIViewBikeCustomizationHangar>(false);
    ASSERT_EQ(views.size(), 1u);
    const std::vector<bool> before = BikePixels();
    // A bike of boxes covers a few hundred pixels at this distance.
    EXPECT_GT(Count(before), 400) << "the bike is drawn";

    // A drag of 200 screen pixels to the right, as the widget package delivers it.
    views[0]->OnDragStart();
    views[0]->OnDrag(Engine::Vector2(200, 0));
    views[0]->OnDragEnd();
    ASSERT_TRUE(Frame());
    const std::vector<bool> after = BikePixels();
    EXPECT_GT(Count(after), 400);
    // The bike's own outline moved, not only the turntable under it.
    int32_t moved = 0;
    for (size_t i = 0; i < before.size(); ++i) moved += before[i] != after[i] ? 1 : 0;
    EXPECT_GT(moved, 200);
}

TEST_F(GarageWindowTest, TheRiderFrameShowsTheRiderAndAnotherSuitChangesThePicture) {
    if (IsSkipped()) return;
    OpenGarage();
    if (HasFatalFailure()) return;
    Forms::GUIFormManagerUtils::SimpleClose(Info("Bike"));
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    Brolt::RiderMenu* menu = Brolt::RiderMenu::instance();
    ASSERT_NE(menu, nullptr);
    // Without a login the menu shows nothing; the look a login would give.
    const auto rookie = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit");
    const auto gold = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuitGold");
    ASSERT_TRUE(rookie && gold);
    ASSERT_TRUE(menu->RecreateRider(std::make_shared<Brolt::RiderData>(rookie)));
    OpenFrame("Rider");
    if (HasFatalFailure()) return;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());

    const auto riderPixels = [this, menu] { return ModelPixels(menu->rider()->sceneNode()); };
    EXPECT_GT(Count(riderPixels()), 400) << "the orbit rig frames the rider";
    const std::vector<Color32> before = Shot();

    ASSERT_TRUE(menu->RecreateRider(std::make_shared<Brolt::RiderData>(gold)));
    ASSERT_TRUE(Frame());
    const std::vector<Color32> after = Shot();
    const std::vector<bool> changed = Mask(before, after);
    const std::vector<bool> rider = riderPixels();
    int32_t atRider = 0;
    for (size_t i = 0; i < changed.size(); ++i) atRider += changed[i] && rider[i] ? 1 : 0;
    EXPECT_GT(atRider, 200) << "the other suit's colour, where the rider stands";
}

}  // namespace GarageWindowTests

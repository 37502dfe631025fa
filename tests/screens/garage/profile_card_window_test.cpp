// The profile look preview of the main scene in a window: its card unit draws the racer's bike
// and rider into the preview's render texture (label window; skipped without a display).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/rider/rider_data.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color32.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_texture.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "screens/garage/profile_customization.h"
#include "screens/race/ride_loading.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"

namespace ProfileCardWindowTests {

namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

// Renders real frames and reads the pixels back, so it covers what the preview looks like and not
// only its state.
class ProfileCardWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    // The preview's instance and its `changed` listeners are static, so they would otherwise carry
    // over from one test to the next.
    void ResetState() override {
        Brolt::ProfileCustomization::ResetInstance();
        Brolt::ProfileCustomization::changed.Clear();
    }
    // The GUI module and the main scene as start-up makes them.
    Brolt::ProfileCustomization* LoadMain() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        module = ShippedGUISupport::MakeModule();
        EXPECT_NE(module, nullptr);
        // ASSERT macros work only in functions that return void, so failures here are EXPECTs and
        // the null result is what stops the calling test.
        if (module == nullptr) return nullptr;
        // The module is made before the scene is loaded and has to survive the load.
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        // At most 100 frames are spent waiting, so a load that hangs ends in the check below.
        for (int i = 0; i < 100 && !load->isDone(); ++i) EXPECT_TRUE(Frame());
        EXPECT_TRUE(load->isDone());
        return Brolt::ProfileCustomization::instance();
    }
    // The starter bike's eight fixture parts and the rookie suit, as a login gives them.
    static void GiveStarterLook(Brolt::RidePlayerData& record) {
        auto bike = std::make_shared<Brolt::BikeData>();
        // Each name gives two items: "Frame" becomes the type FixtureFrame and the model
        // FixtureFrameModel. All eight parts share one style.
        for (const char* type : {"Frame", "Engine", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
            auto part = std::make_shared<Brolt::BikePartData>();
            const std::string name = std::string("Fixture") + type;
            part->partType = Corvel::DB::DBList::GetItem<Brolt::BikePartType>(name, true);
            part->partInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartInfo>(name + "Model", true);
            part->styleInfo = Corvel::DB::DBList::GetItem<Brolt::BikePartStyleInfo>("FixtureRed", true);
            bike->parts.push_back(std::move(part));
        }
        // This only fills in the record. The unit does not follow it by itself, so the tests call
        // playerUnit->Show() afterwards to build the bike and rider.
        record.bikeData_ = bike;
        record.riderData_ = std::make_shared<Brolt::RiderData>(
            Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit"),
            Corvel::DB::DBList::GetItem<Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
    }
    static Color32 Centre(const Engine::RenderTexture& texture) {
        // The render texture is copied into an ordinary texture first, because single pixels are
        // read from there. The pixel is taken at half the width and half the height.
        Engine::Texture2D pixels(texture.width(), texture.height());
        pixels.ReadPixels(texture);
        return Color32(pixels.GetPixel(texture.width() / 2, texture.height() / 2));
    }
    static bool Near(const Color32& a, const Color32& b) {
        // The three channel differences are added up and alpha is ignored. (58, 67, 82) is 3 away
        // from (56, 66, 82) and counts as near, while (60, 69, 82) is 7 away and does not. The
        // slack absorbs rounding in rendering.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6;
    }
};

TEST_F(ProfileCardWindowTest, TheCardTextureShowsTheRacerOverTheClearColour) {
    if (IsSkipped()) return;
    Brolt::ProfileCustomization* preview = LoadMain();
    if (HasFatalFailure()) return;
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->cameraTexture && preview->playerUnit);
    // The camera's clear colour, (0.22, 0.26, 0.32).
    const Color32 clear(56, 66, 82, 255);

    // Shown without a login, the record has no bike or rider: the texture is clear.
    preview->Show();
    // The texture changes only when a frame is drawn, so frames must run between a change and the
    // reading of it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    // The clear colour times 255 is 56.1, 66.3 and 81.6, which rounds to the values compared here.
    EXPECT_TRUE(Near(Centre(*preview->cameraTexture), clear));

    ASSERT_NE(preview->playerData(), nullptr);
    GiveStarterLook(*preview->playerData());
    preview->playerUnit->Show();
    // The rider exists as soon as Show() returns. The frames after it are needed only for the
    // picture.
    ASSERT_NE(preview->playerUnit->unit->rider(), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    const Color32 centre = Centre(*preview->cameraTexture);
    // The casts make the channels print as numbers when the check fails.
    EXPECT_FALSE(Near(centre, clear)) << static_cast<int>(centre.r) << " " << static_cast<int>(centre.g) << " "
                                      << static_cast<int>(centre.b);

    // Hidden, the unit is cleared and its camera no longer draws.
    preview->Hide();
    // Clearing is immediate, so no frame runs before this check.
    EXPECT_EQ(preview->playerUnit->unit->rider(), nullptr);
}

TEST_F(ProfileCardWindowTest, TheProfileFrameShowsThePreviewOnItsCardAndHidesItWhenClosed) {
    if (IsSkipped()) return;
    Brolt::ProfileCustomization* preview = LoadMain();
    if (HasFatalFailure()) return;
    ASSERT_NE(preview, nullptr);
    const Ref<Corvel::Forms::IGUIFormInfo> info =
        Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("ProfileFrame");
    ASSERT_TRUE(info);
    // A form without a record counts as None, so the same question can be asked before opening and
    // after closing.
    const auto state = [&info] {
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(info);
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    };
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info, false);
    // Opening takes several frames. The limit of 60 keeps a form that never gets ready from
    // hanging the test.
    for (int i = 0; i < 60 && state() != Corvel::Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(state(), Corvel::Forms::GUILayerFormState::Ready);
    EXPECT_TRUE(preview->root->sceneNode().activeSelf());
    ASSERT_NE(preview->playerData(), nullptr);
    const Ref<Corvel::Forms::GUIForm> frame = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(info);
    ASSERT_TRUE(frame);
    // The path is part of the form's layout, so renaming either node there breaks this lookup.
    const Engine::Transform* shown = frame->transform().Find("Card/Preview");
    ASSERT_NE(shown, nullptr);
    const auto* widget = shown->sceneNode().GetComponent<Engine::WidgetTexture>();
    ASSERT_NE(widget, nullptr);
    // The widget must hold the very texture the camera draws into. An equal-looking copy would not
    // follow later frames.
    EXPECT_EQ(widget->mainTexture().get(), preview->cameraTexture.get());

    // The racer a login gives: the card's texture shows it.
    GiveStarterLook(*preview->playerData());
    preview->playerUnit->Show();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_FALSE(Near(Centre(*preview->cameraTexture), Color32(56, 66, 82, 255)));

    Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
    // This loop ends as soon as the form leaves Ready, which may be only the start of closing. The
    // 30 frames after it let the closing finish before the preview is checked.
    for (int i = 0; i < 60 && state() == Corvel::Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    EXPECT_FALSE(preview->root->sceneNode().activeSelf());
}

}  // namespace ProfileCardWindowTests

// The shipped GUI module over the main scene in a 1280 × 720 window (label window; skipped
// without a display).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frames.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "support/window_test.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/placement/placement_panel.h"
#include "widgets/placement/placement_utils.h"

namespace GUIWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

// The box of the white pixels (the title's glyphs) in the window's top-left quarter, from the
// window's top left.
struct Box {
    int32_t left = -1, top = -1, right = -1, bottom = -1;
};

class GUIWindowTest : public TestSupport::WindowTest {
protected:
    GUIWindowTest() {
        windowWidth = 1280;
        windowHeight = 720;
    }
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Reset();
        WindowTest::SetUp();
        if (!player) return;
        player->context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
    }
    void TearDown() override {
        WindowTest::TearDown();
        Reset();
        Corvel::DB::DBList::Clear();
    }
    static void Reset() { ShippedGUISupport::ResetScreens(); }
    // What start-up does for the screens: the GUI module (kept across scene loads) made and
    // post-initialised, then the main scene, and the main menu opened as the start-up flow does.
    void StartScreens() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        const Ref<Forms::IGUIFormInfo> menu = Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>("MainMenu");
        Forms::GUIFormManagerUtils::SimpleOpen(menu, false);
        for (int i = 0; i < 20 && !Brolt::GUIGame::IsPopupShowed(Forms::GUIFormManagerUtils::FindRecord(menu)); ++i)
            ASSERT_TRUE(Frame());
        ASSERT_EQ(Forms::GUIFormManagerUtils::FindRecord(menu)->formState(), Forms::GUILayerFormState::Ready);
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
    void StopScreens() {
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        module = nullptr;
        Reset();
    }
    static bool White(Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; }
    Box TitleBox() {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        const int32_t h = shot->height();
        Box box;
        for (int32_t top = 0; top < 200; ++top) {
            for (int32_t x = 0; x < 400; ++x) {
                if (!White(Color32(shot->GetPixel(x, h - 1 - top)))) continue;
                if (box.left < 0 || x < box.left) box.left = x;
                if (box.top < 0) box.top = top;
                box.right = std::max(box.right, x);
                box.bottom = top;
            }
        }
        return box;
    }

    Engine::SceneNode* module = nullptr;
};

TEST_F(GUIWindowTest, TheMainMenuTitleSitsInsideTheSafeArea) {
    if (IsSkipped()) return;
    std::optional<Box> plain;
    for (const char* insets : {"", "40,0,30,0"}) {
        SCOPED_TRACE(insets);
        // What CORVEL_SAFE_AREA gives the device.
        player->context().device().info().safeAreaInsets =
            *insets != '\0' ? *Engine::SafeAreaInsets::Parse(insets) : Engine::SafeAreaInsets{};
        StartScreens();
        if (HasFatalFailure()) return;
        const Box box = TitleBox();
        StopScreens();
        ASSERT_GE(box.left, 0) << "no title";
        // A line of text in the top-left corner, below the top edge.
        EXPECT_GT(box.right - box.left, 60);
        EXPECT_LT(box.bottom - box.top, 60);
        if (!plain) {
            EXPECT_GE(box.left, 24);
            EXPECT_GE(box.top, 48);
            plain = box;
            continue;
        }
        EXPECT_EQ(box.left, plain->left + 40);
        EXPECT_EQ(box.top, plain->top + 30);
        EXPECT_EQ(box.right, plain->right + 40);
        EXPECT_EQ(box.bottom, plain->bottom + 30);
    }
}

TEST_F(GUIWindowTest, TheHelperBoxShowsOverTheMainMenu) {
    if (IsSkipped()) return;
    StartScreens();
    if (HasFatalFailure()) return;
    // Inside the helper's box, left of its text and above its button, from the window's top left.
    auto sample = [this] {
        const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
        return Color32(shot->GetPixel(640 - 200, shot->height() - 1 - 360));
    };
    const Color32 before = sample();
    Brolt::GUIGame::ShowHelper("Hello");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    const Color32 after = sample();
    // The box's colour (0.16, 0.22, 0.32) times the sliced sprite's grey centre (160), opaque.
    EXPECT_NEAR(after.r, static_cast<int>(0.16 * 160), 3);
    EXPECT_NEAR(after.g, static_cast<int>(0.22 * 160), 3);
    EXPECT_NEAR(after.b, static_cast<int>(0.32 * 160), 3);
    EXPECT_FALSE(before.r == after.r && before.g == after.g && before.b == after.b);
    StopScreens();
}

}  // namespace GUIWindowTests

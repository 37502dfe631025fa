// The shipped settings frame in a 1280 × 720 window over the main scene, with the shipped
// settings module applying the language (label window; skipped without a display). No server
// runs: the language is a device setting.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/db/language_info.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace SettingsWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

class SettingsWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override {
        Corvel::Private::Registry::ResetState();
        Brolt::AppModules::Reset();
    }
    // The shipped settings module under the module root, the GUI module, the main scene and
    // the settings frame, Ready.
    void StartScreens() {
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&root));
        root.AddComponent<Brolt::AppModules>();
        const Ref<Engine::SceneNode> settings =
            Engine::Resources::Load<Engine::SceneNode>("DB/App/Modules/AppSettings@Prefab");
        ASSERT_TRUE(settings);
        Engine::Object::Instantiate(*settings).transform().SetParent(&root.transform());
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        Forms::GUIFormManagerUtils::SimpleOpen(Info(), false);
        for (int i = 0; i < 20 && State() != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(State(), Forms::GUILayerFormState::Ready);
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
    static Ref<Forms::IGUIFormInfo> Info() { return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>("SettingsFrame"); }
    static Forms::GUILayerFormState State() {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info());
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    static std::string Text(const char* path) {
        const Ref<Forms::GUIForm> frame = Forms::GUIFormManagerUtils::FindFormInstance(Info());
        const Engine::Transform* node = frame ? frame->transform().Find(path) : nullptr;
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "(none)";
    }
    // A scripted press of the Choose button of the language row `index`.
    static bool ChooseLanguage(size_t index) {
        const Ref<Forms::GUIForm> frame = Forms::GUIFormManagerUtils::FindFormInstance(Info());
        if (!frame) return false;
        const auto rows = ShippedGUISupport::ListElements(*frame, "Languages/List");
        if (index >= rows.size()) return false;
        const Engine::Transform* button = rows[index]->Find("Choose");
        const Engine::Transform* hit = rows[index]->Find("Choose/Button");
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    // A pixel of a screenshot, from the window's top left.
    static Color32 At(const Engine::Texture2D& shot, int32_t x, int32_t top) {
        return Color32(shot.GetPixel(x, shot.height() - 1 - top));
    }
    // The pixels of the box (left, top, width, height) that differ between two screenshots.
    static int32_t Differing(const Engine::Texture2D& a, const Engine::Texture2D& b, int32_t left, int32_t top,
                             int32_t width, int32_t height) {
        int32_t count = 0;
        for (int32_t y = top; y < top + height; ++y) {
            for (int32_t x = left; x < left + width; ++x) {
                const Color32 p = At(a, x, y);
                const Color32 q = At(b, x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++count;
            }
        }
        return count;
    }
    // The pixels of the box brighter than the frame's dark backdrop and the rows' boxes: text.
    static int32_t Bright(const Engine::Texture2D& shot, int32_t left, int32_t top, int32_t width, int32_t height) {
        int32_t count = 0;
        for (int32_t y = top; y < top + height; ++y) {
            for (int32_t x = left; x < left + width; ++x) {
                if (At(shot, x, y).r > 160) ++count;
            }
        }
        return count;
    }
    // Whether the language row `index` shows its green current mark (0.4, 0.9, 0.4): rows of
    // 44 units from 150 down, the mark 14 units in and 20 down.
    static bool Marked(const Engine::Texture2D& shot, int32_t index) {
        const Color32 mark = At(shot, 500 + 14, 150 + 44 * index + 20);
        return mark.g > 200 && mark.r < 130 && mark.b < 130;
    }
    // Keeps a screenshot beside the other window tests' ones, in the test's temporary folder.
    static std::string Keep(const Engine::Texture2D& shot) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                           (std::string(info->test_suite_name()) + "." + info->name() + ".png");
        const std::vector<uint8_t> png = shot.EncodeToPNG();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return file.string();
    }
};

TEST_F(SettingsWindowTest, AfterChoosingRussianTheCaptionsReadAndDrawTheirRussianTexts) {
    if (IsSkipped()) return;
    StartScreens();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Text("Title"), "Settings");
    EXPECT_EQ(Text("Languages/Caption"), "Language");
    const std::unique_ptr<Engine::Texture2D> english = Screenshot();
    EXPECT_TRUE(Marked(*english, 0));
    EXPECT_FALSE(Marked(*english, 1));

    ASSERT_TRUE(ChooseLanguage(1));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    ASSERT_TRUE(Corvel::DB::DBText::currentLanguage());
    EXPECT_EQ(Corvel::DB::DBText::currentLanguage()->name(), "Russian");
    EXPECT_EQ(Corvel::DB::DBList::GetItem<Brolt::SettingInfo>("Language")->text(), "Russian");
    struct Caption {
        const char* path;
        const char* text;
        int32_t left, top, width, height;  // where it is drawn, from the window's top left
    };
    const std::vector<Caption> captions = {
        {"Title", "Настройки", 24, 24, 260, 48},
        {"Toggles/Music/Caption", "Музыка", 40, 106, 200, 28},
        {"Languages/Caption", "Язык", 500, 106, 200, 28},
        {"RideInputs/Caption", "Управление", 500, 246, 200, 28},
    };
    const std::unique_ptr<Engine::Texture2D> russian = Screenshot();
    const std::string kept = Keep(*russian);
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Text(c.path), c.text);
        // Drawn: text pixels in the caption's box, and not those of the English caption.
        EXPECT_GT(Bright(*russian, c.left, c.top, c.width, c.height), 40) << kept;
        EXPECT_GT(Differing(*english, *russian, c.left, c.top, c.width, c.height), 40) << kept;
    }
    EXPECT_FALSE(Marked(*russian, 0)) << kept;
    EXPECT_TRUE(Marked(*russian, 1)) << kept;
    // The backdrop between the columns is what it was.
    EXPECT_EQ(Differing(*english, *russian, 440, 400, 40, 200), 0) << kept;
}

}  // namespace SettingsWindowTests

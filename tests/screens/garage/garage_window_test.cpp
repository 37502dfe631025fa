// The shipped garage in a 1280 × 720 window: the fixture bike on the turntable is drawn, and a
// drag on the Bike frame turns it; the Rider frame shows the rider through its orbit rig, and
// another suit changes the picture there; the engine tab's eight cards show their part icons,
// and a previewed card's engine stands on the turntable (label window; skipped without a
// display); the garage's cameras draw nothing of the interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/profile_bike.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "core/json/hash.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"
#include "engine/math/color32.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_camera.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/bike_part_card.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "screens/gui_game.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "server/profile_data.h"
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
        Brolt::BikePartRenderer::ResetState();
    }
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // The GUI module and the main scene as start-up makes them, the menu bike set to the eight
    // fixture parts (what the starter bike holds) as a login would, and the Bike frame open.
    void OpenGarage() {
        LoadGarage();
        if (HasFatalFailure()) return;
        OpenFrame("Bike");
        if (HasFatalFailure()) return;
        // The lift's effect and the camera's easing settle.
        for (int i = 0; i < 90; ++i) ASSERT_TRUE(Frame());
    }
    void LoadGarage() {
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
    std::vector<bool> Mask(const std::vector<Color32>& a, const std::vector<Color32>& b) const {
        std::vector<bool> mask;
        const auto width = static_cast<size_t>(windowWidth);
        for (int32_t y = 240; y < 480; ++y) {
            for (int32_t x = windowWidth / 3; x < windowWidth * 2 / 3; ++x) {
                const Color32 p = a[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
                const Color32 q = b[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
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

// The interface stands at the world's origin, in front of the garage's cameras: they must leave
// its layer to the interface camera, or a small copy of the menu is drawn over the turntable.
TEST_F(GarageWindowTest, TheGaragesCamerasDrawNoneOfTheInterface) {
    if (IsSkipped()) return;
    LoadGarage();
    if (HasFatalFailure()) return;
    OpenFrame("MainMenu");
    if (HasFatalFailure()) return;
    // The camera's easing settles.
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(Frame());
    const auto* widgetCamera = module->GetComponentInChildren<Engine::WidgetCamera>(true);
    ASSERT_NE(widgetCamera, nullptr);
    auto* interfaceCamera = widgetCamera->sceneNode().GetComponent<Engine::Camera>();
    ASSERT_NE(interfaceCamera, nullptr);
    // The world's cameras alone, with the interface there and then gone: nothing changes.
    interfaceCamera->set_enabled(false);
    ASSERT_TRUE(Frame());
    const std::vector<Color32> withInterface = Shot();
    module->SetActive(false);
    ASSERT_TRUE(Frame());
    const std::vector<Color32> without = Shot();
    module->SetActive(true);
    ASSERT_EQ(withInterface.size(), without.size());
    int32_t differing = 0;
    for (size_t i = 0; i < without.size(); ++i) differing += withInterface[i] == without[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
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

// Eight engines E1 to E8 in eight colours, E1 on the bike beside one part of every other type,
// logged in from records as the server sends them; the Bike frame shows the engine tab. The
// screen is twice as wide, so that the eight cards make one page beside the type tabs.
class GarageCardsWindowTest : public GarageWindowTest {
protected:
    GarageCardsWindowTest() { windowWidth = 2560; }

    void OpenEngineCards() {
        LoadGarage();
        if (HasFatalFailure()) return;
        for (const char* module : {"ProfileBikePartsMenu", "BikeDisassembleMenu"}) {
            const auto prefab =
                Engine::Resources::Load<Engine::SceneNode>(std::string("DB/App/Modules/") + module + "@Prefab");
            ASSERT_TRUE(prefab) << module;
            Engine::Object::Instantiate(*prefab);
        }
        auto& profileBike = Engine::SceneNode::Create("ProfileBike").AddComponent<Brolt::ProfileBike>();
        const auto part = [](const std::string& id, const std::string& type, const std::string& color) {
            return R"({"id": ")" + id + R"(", "partType": "Fixture)" + type + R"(", "part": "Fixture)" + type +
                   R"(Model", "style": "FixtureRed", "level": 1, "colors": [")" + color +
                   R"("], "stats": [{"stat": "Speed", "value": 10}]})";
        };
        std::string parts, bike;
        const char* colors[] = {"E03030", "30E030", "3030E0", "E0E030", "30E0E0", "E030E0", "F09020", "F0F0F0"};
        for (int i = 0; i < 8; ++i)
            parts += (i > 0 ? "," : "") + part("E" + std::to_string(i + 1), "Engine", colors[i]);
        for (const char* type : {"Frame", "Fork", "Swingarm", "FrontWheel", "RearWheel", "Exhaust", "Seat"}) {
            parts += "," + part(std::string(type) + "1", type, "808080");
            bike += std::string(R"("Fixture)") + type + R"(": ")" + type + R"(1", )";
        }
        profileBike.LoadLoginResult(*Corvel::Json::Hash::FromString(R"({"bikeParts": [)" + parts + "]}"));
        Brolt::ProfileReloadData reload(std::make_shared<Brolt::ServerProfileData>(
            Corvel::Json::Hash::FromString(R"({"currentBikeData": {)" + bike + R"("FixtureEngine": "E1"}})"),
            "player"));
        reload.reset = true;
        profileBike.Reload(reload);
        Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
        menu->ResetBikeData();
        menu->RecreateCurrentBike();
        ASSERT_TRUE(menu->currentBike());

        OpenFrame("Bike");
        if (HasFatalFailure()) return;
        const auto form = Forms::GUIFormManagerUtils::FindFormInstance(Info("Bike"));
        ASSERT_TRUE(form);
        const auto engine = Corvel::DB::DBList::GetItem<Brolt::BikePartType>("FixtureEngine");
        for (auto* tab : form->transform()
                             .Find("PartTypes")
                             ->sceneNode()
                             .GetComponentsInChildren<Brolt::GUIItemViewBikePartType>(false)) {
            if (tab->info() == engine)
                tab->sceneNode().GetComponent<Forms::Binding::SelectionItemComponent>()->Select();
        }
        // The lift, the camera's easing and the icons' renders settle.
        for (int i = 0; i < 90; ++i) ASSERT_TRUE(Frame());
        cards_ =
            form->transform().Find("Pages")->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikePartDataMenu>(
                false);
    }
    // The screen pixel of a node of the interface, rows bottom first.
    static std::pair<int32_t, int32_t> Pixel(const Engine::Transform& node) {
        Engine::WidgetCamera* camera = Engine::WidgetCamera::FindCameraForLayer(5);
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr || camera->cachedCamera() == nullptr) return {};
        const Engine::Vector3 point = camera->cachedCamera()->WorldToScreenPoint(node.position());
        return {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
    }

    std::vector<Brolt::GUIItemViewBikePartDataMenu*> cards_;
};

TEST_F(GarageCardsWindowTest, EveryCardShowsItsIconAndASelectedCardsPartStandsOnTheTurntable) {
    if (IsSkipped()) return;
    OpenEngineCards();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cards_.size(), 8u);

    // Each icon against the same screen with every icon hidden: the card's back alone.
    const std::vector<Color32> shown = Shot();
    std::vector<Engine::SceneNode*> icons;
    for (Brolt::GUIItemViewBikePartDataMenu* card : cards_) {
        Engine::Transform* icon = card->transform().Find("Icon");
        ASSERT_NE(icon, nullptr);
        icons.push_back(&icon->sceneNode());
        icon->sceneNode().SetActive(false);
    }
    ASSERT_TRUE(Frame());
    const std::vector<Color32> bare = Shot();
    for (size_t i = 0; i < cards_.size(); ++i) {
        const std::string id = cards_[i]->partData()->id();
        const auto [cx, cy] = Pixel(icons[i]->transform());
        int32_t inside = 0, differing = 0;
        // The icon is 64 × 48.
        for (int32_t y = cy - 24; y < cy + 24; ++y) {
            for (int32_t x = cx - 32; x < cx + 32; ++x) {
                if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) continue;
                ++inside;
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(windowWidth) + static_cast<size_t>(x);
                const Color32 p = shown[at];
                const Color32 q = bare[at];
                differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
            }
        }
        EXPECT_EQ(inside, 64 * 48) << id << " is on the screen";
        // The part fills a good share of its icon, not all of it.
        EXPECT_GT(differing, 64 * 48 / 10) << id;
    }
    for (Engine::SceneNode* icon : icons) icon->SetActive(true);
    ASSERT_TRUE(Frame());

    Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
    const auto engine = Corvel::DB::DBList::GetItem<Brolt::BikePartType>("FixtureEngine");
    const Ref<Engine::SceneNode> before = menu->currentBike();
    Brolt::GUIItemViewBikePartDataMenu* e5 = nullptr;
    for (Brolt::GUIItemViewBikePartDataMenu* card : cards_) {
        if (card->partData()->id() == "E5") e5 = card;
    }
    ASSERT_NE(e5, nullptr);
    e5->Select();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
    EXPECT_TRUE(e5->isCurrentInMenu());
    EXPECT_EQ(menu->bikeData()->GetPart(engine.get())->id(), "E5");
    ASSERT_TRUE(menu->currentBike());
    EXPECT_NE(menu->currentBike(), before) << "the bike is rebuilt";
    // The previewed engine's own model is drawn on the turntable.
    Engine::SceneNode* model = nullptr;
    for (Brolt::BikePartModel* part : menu->currentBike()->GetComponentsInChildren<Brolt::BikePartModel>(false)) {
        if (part->bikePartInfo && part->bikePartInfo->partType == engine) model = &part->sceneNode();
    }
    ASSERT_NE(model, nullptr);
    EXPECT_GT(Count(ModelPixels(*model)), 100) << "the engine on the turntable";
}

}  // namespace GarageWindowTests

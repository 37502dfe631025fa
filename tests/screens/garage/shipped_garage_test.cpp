// The shipped garage: the main scene's turntable, menu bike and camera rigs, and the Bike
// frame opened from the main menu by a scripted click and dragged as a player would, headless
// on the recording backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "bike/bike_items.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "engine/core/animator.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/lang/format.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_root.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/camera_modes.h"
#include "screens/garage/customization_camera.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/gui_game.h"
#include "screens/notices/game_notices.h"
#include "screens/shipped_gui_support.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "server/profile_lockers.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/widget_label_localized.h"

namespace ShippedGarageTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Ref;
using Engine::Vector2;

// The GUI module and the main scene as start-up makes them, on a 1280 × 480 screen: the
// widget root is 720 units high, so a screen pixel is 1.5 units.
class ShippedGarageTest : public ::testing::Test {
protected:
    // Runs before each test, and the order matters: types are registered and singletons reset
    // before anything is loaded, and the data root is set before the text table and the module are
    // read from it. A failed assertion here makes gtest skip the test body, though TearDown still
    // runs.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Reset();
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Engine::DeviceInfo& device = player.context().device().info();
        device.screenWidth = 1280;
        device.screenHeight = 480;
        player.set_inputBackend(script);
        // The item registry belongs to the process, so it is emptied here and again in TearDown.
        // No test then looks up an item that an earlier one loaded.
        Corvel::DB::DBList::Clear();
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr) << Logged();
        // The module is made before the main scene and has to outlive that scene's load, so it is
        // marked first. TearDown destroys it by hand for the same reason.
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        // The load advances only as frames are stepped, and 100 frames bound the wait. The two
        // assertions after it tell a load that never ended from one that ended with an error.
        for (int i = 0; i < 100 && !load->isDone(); ++i) player.Step();
        ASSERT_TRUE(load->isDone());
        ASSERT_FALSE(load->failed()) << load->error();
        ShippedGUISupport::MakeMenuModules();
    }
    void TearDown() override {
        // The pointer is still null when SetUp stopped at its module assertion. Otherwise the
        // module goes before Reset drops the singletons and before the item registry is cleared.
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        Reset();
        Corvel::DB::DBList::Clear();
    }
    // Called from both SetUp and TearDown, so a test neither inherits instances from the one
    // before nor leaves its own behind. A new singleton used by these screens belongs in this
    // list.
    static void Reset() {
        ShippedGUISupport::ResetScreens();
        Brolt::AppModules::Reset();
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
    // Looks the form item up by name in the registry, so it works only after SetUp has loaded the
    // data. State and the point helpers go through it.
    static Ref<Forms::IGUIFormInfo> Info(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    // A form without a record reads as None, the same as a record in that state. Waiting for None
    // therefore means "closed" in both cases, but a misspelt name gives None as well.
    static Forms::GUILayerFormState State(const std::string& name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // tested once more after the last step, so success on the 120th frame still counts. It can be
    // called up to 121 times and should have no side effects.
    bool StepUntil(const std::function<bool()>& done, int frames = 120) {
        for (int i = 0; i < frames && !done(); ++i) player.Step();
        return done();
    }
    // Without the start-up's modules the garage's look-ups of the profile's bike warn "No
    // instance"; anything else is a fault of the data.
    std::vector<std::string> Problems() {
        std::vector<std::string> lines;
        for (std::string& line : ShippedGUISupport::Problems(player)) {
            // The whole line has to match. A longer message that merely contains these words is
            // still reported.
            if (line != "No instance") lines.push_back(std::move(line));
        }
        return lines;
    }
    // Steps until the turntable's lift stands at `height` (its effect takes 0.3 s).
    bool LiftReaches(const Brolt::BikeCustomizationHangar& hangar, float height) {
        // The lift is the parent of modelRoot, and its local height is read, so the turntable's
        // own place in the scene does not matter. The result is false if the height is not reached
        // within 40 frames.
        return StepUntil([&] { return std::fabs(hangar.modelRoot->parent()->localPosition().y - height) < 1e-4f; }, 40);
    }
    // Joins the problems one per line for a failure message. Assertions evaluate their streamed
    // text only when they fail, so passing checks never build it.
    std::string Logged() {
        std::string text;
        for (const std::string& line : Problems()) text += line + "\n";
        return text;
    }
    // The screen point of a node of an open form, through the interface camera.
    Vector2 ScreenPointOf(const std::string& form, const std::string& path) {
        // ASSERT macros return void and cannot be used in a function that returns a value. A
        // missing form or node is therefore recorded with EXPECT and answered with the point (0,
        // 0), and the test carries on.
        const Ref<Forms::GUIForm> instance = Forms::GUIFormManagerUtils::FindFormInstance(Info(form));
        EXPECT_TRUE(instance);
        if (!instance) return {};
        const Engine::Transform* node = instance->transform().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node != nullptr ? ScreenPointOf(*node) : Vector2();
    }
    // The screen point of the main menu's row button for the menu entry `entry`.
    Vector2 MenuPointOf(const std::string& entry) {
        const Ref<Forms::GUIForm> menu = Forms::GUIFormManagerUtils::FindFormInstance(Info("MainMenu"));
        EXPECT_TRUE(menu);
        if (!menu) return {};
        for (const auto* row : menu->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewFrameMenuElement>()) {
            // Rows that have no entry bound to them are passed over before the name is read. The
            // first row with the right name decides the result.
            if (!row->elementInfo() || row->elementInfo()->name() != entry) continue;
            const Engine::Transform* button = row->transform().Find("Open/Button");
            EXPECT_NE(button, nullptr) << entry;
            return button != nullptr ? ScreenPointOf(*button) : Vector2();
        }
        // Reached only when the loop found no row of that name. The failure carries the entry's
        // name because the returned (0, 0) alone would say nothing about the cause.
        ADD_FAILURE() << "no menu row for " << entry;
        return {};
    }
    static Vector2 ScreenPointOf(const Engine::Transform& node) {
        Engine::WidgetCamera* camera = Engine::WidgetCamera::FindCameraForLayer(5);
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr || camera->cachedCamera() == nullptr) return {};
        // The result is in screen pixels with y growing upwards, the same space the scripted mouse
        // positions use. It can go straight into Click or Drag, and the z part is not needed
        // there.
        const Engine::Vector3 point = camera->cachedCamera()->WorldToScreenPoint(node.position());
        return {point.x, point.y};
    }
    // Scripted events are filed under a frame number. The count of frames pumped so far is the
    // number of the frame the next Step plays, so events added under it take effect in that step.
    int32_t Next() const { return script->framesPumped(); }
    // Press and release lie in separate frames, so the interface sees the button go down and then
    // come up. The position is scripted once and holds for the release too. Next has to be read
    // again after each Step because it moves on with the frames.
    void Click(Vector2 at) {
        script->AddMousePosition(Next(), at);
        script->AddMouseButton(Next(), 0, true);
        player.Step();
        script->AddMouseButton(Next(), 0, false);
        player.Step();
    }
    // A press at `from` moved by `by` in `steps` frames, then released.
    void Drag(Vector2 from, Vector2 by, int steps) {
        // The press gets a frame of its own at the starting point, before any movement.
        script->AddMousePosition(Next(), from);
        script->AddMouseButton(Next(), 0, true);
        player.Step();
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start, not from the one before, so rounding
            // does not add up. A move of (100, 30) in 5 steps goes through (20, 6), (40, 12) and
            // so on, and ends exactly at the full offset because 5 / 5 is 1.
            script->AddMousePosition(Next(), from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            player.Step();
        }
        // The release frame adds no movement, so the whole drag is exactly `by`. With 5 steps it
        // takes 7 frames: press, five moves, release.
        script->AddMouseButton(Next(), 0, false);
        player.Step();
    }
    void OpenMainMenu() {
        Forms::GUIFormManagerUtils::SimpleOpen(Info("MainMenu"));
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check HasFatalFailure right afterwards and return.
        ASSERT_TRUE(StepUntil([] { return State("MainMenu") == Forms::GUILayerFormState::Ready; })) << Logged();
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) player.Step();
    }

    Engine::TestPlayer player;
    // Shared with the player, which receives it in SetUp. Because both hold the same object,
    // events added in the middle of a test reach the running player.
    std::shared_ptr<Engine::ScriptedInputBackend> script = std::make_shared<Engine::ScriptedInputBackend>();
    // Not an owning pointer: the engine holds the node, and TearDown destroys it explicitly.
    Engine::SceneNode* module = nullptr;
};

TEST_F(ShippedGarageTest, TheMainSceneHoldsTheTurntableTheMenuBikeAndBothCameraRigs) {
    Brolt::BikeCustomizationHangar* hangar = Brolt::BikeCustomizationHangar::instance();
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->sceneNode().name(), "BikeTurntable");
    EXPECT_EQ(hangar->rotateSpeed, 180.0f);
    ASSERT_TRUE(hangar->modelRoot);
    ASSERT_TRUE(hangar->activateEffect);

    Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->positionMode, Brolt::BikeMenu::BikePositionMode::Wheels);
    ASSERT_TRUE(menu->bikePoint);
    EXPECT_TRUE(menu->bikePoint->IsChildOf(*hangar->modelRoot)) << "the bike turns with the turntable";
    // Nobody is logged in: the menu builds nothing.
    EXPECT_FALSE(menu->currentBike());

    Brolt::CameraModeManager* manager = Brolt::CameraModeManager::instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->smoothCamera);
    EXPECT_TRUE(manager->smoothCamera->camera);
    std::vector<std::string> modes;
    // An empty reference becomes "?", so a hole in the list shows up as a wrong name in the
    // comparison below and is never dereferenced.
    for (const Ref<Brolt::CameraMode>& mode : manager->cameraModes) modes.push_back(mode ? mode->name() : "?");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), "Menu");
    ASSERT_TRUE(manager->currentMode);
    EXPECT_EQ(manager->currentMode->name(), "Menu");
    const Brolt::CameraModeBikePart* parts = nullptr;
    for (const Ref<Brolt::CameraMode>& mode : manager->cameraModes) {
        // The cast gives null for modes of other kinds and for an empty reference, so those leave
        // `parts` as it was. If several modes matched, the last would be kept.
        if (auto* found = dynamic_cast<const Brolt::CameraModeBikePart*>(mode.get())) parts = found;
    }
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->name(), "Parts");
    // Both switches are looked up as direct children of the manager by the same names as the modes
    // they belong to.
    for (const char* name : {"Menu", "Parts"}) {
        SCOPED_TRACE(name);
        const Engine::Transform* node = manager->transform().Find(name);
        ASSERT_NE(node, nullptr);
        const auto* activation = node->sceneNode().GetComponent<Brolt::CameraModeActivation>();
        ASSERT_NE(activation, nullptr);
        EXPECT_FALSE(activation->immediate) << "switching eases";
    }
    // One framing per fixture part type, named after it.
    std::set<std::string> framed;
    for (const auto& point : parts->points) {
        ASSERT_TRUE(point.partType);
        ASSERT_TRUE(point.cameraMode);
        EXPECT_EQ(point.cameraMode->name(), point.partType->name());
        framed.insert(point.partType->name());
    }
    std::set<std::string> types;
    for (const auto& type : Corvel::DB::DBList::GetItems<Brolt::BikePartType>()) types.insert(type->name());
    // Comparing the two sets catches faults in both directions: a part type without a framing, and
    // a framing whose type is not in the data. Sets ignore order, so the points may be listed in
    // any sequence.
    EXPECT_EQ(framed, types);

    // The orbit rig waits, inactive, for the rider screen.
    const Brolt::CustomizationCamera* rig = nullptr;
    std::vector<Brolt::CustomizationCamera*> rigs;
    for (Engine::SceneNode* root : Engine::SceneManager::GetActiveScene().GetRootNodes()) {
        // The `true` includes inactive nodes. The rig is expected to be inactive here, so a search
        // of active nodes alone would miss it.
        root->GetComponentsInChildren<Brolt::CustomizationCamera>(true, rigs);
        if (!rigs.empty()) rig = rigs.front();
    }
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->sceneNode().activeInHierarchy());
    ASSERT_TRUE(rig->defaultCameraPosition);
    EXPECT_TRUE(Problems().empty()) << Logged();
}

// The menu's entry rows lie on the screen and clear of everything else the menu draws, so a
// click on a row reaches it and a row hides nothing.
TEST_F(ShippedGarageTest, TheMenusEntryRowsFitTheScreenClearOfTheMenusOtherParts) {
    OpenMainMenu();
    if (HasFatalFailure()) return;
    const Ref<Forms::GUIForm> menu = Forms::GUIFormManagerUtils::FindFormInstance(Info("MainMenu"));
    ASSERT_TRUE(menu);
    const Engine::Transform* list = menu->transform().Find("Menu");
    ASSERT_NE(list, nullptr);
    Engine::WidgetCamera* widgetCamera = Engine::WidgetCamera::FindCameraForLayer(5);
    ASSERT_NE(widgetCamera, nullptr);
    const Engine::Camera* camera = widgetCamera->cachedCamera();
    ASSERT_NE(camera, nullptr);

    // Each drawn widget's screen rectangle; the frame's own backdrop covers the whole screen.
    struct Box {
        std::string name;
        Vector2 min;
        Vector2 max;
    };
    std::vector<Box> rows;
    std::vector<Box> others;
    for (const auto* widget : menu->sceneNode().GetComponentsInChildren<Engine::Widget>()) {
        const Engine::Transform& node = widget->transform();
        if (&node == &menu->transform()) continue;
        // The box starts inside out, so the first corner replaces both limits. Corners at x 100
        // and 300 give min 100 and max 300.
        Box box{node.sceneNode().name(), Vector2(1e9f, 1e9f), Vector2(-1e9f, -1e9f)};
        // All corners are projected and the extremes kept, so the box is upright on the screen
        // even if the widget is rotated.
        for (const Engine::Vector3& corner : widget->worldCorners()) {
            const Engine::Vector3 at = camera->WorldToScreenPoint(corner);
            box.min = Vector2(std::min(box.min.x, at.x), std::min(box.min.y, at.y));
            box.max = Vector2(std::max(box.max.x, at.x), std::max(box.max.y, at.y));
        }
        const auto* row = node.sceneNode().GetComponentInParent<Brolt::GUIItemViewFrameMenuElement>(true);
        // A widget with no menu row above it counts as another part of the menu. Inside a row only
        // the "Button" widget is measured. The row's remaining widgets go in neither list, since
        // they are drawn over their own button and would count as overlaps.
        if (row == nullptr) {
            // The parent's name is put in front because node names repeat within a form, and a
            // failure message has to show which node was hit.
            if (node.parent() != nullptr) box.name = node.parent()->sceneNode().name() + "/" + box.name;
            others.push_back(box);
        } else if (node.sceneNode().name() == "Button") {
            box.name = row->elementInfo() ? row->elementInfo()->name() : "(empty row)";
            rows.push_back(box);
        }
    }
    // The fixed count also guards the loop below: with no rows found, it would check nothing and
    // pass.
    ASSERT_EQ(rows.size(), 10u);
    for (const Box& row : rows) {
        EXPECT_GE(row.min.x, 0.0f) << row.name;
        EXPECT_GE(row.min.y, 0.0f) << row.name;
        EXPECT_LE(row.max.x, static_cast<float>(camera->pixelWidth())) << row.name;
        EXPECT_LE(row.max.y, static_cast<float>(camera->pixelHeight())) << row.name;
        for (const Box& other : others) {
            // Two rectangles are apart if one ends before the other begins on at least one axis.
            // Touching edges count as apart: a row ending at x 200 beside a part starting at x 200
            // passes, and one ending at 201 fails if their heights also overlap.
            const bool apart = row.max.x <= other.min.x || other.max.x <= row.min.x || row.max.y <= other.min.y ||
                               other.max.y <= row.min.y;
            EXPECT_TRUE(apart) << row.name << " overlaps " << other.name;
        }
    }
}

TEST_F(ShippedGarageTest, TheBikeEntryOpensTheBikeScreenWhereADragTurnsTheTurntable) {
    OpenMainMenu();
    if (HasFatalFailure()) return;
    Brolt::BikeCustomizationHangar* hangar = Brolt::BikeCustomizationHangar::instance();
    Brolt::CameraModeManager* manager = Brolt::CameraModeManager::instance();
    ASSERT_NE(hangar, nullptr);
    ASSERT_NE(manager, nullptr);

    // The point is worked out from the open menu at the moment of the click, so the test follows
    // the layout in the data and has no fixed coordinates for the row.
    Click(MenuPointOf("MenuBike"));
    ASSERT_TRUE(StepUntil([] { return State("Bike") == Forms::GUILayerFormState::Ready; })) << Logged();
    // Its show events: the turntable turns to 0 and lifts, and the camera eases to the parts.
    EXPECT_EQ(manager->currentMode->name(), "Parts");
    // The flag is waited for first, with the longer default limit, because the turntable may still
    // have to turn back to 0. The lift then gets its own shorter wait.
    ASSERT_TRUE(StepUntil([hangar] { return hangar->activated; }));
    // The lift is the turning table's parent.
    EXPECT_TRUE(LiftReaches(*hangar, 0.1f));

    // The idle turn stays out of the measurement.
    const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Info("Bike"));
    ASSERT_TRUE(form);
    auto* view = form->transform().Find("DragArea")->sceneNode().GetComponent<Brolt::GUIViewBikeCustomizationHangar>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->speed, 0.5f);
    view->autoRotationSpeed = 0;
    // The expected angle below depends on this factor, 720 units over 480 pixels. If the screen
    // set-up changes, the test stops here and not at a puzzling angle.
    ASSERT_FLOAT_EQ(Engine::WidgetRoot::roots().front()->pixelSizeAdjustment(), 1.5f);
    const float before = hangar->rotation();
    // 100 pixels right in the screen's middle, 30 up: 100 × 0.5 × 1.5 degrees.
    Drag(Vector2(640, 240), Vector2(100, 30), 5);
    // The angle can wrap, so the difference is brought into 0 to 360 first. From 300 to 15 it is
    // -285, plus 360 gives 75; from 10 to 85 it is 75, plus 360 is 435, and the remainder is again
    // 75. The 30 pixels upwards must add nothing.
    EXPECT_NEAR(std::fmod(hangar->rotation() - before + 360.0f, 360.0f), 75.0f, 1e-3f);

    // Back: the turntable lowers, the camera orbits the bike again.
    Click(ScreenPointOf("Bike", "Back/Button"));
    ASSERT_TRUE(StepUntil([] { return State("Bike") == Forms::GUILayerFormState::None; })) << Logged();
    EXPECT_EQ(manager->currentMode->name(), "Menu");
    ASSERT_TRUE(StepUntil([hangar] { return hangar->deactivated; }));
    EXPECT_TRUE(LiftReaches(*hangar, 0.0f));
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedGarageTest, APartTypeTabsClickSelectsItAndFramesItsPart) {
    OpenMainMenu();
    if (HasFatalFailure()) return;
    Click(MenuPointOf("MenuBike"));
    ASSERT_TRUE(StepUntil([] { return State("Bike") == Forms::GUILayerFormState::Ready; })) << Logged();
    // Gives the form the same few frames after Ready as OpenMainMenu does, so the tabs are in
    // place before their screen points are taken.
    for (int i = 0; i < 3; ++i) player.Step();
    const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Info("Bike"));
    ASSERT_TRUE(form);
    Engine::Transform* tabList = form->transform().Find("PartTypes");
    ASSERT_NE(tabList, nullptr);
    auto* selection = tabList->sceneNode().GetComponent<Forms::Binding::GUIListSelection>();
    ASSERT_NE(selection, nullptr);

    // One tab per part type, in the data's order.
    std::vector<Brolt::GUIItemViewBikePartType*> tabs;
    tabList->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikePartType>(false, tabs);
    const auto types = Corvel::DB::DBList::GetItems<Brolt::BikePartType>();
    ASSERT_EQ(tabs.size(), types.size());
    // Compares the items themselves, not their names. The position matters too, because the clicks
    // below use one index for both lists.
    for (size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs[i]->info(), types[i]) << i;

    const Brolt::CameraModeManager* manager = Brolt::CameraModeManager::instance();
    ASSERT_NE(manager, nullptr);
    const Brolt::CameraModeBikePart* parts = nullptr;
    for (const Ref<Brolt::CameraMode>& mode : manager->cameraModes) {
        if (auto* found = dynamic_cast<const Brolt::CameraModeBikePart*>(mode.get())) parts = found;
    }
    ASSERT_NE(parts, nullptr);
    // The last tab, the first and one between: each click frames its own type.
    for (const size_t index : {tabs.size() - 1, size_t{0}, tabs.size() / 2}) {
        const std::string name = types[index]->name();
        SCOPED_TRACE(name);
        const Engine::Transform* button = tabs[index]->transform().Find("Button");
        ASSERT_NE(button, nullptr);
        Click(ScreenPointOf(*button));
        // The selection holds its item without a static type, so it is checked for null before
        // being converted to a part type.
        const Engine::Any selected = selection->selectedItem();
        ASSERT_FALSE(selected.IsNull()) << Logged();
        EXPECT_EQ(selected.As<Ref<Brolt::BikePartType>>(), types[index]);
        // This is a second level of mode: the manager stays in "Parts", while the parts mode keeps
        // the framing of the selected type as its own current mode.
        ASSERT_TRUE(parts->currentMode);
        EXPECT_EQ(parts->currentMode->name(), name);
        const Engine::Transform* title = button->Find("Title");
        ASSERT_NE(title, nullptr);
        const auto* label = title->sceneNode().GetComponent<Engine::WidgetLabel>();
        ASSERT_NE(label, nullptr);
        // The name only has to occur somewhere in the title, so the label may show other text
        // around it.
        EXPECT_NE(label->text().find(name), std::string::npos) << label->text();
    }
    EXPECT_TRUE(Problems().empty()) << Logged();
}

TEST_F(ShippedGarageTest, TheBikeAndRiderScreensTextsAreInBothTables) {
    const Ref<Engine::SceneNode> prefab = Engine::Resources::Load<Engine::SceneNode>("DB/App/GUI/Frames/Bike@Prefab");
    ASSERT_TRUE(prefab) << Logged();
    std::vector<Corvel::Widgets::WidgetLabelLocalized*> labels;
    // The labels are read from the prefab without opening the form. Inactive nodes are included,
    // so texts that show up only in some states are checked as well.
    prefab->GetComponentsInChildren<Corvel::Widgets::WidgetLabelLocalized>(true, labels);
    const Ref<Engine::SceneNode> rider = Engine::Resources::Load<Engine::SceneNode>("DB/App/GUI/Frames/Rider@Prefab");
    ASSERT_TRUE(rider) << Logged();
    rider->GetComponentsInChildren<Corvel::Widgets::WidgetLabelLocalized>(true, labels);
    std::vector<std::string> keys = {"MenuBike@Title", "MenuRider@Title"};
    for (const auto* label : labels) keys.push_back(label->key);
    for (Engine::SystemLanguage language : {Engine::SystemLanguage::English, Engine::SystemLanguage::Russian}) {
        // The loaded language is shared by the process and stays Russian after the last round.
        // SetUp loads English again for every test, so this does not leak.
        Corvel::DB::DBText::LoadLanguage(language);
        for (const std::string& key : keys) {
            EXPECT_NE(Corvel::DB::DBText::FindText(key), nullptr) << key << " in " << static_cast<int>(language);
        }
    }
}

TEST_F(ShippedGarageTest, TheRiderEntryOpensTheRiderScreenWhereADragTurnsTheRider) {
    Brolt::RiderCustomizationHangar* hangar = Brolt::RiderCustomizationHangar::instance();
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->sceneNode().name(), "RiderTurntable");
    EXPECT_EQ(hangar->rotateSpeed, 180.0f);
    ASSERT_TRUE(hangar->rotateRoot);
    ASSERT_TRUE(hangar->riderFrameInfo);
    EXPECT_EQ(hangar->riderFrameInfo->name(), "Rider");
    Brolt::RiderMenu* menu = Brolt::RiderMenu::instance();
    ASSERT_NE(menu, nullptr);
    // Compares addresses: the menu and the hangar have to be components of the very same node, not
    // of two nodes with equal names.
    EXPECT_EQ(&menu->sceneNode(), &hangar->sceneNode());
    ASSERT_TRUE(menu->riderPosition);
    EXPECT_TRUE(menu->riderPosition->IsChildOf(*hangar->rotateRoot)) << "the rider turns with the turntable";
    EXPECT_NE(hangar->sceneNode().GetComponent<Brolt::RiderCustomizationAnimations>(), nullptr);
    EXPECT_NE(Brolt::CustomizationAnimations::instance(), nullptr);

    OpenMainMenu();
    if (HasFatalFailure()) return;
    // Opening the bike screen leaves the rider's turntable alone.
    Click(MenuPointOf("MenuBike"));
    ASSERT_TRUE(StepUntil([] { return State("Bike") == Forms::GUILayerFormState::Ready; })) << Logged();
    // The bike screen is opened and closed first to show that the rider's hangar does not react to
    // another form's events. Both flags must still be false before the rider screen gives them a
    // meaning.
    EXPECT_FALSE(hangar->activated);
    Click(ScreenPointOf("Bike", "Back/Button"));
    ASSERT_TRUE(StepUntil([] { return State("Bike") == Forms::GUILayerFormState::None; })) << Logged();
    EXPECT_FALSE(hangar->deactivated);

    Click(MenuPointOf("MenuRider"));
    ASSERT_TRUE(StepUntil([] { return State("Rider") == Forms::GUILayerFormState::Ready; })) << Logged();
    ASSERT_TRUE(StepUntil([hangar] { return hangar->activated; }));

    const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(Info("Rider"));
    ASSERT_TRUE(form);
    auto* view = form->transform().Find("DragArea")->sceneNode().GetComponent<Brolt::GUIViewRiderCustomizationHangar>();
    ASSERT_NE(view, nullptr);
    view->autoRotationSpeed = 0;
    ASSERT_FLOAT_EQ(Engine::WidgetRoot::roots().front()->pixelSizeAdjustment(), 1.5f);
    const float before = hangar->rotation();
    // 100 pixels right: 100 × speed × 1.5 degrees.
    Drag(Vector2(640, 240), Vector2(100, 30), 5);
    // The speed comes from the view, so the data may change it without breaking the test. A speed
    // of 0.5 would give 75 degrees. The comparison works while the turn stays below a full circle,
    // that is for speeds from 0 up to 2.4.
    EXPECT_NEAR(std::fmod(hangar->rotation() - before + 360.0f, 360.0f), 100.0f * view->speed * 1.5f, 1e-3f);

    // The orbit rig beside the turntable stands on its default point, and the strip at the
    // right edge turns it, not the turntable.
    auto* rig = hangar->sceneNode().GetComponentInChildren<Brolt::CustomizationCamera>(true);
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->sceneNode().activeInHierarchy());
    ASSERT_TRUE(rig->defaultCameraPosition);
    EXPECT_LT((rig->transform().position() - rig->defaultCameraPosition->transform().position()).magnitude(), 1e-3f);
    // Here `position` is the rig's own field and not the place of its transform, which the line
    // above checks. It must lie within 1.5 units of where the rider stands.
    EXPECT_LT((rig->position - menu->riderPosition->position()).magnitude(), 1.5f) << "it frames the rider";
    auto* strip = form->transform().Find("CameraStrip")->sceneNode().GetComponent<Brolt::GUIViewCustomizationCamera>();
    ASSERT_NE(strip, nullptr);
    // The strip and the turntable's node must refer to the same rig object, otherwise the drag
    // below would be measured on the wrong one.
    EXPECT_EQ(strip->customizationCamera().get(), rig);
    const float yaw = hangar->rotation();
    const float orbit = rig->x;
    // Starts 30 pixels from the right edge of the 1280 pixel screen and moves left to x 1210, so
    // the pointer never leaves the screen.
    Drag(Vector2(1250, 240), Vector2(-40, 0), 5);
    EXPECT_NE(rig->x, orbit);
    // The turntable can be expected to stand still only because its idle turn was set to 0 above.
    // Otherwise it would have moved during the frames of this drag.
    EXPECT_FLOAT_EQ(hangar->rotation(), yaw);

    Click(ScreenPointOf("Rider", "Back/Button"));
    ASSERT_TRUE(StepUntil([] { return State("Rider") == Forms::GUILayerFormState::None; })) << Logged();
    ASSERT_TRUE(StepUntil([hangar] { return hangar->deactivated; }));
    // Closing must also clear the earlier flag, so the two never both read true at rest.
    EXPECT_FALSE(hangar->activated);
    EXPECT_FALSE(rig->sceneNode().activeInHierarchy());
    EXPECT_TRUE(Problems().empty()) << Logged();
}

// Each shipped suit with its prices and two styles (one free, one for 50 Coins), and the
// rider item's customisation template dressed in it: a clone under the point, at its local
// origin, with the suit's own mesh and material.
TEST_F(ShippedGarageTest, EachShippedSuitDressesTheRidersCustomizationModel) {
    // What the data should hold for one suit. Prices are pairs of count and resource name in the
    // data's order, and an empty list means the suit is free.
    struct Case {
        const char* suit;
        std::vector<std::pair<int32_t, std::string>> prices;
        const char* freeStyle;
        const char* paidStyle;
    };
    const Case cases[] = {
        {"PlaceholderSuit", {}, "PlaceholderStyle", "PlaceholderStripes"},
        {"PlaceholderSuitGold",
         {{200, "Coins"}, {2, "Gems"}},
         "PlaceholderSuitGoldStyle",
         "PlaceholderSuitGoldStripes"},
        {"PlaceholderSuitRacer", {{100, "Coins"}}, "PlaceholderSuitRacerStyle", "PlaceholderSuitRacerStripes"}};
    std::vector<std::string> listed;
    for (const auto& suit : Brolt::RiderSuitInfoUtils::sortedSuits()) listed.push_back(suit->name());
    // The whole list is compared, so an additional suit, a missing one or a different order fails
    // here and calls for a matching change in the cases above.
    EXPECT_EQ(listed, (std::vector<std::string>{"PlaceholderSuit", "PlaceholderSuitGold", "PlaceholderSuitRacer"}));
    ASSERT_TRUE(Brolt::RiderSuitInfoUtils::defaultSuit());
    EXPECT_EQ(Brolt::RiderSuitInfoUtils::defaultSuit()->name(), "PlaceholderSuit") << "the free suit is the default";

    Engine::SceneNode& point = Engine::SceneNode::Create("Point");
    // The point is moved off the origin so that the position check can tell local from world
    // placement. A rider left at the world origin would have the local position (-3, 0, -1), about
    // 3.16 long, and fail.
    point.transform().set_localPosition({3, 0, 1});
    std::vector<Engine::Color> colors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suit);
        const auto suit = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>(c.suit);
        ASSERT_TRUE(suit);
        std::vector<std::pair<int32_t, std::string>> prices;
        for (const auto& price : suit->prices()) {
            // A price without a resource gets an empty name, so it fails the comparison below and
            // is not dereferenced.
            prices.emplace_back(price.count, price.gameResource ? price.gameResource->name() : "");
        }
        EXPECT_EQ(prices, c.prices);
        const auto& styles = Brolt::RiderInfoUtils::GetStyles(suit.get());
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(styles[0]->name(), c.freeStyle);
        EXPECT_TRUE(styles[0]->prices().empty());
        EXPECT_EQ(styles[1]->name(), c.paidStyle);
        ASSERT_EQ(styles[1]->prices().size(), 1u);
        EXPECT_EQ(styles[1]->prices()[0].count, 50);

        // The paid style is worn here, so the colours gathered at the end of the loop are those of
        // the second styles.
        const auto data = std::make_shared<Brolt::RiderData>(suit, styles[1]);
        const Ref<Brolt::Rider> rider = Brolt::RiderMenu::InstantiateRider(data, &point.transform());
        ASSERT_TRUE(rider) << Logged();
        EXPECT_EQ(rider->transform().parent(), &point.transform());
        EXPECT_LT(rider->transform().localPosition().magnitude(), 1e-5f);
        auto* animator = rider->sceneNode().GetComponent<Engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_EQ(animator->layerCount(), 1);
        EXPECT_EQ(animator->layers()[0].states,
                  (std::vector<std::string>{"Idle", "Body", "Legs", "Hands", "Head", "IdleStand"}));
        // Init hands the rider its data and Reconstruct then dresses it. The step lets a frame
        // pass, so any work put off to the end of the frame is done before the meshes are counted.
        rider->Init(data);
        rider->Reconstruct();
        player.Step();
        // Inactive nodes are searched too, so a template mesh that was merely switched off would
        // still be counted and fail the check for exactly one.
        const auto skins = rider->sceneNode().GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true);
        ASSERT_EQ(skins.size(), 1u) << "the template's own mesh gives way to the suit's";
        ASSERT_TRUE(skins[0]->sharedMaterial());
        colors.push_back(skins[0]->sharedMaterial()->color());
    }
    ASSERT_EQ(colors.size(), 3u);
    // All three pairs are needed, since the first and third could match even if both differ from
    // the second. Equal colours would mean that two suits show the same look.
    EXPECT_NE(colors[0], colors[1]);
    EXPECT_NE(colors[1], colors[2]);
    EXPECT_NE(colors[0], colors[2]);
    EXPECT_TRUE(Problems().empty()) << Logged();
}

}  // namespace ShippedGarageTests

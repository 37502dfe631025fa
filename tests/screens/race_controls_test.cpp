// The shipped race control frame, headless on the recording backend: the frame the offline race
// opens, its five keys bound to their hold buttons and its tilt view, listed as input sources
// while the frame is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"
#include "forms/gui_layer_form_state.h"
#include "online/base_ride_network.h"
#include "race/input/gui_view_ride_input.h"
#include "race/input/ride_input_key_collection.h"
#include "screens/shipped_gui_support.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/buttons/gui_hold_button.h"

namespace RaceControlsTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Ref;

// Holds one player and the shipped module; the race itself never runs here. The list of input keys
// is static, so it is emptied around each test.
class RaceControlsTest : public ::testing::Test {
protected:
    // The statics and the database are cleared before MakeModule, so nothing left by an earlier
    // test mixes with what the module brings in. The closing step gives the module a frame before
    // the test uses it.
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        ShippedGUISupport::ResetScreens();
        Brolt::RideInputKeyCollection::Reset();
        player.context().resources().set_dataRoot(ShippedGUISupport::DataRoot());
        Corvel::DB::DBList::Clear();
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr) << Logged();
        player.Step();
    }
    // The module goes before the statics are reset, so the resets have the last word over anything
    // its destruction changes.
    void TearDown() override {
        if (module != nullptr) Engine::Object::DestroyImmediate(Ref<Engine::Object>(module));
        ShippedGUISupport::ResetScreens();
        Brolt::RideInputKeyCollection::Reset();
        Corvel::DB::DBList::Clear();
    }
    // None stands both for a form never opened and for one that has closed, which is what the wait
    // after SimpleClose looks for.
    Forms::GUILayerFormState State(const Ref<Forms::IGUIFormInfo>& info) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(info);
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // Collects warnings as well as errors and exceptions, each ended by a newline, so the test can
    // compare the whole text with the one message it expects.
    std::string Logged() {
        std::string text;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Error || entry.type == Engine::LogType::Exception ||
                entry.type == Engine::LogType::Warning)
                text += entry.message + "\n";
        }
        return text;
    }

    Engine::TestPlayer player;
    Engine::SceneNode* module = nullptr;
};

TEST_F(RaceControlsTest, TheOfflineRaceOpensTheFrameWhoseButtonsFeedTheirKeysWhileItIsOpen) {
    // The prefab is read without being instantiated: the test needs only the form its controller
    // names, and no race starts.
    const Ref<Engine::SceneNode> race = Engine::Resources::Load<Engine::SceneNode>("DB/Race/OfflineRide@Prefab");
    ASSERT_TRUE(race) << Logged();
    const auto* controller = race->GetComponent<Brolt::BaseRideNetwork>();
    ASSERT_NE(controller, nullptr);
    const Ref<Forms::IGUIFormInfo> info(controller->playMenuInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "Ride");

    Forms::GUIFormManagerUtils::SimpleOpen(info);
    for (int i = 0; i < 10 && State(info) != Forms::GUILayerFormState::Ready; ++i) player.Step();
    ASSERT_EQ(State(info), Forms::GUILayerFormState::Ready) << Logged();
    const Ref<Forms::GUIForm> form = Forms::GUIFormManagerUtils::FindFormInstance(info);
    ASSERT_TRUE(form);

    // Each key view by node: its key, and its own button (not a neighbour's).
    const std::map<std::string, std::string> keys = {{"Throttle", "RideInputThrottle"},
                                                     {"Brake", "RideInputBrake"},
                                                     {"Nitro", "RideInputNitro"},
                                                     {"LeanLeft", "RideInputLeanLeft"},
                                                     {"LeanRight", "RideInputLeanRight"}};
    std::vector<Brolt::GUIViewRideInputKey*> views;
    form->sceneNode().GetComponentsInChildren<Brolt::GUIViewRideInputKey>(false, views);
    ASSERT_EQ(views.size(), keys.size());
    // A reference to the live static list, not a copy, so the size check further down sees its
    // current content.
    const std::vector<Brolt::IRideInputKey*>& listed = Brolt::RideInputKeyCollection::inputKeys();
    for (Brolt::GUIViewRideInputKey* view : views) {
        const std::string node = view->sceneNode().name();
        SCOPED_TRACE(node);
        ASSERT_TRUE(keys.count(node));
        ASSERT_NE(view->info(), nullptr);
        EXPECT_EQ(view->info()->name(), keys.at(node));
        Corvel::Widgets::GUIHoldButton* button = view->button.get();
        ASSERT_NE(button, nullptr);
        // The button must lie under the view's own node; a reference to another key's button would
        // fail here.
        EXPECT_TRUE(button->transform().IsChildOf(view->transform()));
        // Counts exactly one entry, so a view that registered twice fails just like one that did
        // not register.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), view), 1);
        EXPECT_EQ(view->value(), 0.0f);
        button->OnPress(true);
        EXPECT_EQ(view->value(), 1.0f);
        // The second read is deliberate: the value stays at 1 for as long as the button is held,
        // and reading it does not use up the press.
        EXPECT_EQ(view->value(), 1.0f);
        button->OnPress(false);
        EXPECT_EQ(view->value(), 0.0f);
    }
    // One tilt view, on the lean to the right, unscaled.
    std::vector<Brolt::GUIViewRideInputAcceleration*> tilts;
    form->sceneNode().GetComponentsInChildren<Brolt::GUIViewRideInputAcceleration>(false, tilts);
    ASSERT_EQ(tilts.size(), 1u);
    ASSERT_NE(tilts[0]->info(), nullptr);
    EXPECT_EQ(tilts[0]->info()->name(), "RideInputLeanRight");
    EXPECT_EQ(tilts[0]->ratio, 1.0f);
    // Five keys and the one tilt view make six sources, so a stray entry from elsewhere would
    // show.
    EXPECT_EQ(listed.size(), keys.size() + 1);
    // The race is only loaded, not run: the frame's perks view reports the missing race.
    EXPECT_EQ(Logged(), "No Ride.instance\n");

    // Closed, the frame's sources are off the list.
    Forms::GUIFormManagerUtils::SimpleClose(info);
    for (int i = 0; i < 10 && State(info) != Forms::GUILayerFormState::None; ++i) player.Step();
    ASSERT_EQ(State(info), Forms::GUILayerFormState::None);
    // An unpooled form's node goes at the end of a frame.
    for (int i = 0; i < 3 && !Brolt::RideInputKeyCollection::inputKeys().empty(); ++i) player.Step();
    EXPECT_TRUE(Brolt::RideInputKeyCollection::inputKeys().empty());
}

}  // namespace RaceControlsTests

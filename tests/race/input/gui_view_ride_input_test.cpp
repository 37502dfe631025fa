// The race screen's on-screen input sources: the key view (hold button and clicks) and the
// tilt view (the accelerometer), read as the local driver reads them.
#include "race/input/gui_view_ride_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/input_state.h"
#include "engine/core/scene_node.h"
#include "engine/math/vector3.h"
#include "race/input/ride_input_key_collection.h"
#include "race/input/ride_input_key_info.h"
#include "race/input/ride_input_state.h"
#include "race/support/race_test_support.h"
#include "widgets/buttons/gui_hold_button.h"

namespace GuiViewRideInputTests {

using Corvel::Brolt::GUIViewRideInputAcceleration;
using Corvel::Brolt::GUIViewRideInputKey;
using Corvel::Brolt::IRideInputKey;
using Corvel::Brolt::RideInputKeyCollection;
using Corvel::Brolt::RideInputKeyInfo;
using Corvel::Brolt::RideInputState;
using Engine::Ref;
using Engine::SceneNode;

// Two key items, Throttle and Lean; the source list empty before and after.
class GuiViewRideInputTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        RideInputKeyCollection::Reset();
        for (const char* key : {"Throttle", "Lean"}) {
            WriteItem(std::string("Keys/") + key, "Corvel.Brolt.RideInputKeyInfo,Corvel.Brolt", key);
            // Each item is listed under the same path it was written to, before WriteItems runs.
            // The lookups afterwards use the bare name without the folder.
            listed_.push_back(std::string("Keys/") + key);
        }
        WriteItems();
        throttle = Corvel::DB::DBList::GetItem<RideInputKeyInfo>("Throttle");
        lean = Corvel::DB::DBList::GetItem<RideInputKeyInfo>("Lean");
    }
    void TearDown() override {
        RideInputKeyCollection::Reset();
        RaceTest::TearDown();
    }

    // A key view for Throttle, with a hold button on its own node or without one.
    GUIViewRideInputKey& KeyView(bool withButton) {
        SceneNode& node = SceneNode::Create("Throttle");
        // The view is enabled as soon as it is added and so joins the source list before its key
        // is set; the key has to be filled in before the first read.
        GUIViewRideInputKey& view = node.AddComponent<GUIViewRideInputKey>();
        view.keyInfo = throttle;
        if (withButton) {
            view.button = Ref<Corvel::Widgets::GUIHoldButton>(
                &SceneNode::Create("Button").AddComponent<Corvel::Widgets::GUIHoldButton>());
        }
        return view;
    }
    GUIViewRideInputAcceleration& TiltView(float ratio) {
        GUIViewRideInputAcceleration& view = SceneNode::Create("Tilt").AddComponent<GUIViewRideInputAcceleration>();
        view.keyInfo = lean;
        view.ratio = ratio;
        return view;
    }
    void Tilt(bool available, float x) {
        player.context().input().set_accelerometerAvailable(available);
        // The other two axes are kept away from zero so that a view reading the wrong one would
        // show: 0.3 times a ratio of 2 would give 0.6 instead of 0.8.
        player.context().input().SetAcceleration({x, 0.3f, -0.9f});
    }
    // What the driver's next read gives each key.
    float Read(const Ref<RideInputKeyInfo>& key) {
        const Ref<RideInputKeyInfo> keys[] = {throttle, lean};
        // A fresh state for each call, so no value carries over from an earlier read. It covers
        // both keys whichever is asked for, and the read is a real one: it uses up a waiting
        // click.
        RideInputState state(keys);
        RideInputKeyCollection::ReadState(state);
        return state.GetValue(key.get());
    }
    static int64_t Listed(const IRideInputKey* source) {
        // Counts by address, so a source that was added twice shows up as 2.
        const std::vector<IRideInputKey*>& keys = RideInputKeyCollection::inputKeys();
        return std::count(keys.begin(), keys.end(), source);
    }

    Ref<RideInputKeyInfo> throttle, lean;
};

TEST_F(GuiViewRideInputTest, AClickCountsOnceAtTheNextReadEvenAfterTheButtonWasReleased) {
    for (const bool withButton : {true, false}) {
        SCOPED_TRACE(withButton ? "with a button" : "without a button");
        GUIViewRideInputKey& view = KeyView(withButton);
        EXPECT_EQ(Read(throttle), 0.0f);
        // Pressed and released within one step, then clicked: the read after still sees it.
        if (withButton) {
            // Press and release cancel out before anything reads the button, which leaves the
            // click as the only reason for the 1 below.
            view.button->OnPress(true);
            view.button->OnPress(false);
        }
        view.Click();
        EXPECT_EQ(Read(throttle), 1.0f);
        // Reading clears the click, which is why the next read gives 0 again.
        EXPECT_FALSE(view.clicked);
        EXPECT_EQ(Read(throttle), 0.0f);
        // Takes this view out of the source list, so the second pass reads only the view it
        // creates itself.
        view.sceneNode().SetActive(false);
    }
}

TEST_F(GuiViewRideInputTest, AHeldButtonCountsEveryReadUntilReleasedAndAClickBesideItOnlyOnce) {
    GUIViewRideInputKey& view = KeyView(true);
    view.button->OnPress(true);
    EXPECT_EQ(Read(throttle), 1.0f);
    EXPECT_EQ(Read(throttle), 1.0f);
    // A click in the same step as the hold reads 1 once and is gone with it.
    view.Click();
    // Hold and click together still give 1; they are not added up to 2.
    EXPECT_EQ(Read(throttle), 1.0f);
    EXPECT_FALSE(view.clicked);
    view.button->OnPress(false);
    // A click left waiting behind the hold would surface here as another 1.
    EXPECT_EQ(Read(throttle), 0.0f);
    // The other key is never fed.
    view.button->OnPress(true);
    EXPECT_EQ(Read(lean), 0.0f);
}

TEST_F(GuiViewRideInputTest, EachViewIsListedOnceWhileEnabled) {
    GUIViewRideInputKey& key = KeyView(false);
    GUIViewRideInputAcceleration& tilt = TiltView(1.0f);
    // The same two objects through two base types: the list holds the input interface, while
    // enabling belongs to Behaviour. With several bases the two pointers may differ in address, so
    // each call needs its own type.
    const IRideInputKey* sources[] = {&key, &tilt};
    Engine::Behaviour* views[] = {&key, &tilt};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Listed(sources[i]), 1);
        views[i]->set_enabled(false);
        EXPECT_EQ(Listed(sources[i]), 0);
        views[i]->set_enabled(true);
        EXPECT_EQ(Listed(sources[i]), 1);
        // The component is still enabled here; switching off its node alone has to take it off the
        // list.
        views[i]->sceneNode().SetActive(false);
        EXPECT_EQ(Listed(sources[i]), 0);
    }
    EXPECT_TRUE(RideInputKeyCollection::inputKeys().empty());
}

TEST_F(GuiViewRideInputTest, TheTiltViewGivesTheAccelerationAlongXTimesItsRatioWhereThereIsAnAccelerometer) {
    struct Case {
        bool available;
        float x, ratio, value;
    };
    GUIViewRideInputAcceleration& view = TiltView(1.0f);
    // Without an accelerometer the value is 0 although 0.4 x 2 would make 0.8. The two signs
    // multiply as usual, and the last case shows that a key with a single source also passes on a
    // negative value, -0.8.
    for (const Case& c : {Case{false, 0.4f, 2.0f, 0.0f}, Case{true, 0.4f, 2.0f, 0.8f}, Case{true, -0.4f, -2.0f, 0.8f},
                          Case{true, 0.4f, -2.0f, -0.8f}}) {
        SCOPED_TRACE(testing::Message() << c.available << " " << c.x << " x " << c.ratio);
        Tilt(c.available, c.x);
        view.ratio = c.ratio;
        EXPECT_FLOAT_EQ(view.value(), c.value);
        // The only source of its key: the key reads what it reads.
        EXPECT_FLOAT_EQ(Read(lean), c.value);
    }
}

TEST_F(GuiViewRideInputTest, TwoTiltViewsOnOneKeyGiveThePositiveOneInEitherOrder) {
    // With x at 1 each view's value is simply its ratio, 0.5 or -0.3.
    Tilt(true, 1.0f);
    for (const bool negativeFirst : {true, false}) {
        SCOPED_TRACE(negativeFirst ? "-0.3 first" : "0.5 first");
        GUIViewRideInputAcceleration& first = TiltView(negativeFirst ? -0.3f : 0.5f);
        GUIViewRideInputAcceleration& second = TiltView(negativeFirst ? 0.5f : -0.3f);
        // Adding the two would give 0.2, and letting the last or the first one win would give -0.3
        // in one of the two passes.
        EXPECT_FLOAT_EQ(Read(lean), 0.5f);
        // Both views leave the list, so the next pass has two sources again and not four.
        first.sceneNode().SetActive(false);
        second.sceneNode().SetActive(false);
    }
}

}  // namespace GuiViewRideInputTests

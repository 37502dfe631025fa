/*
 * Clicks widget buttons by sending messages to their nodes and checks the outcome in form states,
 * the fixture's journal and the recorded audio voices. The frame and popup tests bind arguments to
 * a Values source, change it before a click and compare the journalled params with what the source
 * held then. The hold, select and sound tests follow the same path: set up components, send a
 * message, step the player where the effect needs a frame, then read the result. The journal
 * accumulates, so tests clear it before a phase whose entries are compared alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/audio/sfx.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_world.h"
#include "engine/core/player_context.h"
#include "engine/widgets/widget_input.h"
#include "forms/gui_form_manager_utils.h"
#include "screens/gui_game.h"
#include "widgets/buttons/button_test_support.h"
#include "widgets/buttons/gui_button_frame.h"
#include "widgets/buttons/gui_hold_button.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace WidgetButtonsTests {
namespace FramePopupTests {

using Corvel::Widgets::GUIButtonFrame;
using Corvel::Widgets::GUIButtonPopup;
using Engine::SceneNode;
using Strings = std::vector<std::string>;

class FrameAndPopupButtonsTest : public ButtonsFixture {
protected:
    // A frame button on a node, with the arguments a and b read from a Values source.
    GUIButtonFrame& FrameButton(const std::string& frame) {
        SceneNode& node = Node("FrameButton");
        values = &AddValues(node);
        auto& button = node.AddComponent<GUIButtonFrame>();
        button.target = InfoOf<Corvel::GUIFrameInfo>(frame);
        button.immediate = true;
        button.properties.push_back({"a", Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(values), "a")});
        button.properties.push_back({"b", Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(values), "b")});
        return button;
    }
    GUIButtonPopup& PopupButton(const std::string& popup) {
        SceneNode& node = Node("PopupButton");
        values = &AddValues(node);
        auto& button = node.AddComponent<GUIButtonPopup>();
        button.target = InfoOf<Corvel::GUIPopupInfo>(popup);
        button.immediate = true;
        button.properties.push_back({"a", Corvel::Delegates::PropertyDelegate::Create(Ref<Values>(values), "a")});
        return button;
    }
    static Corvel::Forms::GUIFormArgArrayPtr Args(const std::string& value) {
        auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
        args->Add("a", Engine::Any(value));
        return args;
    }

    // Null until FrameButton or PopupButton runs; both overwrite it, so it points at the source of
    // the button built last.
    Values* values = nullptr;
};

TEST_F(FrameAndPopupButtonsTest, AFrameButtonOpensItsFrameWithThePropertiesReadAtTheClick) {
    GUIButtonFrame& button = FrameButton("F1");
    values->text = "first";
    values->number = 7;
    button.sceneNode().SendMessage("OnClick");
    player.Step();
    EXPECT_EQ(State("F1"), "Ready");
    EXPECT_EQ(Journaled("params"), Strings({"params F1 a=first,b=7"}));

    // During a transition a click does nothing.
    Journal().clear();
    // Keeps P1 from becoming ready at once, so that it stays in Showing, the transition the click
    // has to meet.
    popups->loadTemplateImmediate = false;
    Open("P1", false);
    ASSERT_EQ(State("P1"), "Showing");
    // F2 has not been opened, so a click that got through would show in its state or in a params
    // entry.
    button.target = InfoOf<Corvel::GUIFrameInfo>("F2");
    button.sceneNode().SendMessage("OnClick");
    EXPECT_EQ(State("F2"), "None");
    EXPECT_TRUE(Journaled("params F2").empty());
}

TEST_F(FrameAndPopupButtonsTest, ShowPopupByThePopupsState) {
    const Ref<Corvel::GUIPopupInfo> p1 = InfoOf<Corvel::GUIPopupInfo>("P1");
    // Not open: opens it with the arguments.
    GUIButtonPopup::ShowPopup(p1, true, Args("1"));
    // No Step comes before this check: with true as the second argument the popup is Ready on
    // return.
    EXPECT_EQ(State("P1"), "Ready");
    Corvel::Forms::GUIForm* first = Instance("P1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Journaled("params"), Strings({"params P1 a=1"}));

    // Ready: the views get the new arguments and are refreshed, no second popup.
    Journal().clear();
    GUIButtonPopup::ShowPopup(p1, true, Args("2"));
    // Compares the whole journal, which also fixes the order: the arguments are set before the
    // refresh, and nothing else is logged.
    EXPECT_EQ(Journal(), Strings({"params P1 a=2", "refresh P1"}));
    std::vector<Corvel::Forms::GUIFormRecordPtr> records;
    popups->GetRecords(records);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(Instance("P1"), first);

    // Hiding: opens it again; its appearance still plays, so it is Showing.
    first->GetComponent<Appearance>()->ready = false;
    // The appearance was marked not ready above, so the hide can't finish and a Step leaves P1 in
    // Hiding.
    Close("P1");
    player.Step();
    ASSERT_EQ(State("P1"), "Hiding");
    Journal().clear();
    GUIButtonPopup::ShowPopup(p1, false, Args("3"));
    player.Step();
    ASSERT_EQ(State("P1"), "Showing");
    EXPECT_EQ(Journaled("params"), Strings({"params P1 a=3"}));

    // Showing: ignored.
    GUIButtonPopup::ShowPopup(p1, false, Args("4"));
    // Letting the appearance finish takes the popup to Ready in the next Step. The journal still
    // runs from before the call with 3, so a call with 4 that got through would add a second
    // params entry.
    first->GetComponent<Appearance>()->ready = true;
    player.Step();
    EXPECT_EQ(State("P1"), "Ready");
    EXPECT_EQ(Instance("P1"), first);
    EXPECT_EQ(Journaled("params"), Strings({"params P1 a=3"}));
}

TEST_F(FrameAndPopupButtonsTest, APopupButtonClickedTwiceOnlyUpdatesTheOpenPopup) {
    GUIButtonPopup& button = PopupButton("P1");
    values->text = "x";
    // The camera event and the message after it leave a single entry for x. Had both acted as
    // clicks, the second would have found the popup Ready and logged a=x again with a refresh.
    Engine::WidgetCamera::onClick.Invoke(&button.sceneNode());
    button.sceneNode().SendMessage("OnClick");
    values->text = "y";
    button.sceneNode().SendMessage("OnClick");
    EXPECT_EQ(Journal(), Strings({"params P1 a=x", "params P1 a=y", "refresh P1"}));
}

class HoldSelectSoundTest : public ButtonsFixture {
protected:
    // The id of the newest voice heard in the last frame (ids only grow), or 0.
    static uint64_t LastVoiceId(const Engine::RecordingAudioBackend& audio) {
        // Starting at 0 gives an empty frame the id 0, and taking the maximum needs no order among
        // the voices.
        uint64_t id = 0;
        for (const Engine::AudioVoice& voice : audio.lastVoices()) id = std::max(id, voice.id);
        return id;
    }
};

TEST_F(HoldSelectSoundTest, AHoldButtonTellsItsReceiversOfEveryPressAndOfItsDisabling) {
    SceneNode& node = Node("Hold");
    // The node is inactive while the components are added, so the receiver doesn't start before
    // its property is bound. Activating it then delivers the current value, pressed false, once.
    node.SetActive(false);
    auto& hold = node.AddComponent<Corvel::Widgets::GUIHoldButton>();
    auto& receiver = node.AddComponent<BoolReceiver>();
    receiver.property =
        Corvel::Delegates::PropertyDelegate::Create(Ref<Corvel::Widgets::GUIHoldButton>(&hold), "pressed");
    node.SetActive(true);
    ASSERT_TRUE(receiver.initialized());
    EXPECT_EQ(Journal(), Strings({"pressed false"}));
    Journal().clear();
    node.SendMessage("OnPress", Engine::Any(true));
    node.SendMessage("OnPress", Engine::Any(false));
    EXPECT_EQ(Journal(), Strings({"pressed true", "pressed false"}));

    node.SendMessage("OnPress", Engine::Any(true));
    hold.set_enabled(false);
    EXPECT_FALSE(hold.pressed());
    // Enabling and pressing again gives ForceClear a held button to release; the journal is
    // cleared after that press, so the one entry left comes from ForceClear.
    hold.set_enabled(true);
    node.SendMessage("OnPress", Engine::Any(true));
    Journal().clear();
    hold.ForceClear();
    EXPECT_FALSE(hold.pressed());
    EXPECT_EQ(Journal(), Strings({"pressed false"}));
}

TEST_F(HoldSelectSoundTest, ASelectButtonFocusesItsInput) {
    SceneNode& field = Node("Field", &panel->sceneNode());
    auto& input = field.AddComponent<Engine::WidgetInput>();
    auto& select = Node("Select").AddComponent<Corvel::Widgets::WidgetButtonSelectInput>();
    select.input = Ref<Engine::WidgetInput>(&input);
    EXPECT_FALSE(input.isSelected());
    select.sceneNode().SendMessage("OnClick");
    EXPECT_TRUE(input.isSelected());
    EXPECT_EQ(Engine::WidgetCamera::selectedObject(), &field);
}

TEST_F(HoldSelectSoundTest, TheClickSoundIsItsClipOrTheFacadesAndNothingWhileMuted) {
    Engine::AudioClip& own = Engine::AudioClip::Create("Own", 44100, 1, 441);
    Engine::AudioClip& shared = Engine::AudioClip::Create("Shared", 44100, 1, 441);
    auto& sound = Node("Sound").AddComponent<Corvel::Brolt::GUIButtonPlaySound>();
    sound.volume = 0.5f;
    sound.pitch = 1.25f;
    const Engine::RecordingAudioBackend& audio = *player.context().audio().recording();
    struct Case {
        bool ownClip;
        bool facade;
        bool mute;
        const Engine::AudioClip* heard;
    };
    // The muted row has both clips available, so its silence can be due to the mute alone.
    const Case cases[] = {
        {false, false, false, nullptr},
        {true, false, false, &own},
        {false, true, false, &shared},
        {true, true, true, nullptr},
    };
    // The facade is built on an inactive node so that its default clip is set before the first
    // activation; SetActive then switches it for each row.
    Engine::SceneNode& facadeNode = Node("Game");
    facadeNode.SetActive(false);
    auto& game = facadeNode.AddComponent<Corvel::Brolt::GUIGame>();
    game.defaultButtonClick = Ref<Engine::AudioClip>(&shared);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard != nullptr ? c.heard->name() : std::string("none"));
        sound.audioClip = c.ownClip ? Ref<Engine::AudioClip>(&own) : Ref<Engine::AudioClip>();
        facadeNode.SetActive(c.facade);
        Corvel::Brolt::Sfx::set_mute(c.mute);
        // Brings lastVoices() up to date before the highest id is taken, so a voice left over from
        // an earlier row isn't counted as started by this click.
        player.Step();
        const uint64_t before = LastVoiceId(audio);
        sound.sceneNode().SendMessage("OnClick");
        player.Step();
        std::vector<const Engine::AudioVoice*> started;
        for (const Engine::AudioVoice& voice : audio.lastVoices()) {
            if (voice.id > before) started.push_back(&voice);
        }
        if (c.heard == nullptr) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        // Stops the test on a mismatch, since the lines below index started[0].
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]->clip, c.heard);
        EXPECT_TRUE(started[0]->oneShot);
        EXPECT_FLOAT_EQ(started[0]->volume, 0.5f);
        EXPECT_FLOAT_EQ(started[0]->pitch, 1.25f);
    }
}

}  // namespace FramePopupTests
}  // namespace WidgetButtonsTests

/*
 * Drives the request queue of the simulator through a player that is stepped frame by frame: a
 * test queues requests, feeds keys or button clicks, steps, then compares the answers its
 * callbacks collected with the debug GUI calls recorded for the latest frame. The queue is reached
 * through static functions, so its requests would leak from one test to the next; the fixture
 * resets it before and after. Input has to be set before the step that should see it, and recorded
 * calls have to be read before the next step replaces them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/device/device_services.h"
#include "services/devtools/simulator_request.h"
#include "services/devtools/simulator_request_queue.h"
#include "utility/reflection/corvel_types.h"

namespace RequestSimulatorTests {

using Corvel::RequestSimulation::SimulatorRequest;
using Corvel::RequestSimulation::SimulatorRequestQueue;
using Engine::KeyCode;
using Kind = Engine::RecordingDebugGui::Kind;

class RequestSimulatorTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here and keeps the test body from running, but TearDown still runs,
    // so the reset there must work in a build without the simulator too.
    void SetUp() override {
        // A build without the developer tools has its own test of the refusal.
        if (!SimulatorRequestQueue::available()) GTEST_SKIP() << "the request simulator is not in this build";
        Corvel::RegisterCorvelTypes();
        SimulatorRequestQueue::ResetForTests();
        // Drawing needs the debug GUI on; without it the recorder stays empty, though keys still
        // answer.
        player.context().debugGui().set_enabled(true);
        auto& info = player.context().device().info();
        // A square screen of 1000 gives a box scale of 2, which the size checks of the answer
        // table rely on.
        info.screenWidth = 1000;
        info.screenHeight = 1000;
    }
    void TearDown() override { SimulatorRequestQueue::ResetForTests(); }

    // Releases the keys in the next frame (pressed one frame before).
    void Tap(std::initializer_list<KeyCode> keys) {
        // All keys go down before the step and come up together before the next one, so several
        // keys count as released in the same frame. The answer is in place when Tap returns.
        for (KeyCode key : keys) player.input().PressKey(key);
        player.Step();
        for (KeyCode key : keys) player.input().ReleaseKey(key);
        player.Step();
    }
    const std::vector<Engine::RecordingDebugGui::Call>& Calls() {
        return player.context().debugGui().recording()->calls();
    }
    // The pointers lead into the recorder's own list, so use them before the next Step and call Of
    // again afterwards.
    std::vector<const Engine::RecordingDebugGui::Call*> Of(Kind kind) {
        std::vector<const Engine::RecordingDebugGui::Call*> found;
        for (const auto& call : Calls()) {
            if (call.kind == kind) found.push_back(&call);
        }
        return found;
    }
    // Builds answers whose value tells which one was picked: Numbers("job", 3) offers n0, n1 and
    // n2 with 0, 10 and 20, so key 3 yields 20. The index is captured by value because the makers
    // run after the loop has ended.
    static SimulatorRequest<int> Numbers(const std::string& message, int count) {
        SimulatorRequest<int> request(message);
        for (int i = 0; i < count; ++i) request.AddResult("n" + std::to_string(i), [i] { return i * 10; });
        return request;
    }

    // A new player for each test; as a member it outlives TearDown, so the queue is reset while
    // the player still exists.
    Engine::TestPlayer player;
};

TEST_F(RequestSimulatorTest, OnlyTheOldestRequestIsDrawnAndAnswered) {
    std::vector<std::string> answers;
    SimulatorRequestQueue::AddRequest<int>(Numbers("first", 2),
                                           [&](int v) { answers.push_back("first " + std::to_string(v)); });
    SimulatorRequestQueue::AddRequest<int>(Numbers("second", 2),
                                           [&](int v) { answers.push_back("second " + std::to_string(v)); });
    Engine::SceneNode* node = nullptr;
    // Adding a request creates the queue's node in the kept scene, before any frame has run.
    for (Engine::SceneNode* root : Engine::SceneManager::GetKeptScene().GetRootNodes()) {
        if (root->name() == "SimulatorRequestQueue") node = root;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(SimulatorRequestQueue::instance().get(), node->GetComponent<SimulatorRequestQueue>());
    player.Step();
    ASSERT_FALSE(Of(Kind::Label).empty());
    EXPECT_EQ(Of(Kind::Label).front()->text, "first");
    // Key 2 fits both requests, but only the older one may take it: its second answer is 1 * 10.
    Tap({KeyCode::Alpha2});
    EXPECT_EQ(answers, (std::vector<std::string>{"first 10"}));
    // The second request is drawn only in a frame after the first was answered, hence the extra
    // step before looking at the label.
    player.Step();
    EXPECT_EQ(Of(Kind::Label).front()->text, "second");
    Tap({KeyCode::Alpha1});
    EXPECT_EQ(answers, (std::vector<std::string>{"first 10", "second 0"}));
    player.Step();
    // With the queue empty again not even an empty box is drawn.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RequestSimulatorTest, AnActionRunsBeforeTheAnswerOfTheSameKeyAndARequestIsAnsweredOnce) {
    std::vector<std::string> events;
    SimulatorRequest<int> request = Numbers("ask", 2);
    // Actions are numbered from 1 on their own, so "log" shares key 1 with the answer n0. An
    // action alone leaves the request open; it is the answer that removes it.
    request.AddAction("log", [&] { events.push_back("action"); });
    SimulatorRequestQueue::AddRequest<int>(request, [&](int v) { events.push_back("answer " + std::to_string(v)); });
    SimulatorRequestQueue::AddRequest<int>(Numbers("next", 1),
                                           [&](int v) { events.push_back("next " + std::to_string(v)); });
    Tap({KeyCode::Alpha1});
    EXPECT_EQ(events, (std::vector<std::string>{"action", "answer 0"}));
    // Keys 1 and 2 released in one frame answer the request once, and leave the next alone.
    events.clear();
    // "next" from the first half is still waiting and would otherwise be the oldest request,
    // taking the keys meant for the new one.
    SimulatorRequestQueue::requests().clear();
    SimulatorRequestQueue::AddRequest<int>(Numbers("ask", 2),
                                           [&](int v) { events.push_back("answer " + std::to_string(v)); });
    SimulatorRequestQueue::AddRequest<int>(Numbers("next", 2),
                                           [&](int v) { events.push_back("next " + std::to_string(v)); });
    // Key 1 wins with 0. Carrying on to key 2 would add "answer 10", or "next 10" if the following
    // request were already in front.
    Tap({KeyCode::Alpha1, KeyCode::Alpha2});
    EXPECT_EQ(events, (std::vector<std::string>{"answer 0"}));
    ASSERT_EQ(SimulatorRequestQueue::requests().size(), 1u);
    EXPECT_EQ(SimulatorRequestQueue::requests().front()->message, "next");
}

TEST_F(RequestSimulatorTest, AnswersAreATableOfTwoColumnsWithKeyedHeaders) {
    SimulatorRequest<int> request("table");
    // Five entries leave the last row half full; the empty makers don't matter since nothing is
    // picked here.
    for (const char* name : {"Yes", "No", "Maybe", "Later", "Never"}) request.AddResult(name, {});
    SimulatorRequestQueue::AddRequest<int>(request, [](int) {});
    player.Step();
    const auto buttons = Of(Kind::Button);
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0]->text, "[1] Yes");
    EXPECT_EQ(buttons[1]->text, "[2] No");
    EXPECT_EQ(buttons[4]->text, "[5] Never");
    // Scaled by min(1000, 1000) / 500 = 2.
    for (const auto* button : buttons) {
        // 500 is half of the 1000 wide screen, one of two columns, and 100 is an unscaled height
        // of 50 times 2.
        EXPECT_FLOAT_EQ(button->rect.width, 500);
        EXPECT_FLOAT_EQ(button->rect.height, 100);
    }
    // The order is row by row: entries 1 and 2 share a row, 3 starts the next one, and 5 stands
    // alone in the first column.
    EXPECT_FLOAT_EQ(buttons[0]->rect.y, buttons[1]->rect.y);
    EXPECT_LT(buttons[0]->rect.x, buttons[1]->rect.x);
    EXPECT_GT(buttons[2]->rect.y, buttons[0]->rect.y);
    EXPECT_GT(buttons[4]->rect.y, buttons[2]->rect.y);
    EXPECT_FLOAT_EQ(buttons[4]->rect.x, buttons[0]->rect.x);
    const auto rows = Of(Kind::BeginHorizontal);
    // Five entries in rows of two make 2 + 2 + 1, and the buttons for the answers are the only
    // thing laid out in rows.
    EXPECT_EQ(rows.size(), 3u);
    ASSERT_FALSE(Of(Kind::BeginVertical).empty());
    EXPECT_TRUE(Of(Kind::BeginVertical).front()->style.framed);

    // Entries from the tenth take codes past the digits: 58 has no name (its number shows,
    // no key answers), 59 is Semicolon.
    EXPECT_EQ(SimulatorRequestQueue::Header(KeyCode::Alpha9, "x"), "[9] x");
    EXPECT_EQ(SimulatorRequestQueue::Header(static_cast<KeyCode>(58), "x"), "[58] x");
    EXPECT_EQ(SimulatorRequestQueue::Header(static_cast<KeyCode>(59), "x"), "[Semicolon] x");
    // A key given explicitly wins over the position. With None the key is counted from the first
    // one by a zero-based index: Alpha1 + 3 is Alpha4.
    EXPECT_EQ(SimulatorRequestQueue::GetKeyCode(KeyCode::A, KeyCode::Alpha1, 3), KeyCode::A);
    EXPECT_EQ(SimulatorRequestQueue::GetKeyCode(KeyCode::None, KeyCode::Alpha1, 3), KeyCode::Alpha4);
}

TEST_F(RequestSimulatorTest, TheLastPressedKeysButtonIsYellowForAQuarterSecondOfRealTime) {
    SimulatorRequest<int> request = Numbers("ask", 2);
    int runs = 0;
    request.AddAction("act", [&] { ++runs; });
    SimulatorRequestQueue::AddRequest<int>(request, [](int) {});
    Tap({KeyCode::Alpha1});  // runs the action, and answers: queue again
    EXPECT_EQ(runs, 1);
    SimulatorRequest<int> again = Numbers("again", 2);
    again.AddAction("act", [&] { ++runs; });
    // The highlight belongs to the queue and not to a request, so key 1, which answered the
    // previous request, still colours the entries of this one.
    SimulatorRequestQueue::AddRequest<int>(again, [](int) {});
    player.input().PressKey(KeyCode::Alpha3);  // no answer or action: only the highlight matters
    player.Step();
    const SimulatorRequestQueue* queue = SimulatorRequestQueue::instance().get();
    ASSERT_NE(queue, nullptr);
    // Alpha3 is down but fits no entry, so it does not replace the remembered key.
    EXPECT_EQ(queue->lastPressedKeyCode(), KeyCode::Alpha1);
    // The box right after the press: "[1] n0" and the action "[1] act" yellow, the rest not,
    // and the colour restored after each.
    const auto buttons = Of(Kind::Button);
    // Answers come first and actions after them, so index 2 is "[1] act", which lights up together
    // with "[1] n0".
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->color, SimulatorRequestQueue::kPressedColor);
    EXPECT_EQ(buttons[1]->color, Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(buttons[2]->color, SimulatorRequestQueue::kPressedColor);
    const auto labels = Of(Kind::Label);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1]->text, "Options");
    // "Options" is drawn between the answers and the actions; white here shows that the yellow of
    // a button does not spill over.
    EXPECT_EQ(labels[1]->color, Engine::Color(1, 1, 1, 1));
    // 0.25 s of real time later, plain.
    player.Step(0.3f);
    // The step of 0.3 s alone exceeds the 0.25 s limit, so no button may still be yellow.
    for (const auto* button : Of(Kind::Button)) EXPECT_EQ(button->color, Engine::Color(1, 1, 1, 1));
}

TEST_F(RequestSimulatorTest, AClickAnswersAfterTheBoxAndClearsTheInput) {
    std::vector<std::string> answers;
    SimulatorRequest<std::shared_ptr<std::string>> request("pick");
    request.AddResult("Text", [] { return std::make_shared<std::string>("made"); });
    // An answer without a maker is allowed and delivers a default value, here a null pointer.
    request.AddResult("None", {});
    SimulatorRequestQueue::AddRequest<std::shared_ptr<std::string>>(
        request, [&](std::shared_ptr<std::string> v) { answers.push_back(v ? *v : "null"); });
    // The same request queued twice makes two separate entries, so the first click must leave the
    // second one waiting.
    SimulatorRequestQueue::AddRequest<std::shared_ptr<std::string>>(
        request, [&](std::shared_ptr<std::string> v) { answers.push_back(v ? *v : "null"); });
    // W is held only to show that a click clears the input, so that game code does not react to it
    // as well.
    player.input().PressKey(KeyCode::W);
    player.context().debugGui().recording()->ClickButton("[2] None");
    player.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"null"}));
    EXPECT_FALSE(player.input().GetKey(KeyCode::W));  // the input axes were cleared
    // The box of that frame was the whole box of the first request.
    EXPECT_EQ(Calls().back().kind, Kind::EndArea);
    player.context().debugGui().recording()->ClickButton("[1] Text");
    player.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"null", "made"}));
}

TEST_F(RequestSimulatorTest, AJobCompletesWithTheChosenValue) {
    auto job = SimulatorRequestQueue::CreateJob<int>(Numbers("job", 3));
    ASSERT_TRUE(job->Start());
    // Start only queues the request; the job stays open until somebody picks an answer.
    EXPECT_FALSE(job->done());
    Tap({KeyCode::Alpha3});
    EXPECT_TRUE(job->done());
    EXPECT_FALSE(job->failed());
    EXPECT_EQ(job->result(), 20);
}

TEST_F(RequestSimulatorTest, KeysAnswerWithTheDebugGuiOffAndNoNodeIsMadeWhileQuitting) {
    player.context().debugGui().set_enabled(false);
    int answer = -1;
    SimulatorRequestQueue::AddRequest<int>(Numbers("off", 2), [&](int v) { answer = v; });
    // Reading keys does not depend on drawing, so a request can be answered without seeing its
    // box.
    Tap({KeyCode::Alpha2});
    EXPECT_EQ(answer, 10);
    EXPECT_TRUE(Calls().empty());

    player.Quit();
    EXPECT_TRUE(SimulatorRequestQueue::quitting());
    // The node is destroyed after Quit so that the next AddRequest finds none and would have to
    // create one, which is refused while quitting.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&SimulatorRequestQueue::instance()->sceneNode()));
    SimulatorRequestQueue::AddRequest<int>(Numbers("late", 1), [](int) {});
    EXPECT_EQ(Engine::SceneManager::FindObjectOfType<SimulatorRequestQueue>(), nullptr);
}

}  // namespace RequestSimulatorTests

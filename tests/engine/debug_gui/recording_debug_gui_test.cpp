#include "engine/debug_gui/recording_debug_gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/lang/allocation_count.h"
#include "engine/render/texture2d.h"

namespace Engine {

// Printed in failures as the rectangle it is.
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

namespace RecordingDebugGuiTests {

using Kind = RecordingDebugGui::Kind;

// Runs what a test gives it in each GUI pass, and in each Update when asked.
class GuiProbe : public Behaviour {
public:
    std::function<void()> onGui;
    std::function<void()> onUpdate;
    void OnGUI() override {
        if (onGui) onGui();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class RecordingDebugGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui().set_enabled(true);
        probe = &SceneNode::Create("Gui").AddComponent<GuiProbe>();
    }

    DebugGuiContext& gui() { return player.context().debugGui(); }
    RecordingDebugGui& recording() { return *gui().recording(); }
    const std::vector<RecordingDebugGui::Call>& calls() { return recording().calls(); }
    // The calls of the last pass of one kind, in order.
    std::vector<RecordingDebugGui::Call> Calls(Kind kind) {
        std::vector<RecordingDebugGui::Call> found;
        for (const auto& call : calls()) {
            if (call.kind == kind) found.push_back(call);
        }
        return found;
    }

    TestPlayer player;
    GuiProbe* probe = nullptr;
};

TEST_F(RecordingDebugGuiTest, OffEveryCallGivesBackItsInputAndNothingIsRecorded) {
    gui().set_enabled(false);
    const Rect window(100, 100, 300, 60);
    Rect returned;
    bool clicked = true;
    bool toggled = false;
    Vector2 scrolled;
    int32_t contents = 0;
    [[maybe_unused]] int64_t allocations = -1;
    recording().ClickButton("Go");
    recording().SetToggle("Flag", false);
    recording().DragWindow(7, Vector2(5, 5));
    probe->onGui = [&] {
#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
        const int64_t before = TestSupport::AllocationCount();
#endif
        DebugGui::set_color(Color::red);
        DebugGui::SetScale(Vector2(2, 2), Vector2());
        DebugGui::Box(Rect(0, 0, 50, 50), "a box with a text too long for any small buffer");
        // Off, a window's content is not even called.
        returned = DebugGui::Window(
            7, window, [&](int32_t) { ++contents; }, "Tools");
        clicked = DebugGui::Button("Go", DebugGui::Width(250), DebugGui::Height(50));
        toggled = DebugGui::Toggle(true, "Flag");
        scrolled = DebugGui::BeginScrollView(Vector2(3, 4));
        DebugGui::EndScrollView();
#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
        allocations = TestSupport::AllocationCount() - before;
#endif
    };
    player.Frames(2);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(recording().passes(), 0);
    EXPECT_EQ(returned, window);
    EXPECT_EQ(contents, 0);
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(toggled);
    EXPECT_EQ(scrolled, Vector2(3, 4));
    EXPECT_EQ(DebugGui::color(), Color::white);
    EXPECT_EQ(player.log().Count(LogType::Warning), 0u);
#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
    EXPECT_EQ(allocations, 0);
#endif
}

TEST_F(RecordingDebugGuiTest, TheTintColoursWhatFollowsAndStartsWhiteEachPass) {
    probe->onGui = [] {
        DebugGui::Box(Rect(0, 0, 10, 10), "first");
        const Color before = DebugGui::color();
        DebugGui::set_color(Color::red);
        DebugGui::Box(Rect(0, 0, 10, 10), "red");
        DebugGui::set_color(before);
        DebugGui::Label(Rect(0, 0, 10, 10), "after");
        // Left red at the end of the pass: the next pass starts white all the same.
        DebugGui::set_color(Color::red);
    };
    player.Frames(2);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].color, Color::white);
    EXPECT_EQ(calls()[1].kind, Kind::Box);
    EXPECT_EQ(calls()[1].color, Color::red);
    EXPECT_EQ(calls()[2].text, "after");
    EXPECT_EQ(calls()[2].color, Color::white);
}

TEST_F(RecordingDebugGuiTest, TheScaleGrowsWhatIsDrawnAboutItsPivotUntilUndoneOrTheNextPass) {
    struct Case {
        Vector2 scale;
        Vector2 pivot;
        Rect drawn;
        Rect recorded;
    };
    const Case cases[] = {
        {{2, 2}, {0, 0}, {10, 10, 20, 20}, {20, 20, 40, 40}},
        {{2, 2}, {100, 100}, {110, 110, 10, 10}, {120, 120, 20, 20}},
        {{1, 3}, {0, 50}, {10, 60, 5, 5}, {10, 80, 5, 15}},
    };
    for (const Case& c : cases) {
        bool scaled = true;
        probe->onGui = [&] {
            if (scaled) DebugGui::SetScale(c.scale, c.pivot);
            DebugGui::Box(c.drawn, "scaled");
            DebugGui::SetScale(Vector2::one, c.pivot);
            DebugGui::Box(c.drawn, "undone");
            if (scaled) DebugGui::SetScale(c.scale, c.pivot);
        };
        player.Step();
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[0].rect, c.recorded);
        EXPECT_EQ(calls()[1].rect, c.drawn);
        // The scale left set does not reach the next pass.
        scaled = false;
        player.Step();
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[0].rect, c.drawn);
    }
}

TEST_F(RecordingDebugGuiTest, AWindowKeepsWhereTheScriptDraggedIt) {
    Rect where(100, 100, 300, 60);
    std::vector<int32_t> ids;
    probe->onGui = [&] {
        where = DebugGui::Window(
            501, where,
            [&](int32_t id) {
                ids.push_back(id);
                DebugGui::DragWindow();
                DebugGui::Label("line");
                DebugGui::Button("Close");
            },
            "Tools");
    };
    player.Step();
    EXPECT_EQ(where, Rect(100, 100, 300, 60));
    recording().DragWindow(501, Vector2(150, 120));
    player.Step();
    EXPECT_EQ(where, Rect(150, 120, 300, 60));
    player.Step();
    EXPECT_EQ(where, Rect(150, 120, 300, 60));
    EXPECT_EQ(ids, (std::vector<int32_t>{501, 501, 501}));

    // The content is laid out from 20 px below the window's top, at the window's width.
    ASSERT_EQ(calls().size(), 4u);
    EXPECT_EQ(calls()[0].kind, Kind::Window);
    EXPECT_EQ(calls()[0].text, "Tools");
    EXPECT_EQ(calls()[0].id, 501);
    EXPECT_EQ(calls()[1].kind, Kind::DragWindow);
    EXPECT_EQ(calls()[2].rect, Rect(150, 140, 300, 17));
    EXPECT_EQ(calls()[3].rect, Rect(150, 159, 300, 17));
}

TEST_F(RecordingDebugGuiTest, AScaledWindowReturnsTheCallersRectangle) {
    Rect where(100, 100, 300, 60);
    probe->onGui = [&] {
        DebugGui::SetScale(Vector2(2, 2), Vector2());
        where = DebugGui::Window(
            3, where, [](int32_t) { DebugGui::Label("line"); }, "Scaled");
    };
    player.Step();
    EXPECT_EQ(where, Rect(100, 100, 300, 60));
    EXPECT_EQ(calls()[0].rect, Rect(200, 200, 600, 120));
    // Scaled lengths: 40 px down, a 34 px label.
    EXPECT_EQ(calls()[1].rect, Rect(200, 240, 600, 34));
    // Dragged on the screen to (300, 220): the caller's rectangle moves half as far.
    recording().DragWindow(3, Vector2(300, 220));
    player.Step();
    EXPECT_EQ(where, Rect(150, 110, 300, 60));
}

TEST_F(RecordingDebugGuiTest, ATableOfButtonsInAnAreaFallsIntoRows) {
    const std::vector<std::string> names = {"One", "Two", "Three", "Four", "Five"};
    probe->onGui = [&] {
        DebugGui::BeginArea(Rect(10, 20, 500, 500));
        DebugGui::BeginVertical(DebugGuiStyle::Box());
        DebugGui::Label("Pick one");
        for (size_t i = 0; i < names.size(); i += 2) {
            DebugGui::BeginHorizontal();
            for (size_t j = i; j < i + 2 && j < names.size(); ++j) {
                DebugGui::Button(names[j], DebugGui::Width(250), DebugGui::Height(50));
            }
            DebugGui::EndHorizontal();
        }
        DebugGui::EndVertical();
        DebugGui::EndArea();
    };
    player.Step();
    const auto buttons = Calls(Kind::Button);
    ASSERT_EQ(buttons.size(), 5u);
    // Under a 17 px label, rows of 50 px with 2 px between; 2 px between the columns too.
    const Rect expected[] = {
        {10, 39, 250, 50}, {262, 39, 250, 50}, {10, 91, 250, 50}, {262, 91, 250, 50}, {10, 143, 250, 50}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].text, names[i]);
        EXPECT_EQ(buttons[i].rect, expected[i]) << names[i];
    }
    const auto rows = Calls(Kind::BeginHorizontal);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].rect, Rect(10, 143, 250, 50));
    const auto boxes = Calls(Kind::BeginVertical);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].style.framed);
    EXPECT_EQ(boxes[0].rect, Rect(10, 20, 500, 173));
}

TEST_F(RecordingDebugGuiTest, ScriptedAnswersHoldForTheNextPassOnly) {
    bool flag = false;
    std::vector<bool> clicks;
    Vector2 scroll(0, 40);
    probe->onGui = [&] {
        DebugGui::BeginArea(Rect(0, 0, 200, 200));
        scroll = DebugGui::BeginScrollView(scroll);
        clicks.push_back(DebugGui::Button("Go"));
        flag = DebugGui::Toggle(flag, "Flag");
        DebugGui::EndScrollView();
        DebugGui::EndArea();
    };
    player.Step();
    recording().ClickButton("Go");
    recording().SetToggle("Flag", !flag);
    player.Step();
    player.Step();
    EXPECT_EQ(clicks, (std::vector<bool>{false, true, false}));
    // The toggle took the scripted value and keeps it through the caller.
    EXPECT_TRUE(flag);
    EXPECT_EQ(scroll, Vector2(0, 40));
    // A scroll view's content is moved up by its position.
    EXPECT_EQ(Calls(Kind::Button)[0].rect, Rect(0, -40, 200, 17));
}

TEST_F(RecordingDebugGuiTest, StylesAndTexturesAreRecordedAsGiven) {
    const DebugGuiStyle warning{44, true, Color::red};
    probe->onGui = [&] {
        DebugGui::Label(Rect(0, 0, 400, 60), "Warning", warning);
        DebugGui::Label(Rect(0, 60, 400, 20), "plain");
        DebugGui::Box(Rect(0, 80, 400, 20), "box");
        DebugGui::DrawTexture(Rect(1, 2, 3, 4), Texture2D::whiteTexture());
    };
    player.Step();
    ASSERT_EQ(calls().size(), 4u);
    EXPECT_EQ(calls()[0].style.fontSize, 44);
    EXPECT_TRUE(calls()[0].style.bold);
    EXPECT_EQ(calls()[0].style.textColor, Color::red);
    EXPECT_EQ(calls()[1].style, DebugGuiStyle());
    EXPECT_EQ(calls()[2].style, DebugGuiStyle::Box());
    EXPECT_EQ(calls()[3].kind, Kind::DrawTexture);
    EXPECT_EQ(calls()[3].texture, &Texture2D::whiteTexture());
}

TEST_F(RecordingDebugGuiTest, CallsOutsideThePassDoNothingAndWarnOncePerFrame) {
    bool clicked = true;
    probe->onUpdate = [&] {
        DebugGui::Box(Rect(0, 0, 10, 10), "update");
        clicked = DebugGui::Button("Go");
    };
    recording().ClickButton("Go");
    player.Step();
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(clicked);
    EXPECT_EQ(player.log().Count(LogType::Warning), 1u);
    player.Step();
    EXPECT_EQ(player.log().Count(LogType::Warning), 2u);
    EXPECT_TRUE(player.log().Contains(LogType::Warning, "outside the GUI pass"));
}

TEST_F(RecordingDebugGuiTest, TheBackendStaysWhileAWindowsContentRuns) {
    RecordingDebugGui* before = &recording();
    bool swap = true;
    probe->onGui = [&] {
        DebugGui::Window(
            2, Rect(0, 0, 100, 100),
            [&](int32_t) {
                // Replacing the backend here would free the one whose Window is running.
                if (swap) gui().set_backend(nullptr);
                DebugGui::Label("after");
            },
            "W");
    };
    player.Step();
    EXPECT_EQ(player.log().Count(LogType::Exception), 1u);
    EXPECT_EQ(gui().recording(), before);
    swap = false;
    player.Step();
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].rect, Rect(0, 20, 100, 17));
}

TEST(WhiteTexture, IsFourByFourWhiteMadeOncePerPlayer) {
    TestPlayer player;
    Texture2D& white = Texture2D::whiteTexture();
    EXPECT_EQ(&Texture2D::whiteTexture(), &white);
    EXPECT_EQ(white.width(), 4);
    EXPECT_EQ(white.height(), 4);
    for (const Color32& pixel : white.GetPixels32()) EXPECT_EQ(pixel, Color32(255, 255, 255, 255));
    // Destroyed by someone: the next call makes another rather than handing out a dead one.
    Object::DestroyImmediate(Ref<Object>(&white));
    Texture2D& again = Texture2D::whiteTexture();
    EXPECT_TRUE(Ref<Texture2D>(&again));
    EXPECT_EQ(again.GetPixels32().size(), 16u);
}

}  // namespace RecordingDebugGuiTests
}  // namespace Engine

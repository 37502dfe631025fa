/*
 * Drives the debug GUI through real frames in a test window and checks what reaches the screen or
 * what the calls give back. A test stores its GUI calls in the probe's callback, runs frames so
 * that OnGUI issues them, then reads a screenshot or the values the callback recorded. Mouse input
 * comes from a scripted backend that has to be installed before the frames it is meant for. Test
 * coordinates count from the top left, while scripted positions and screenshot rows count from the
 * bottom, so the fixture's helpers convert between the two.
 */
#include "engine/debug_gui/imgui_debug_gui_backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/time_source.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"
#include "support/window_test.h"

namespace ImguiDebugGuiTests {

using Engine::Color32;
using Engine::DebugGui;
using Engine::Rect;
using Engine::Vector2;

// Carries a test's GUI calls into the engine's OnGUI callback. With no function set it draws
// nothing, so the fixture can create it before a test has decided what to show.
class GuiProbe : public Engine::Behaviour {
public:
    std::function<void()> onGui;
    void OnGUI() override {
        if (onGui) onGui();
    }
};

// The debug GUI switched on over the test window (320 × 240), cleared blue by a camera.
class ImGuiDebugGuiTest : public TestSupport::WindowTest {
protected:
    // Has to stay the byte form of the camera's background colour set in SetUp, since the tests
    // take any pixel that differs from it as drawn.
    static constexpr Color32 kClear{0, 0, 255, 255};

    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // A skipped set-up ends here with probe still null, so nothing that uses the probe may run
        // after a skip.
        if (IsSkipped()) return;
        player->context().debugGui().set_enabled(true);
        Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Engine::Color(0, 0, 1, 1));
        probe = &Engine::SceneNode::Create("Gui").AddComponent<GuiProbe>();
    }

    // Plays `script` (positions in the debug GUI's top-left pixels) from the next frame.
    std::shared_ptr<Engine::ScriptedInputBackend> Script() {
        auto script = std::make_shared<Engine::ScriptedInputBackend>();
        windowPlayer->set_inputBackend(script);
        return script;
    }
    // Turns a distance from the top into the scripted backend's distance from the bottom: in a
    // window 240 high, y = 45 becomes 195.
    Vector2 FromTop(float x, float y) const { return {x, static_cast<float>(window->drawableHeight()) - y}; }

    // A screenshot's pixels, read from the top left.
    struct Shot {
        int32_t width;
        int32_t height;
        std::vector<Color32> pixels;
        Color32 At(int32_t x, int32_t y) const {
            // Rows are stored bottom first: at height 240, y = 0 from the top reads row 239. The
            // factors are widened before the multiplication, so the index is not computed in 32
            // bits. The caller keeps x and y inside the shot, as nothing checks them here.
            return pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        }
    };
    // Copies the pixels out, so a Shot stays valid after the screenshot texture is released and
    // after later frames.
    Shot Take() {
        const auto shot = Screenshot();
        return {shot->width(), shot->height(), shot->GetPixels32()};
    }
    // On the blue background this takes in the solid part of red text and leaves out its faint
    // edges: an even half-and-half mix has about 127 in both red and blue, and fails both limits.
    static bool Reddish(const Color32& c) { return c.r > 128 && c.g < 100 && c.b < 100; }

    GuiProbe* probe = nullptr;
};

TEST_F(ImGuiDebugGuiTest, ABoxAndItsLabelsDrawInsideTheBoxOnly) {
    // The start-up timings overlay's shape with two records, at this window's size.
    probe->onGui = [] {
        // The label rectangles end exactly on the box's edges (10 + 200 = 210 and 70 + 30 = 100),
        // so text that ran past its rectangle to the right or below would be counted as drawn
        // outside.
        DebugGui::Box(Rect(0, 0, 210, 100), "");
        DebugGui::Label(Rect(10, 10, 200, 30), "12.34");
        DebugGui::Label(Rect(10, 40, 200, 30), "Enter point start on: 0.100 s (0.100 s)");
        DebugGui::Label(Rect(10, 70, 200, 30), "Show GUI on: 0.200 s (0.100 s)");
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    const Shot shot = Take();
    int32_t insideClear = 0;
    int32_t outsideDrawn = 0;
    for (int32_t y = 0; y < shot.height; ++y) {
        for (int32_t x = 0; x < shot.width; ++x) {
            // Half-open like the rectangle: columns 0 to 209 and rows 0 to 99 belong to the box.
            const bool inside = x < 210 && y < 100;
            const bool clear = shot.At(x, y) == kClear;
            if (inside && clear) ++insideClear;
            if (!inside && !clear) ++outsideDrawn;
        }
    }
    EXPECT_EQ(insideClear, 0);
    EXPECT_EQ(outsideDrawn, 0);
}

TEST_F(ImGuiDebugGuiTest, ATintedWhiteTextureReadsItsTint) {
    probe->onGui = [] {
        DebugGui::set_color(Engine::Color::red);
        DebugGui::DrawTexture(Rect(50, 60, 40, 30), Engine::Texture2D::whiteTexture());
        // The colour is set through a static call rather than passed to DrawTexture, so it is put
        // back to white before the callback ends.
        DebugGui::set_color(Engine::Color::white);
    };
    ASSERT_TRUE(Frame());
    ExpectScreen([this](int32_t x, int32_t y) {
        // The expectation is asked with y from the bottom. At height 240, y = 179 is row 60 from
        // the top, the first tinted row, and y = 150 is row 89, the last.
        const int32_t top = window->drawableHeight() - 1 - y;
        return x >= 50 && x < 90 && top >= 60 && top < 90 ? Color32(255, 0, 0, 255) : kClear;
    });
}

TEST_F(ImGuiDebugGuiTest, AClickHitsTheButtonWhereItIsShownScaledOrNot) {
    // A window at (60, 10) whose button (40 × 16) sits under the title bar (19 px) and the
    // window's padding (8 px): it spans (68..108, 37..53), and scaled by 2 about the top left
    // (136..216, 74..106), where the unscaled place is off the window. The scaled click is in
    // the button's lower part, below where it would be if the paddings kept their size.
    struct Case {
        bool scaled;
        Vector2 click;
        bool hits;
    };
    // With paddings left unscaled, the doubled window's button would start at 20 + 19 + 8 = 47 and
    // end at 79. The click at 100 misses that range and hits the true one, 74 to 106.
    const Case cases[] = {
        {false, {88, 45}, true},
        {true, {176, 100}, true},
        {true, {88, 45}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scaled " << c.scaled << ", click at " << c.click.x << ", " << c.click.y);
        std::vector<int32_t> clickedIn;
        int32_t frame = 0;
        // The callback holds references to this iteration's locals, so it must be replaced before
        // a frame runs in the next iteration.
        probe->onGui = [&] {
            if (c.scaled) DebugGui::SetScale(Vector2(2, 2), Vector2(0, 0));
            DebugGui::Window(
                9, Rect(60, 10, 100, 60),
                [&](int32_t) {
                    if (DebugGui::Button("Press", DebugGui::Width(40), DebugGui::Height(16))) {
                        clickedIn.push_back(frame);
                    }
                },
                "Tools");
            // Counts OnGUI calls from 0, which matches the script's frame numbers as long as OnGUI
            // runs once per frame. The expected 4 below depends on that.
            ++frame;
        };
        auto script = Script();
        // The pointer is already in place for three frames before the press in frame 3; the
        // release follows in frame 4, and the sixth frame would reveal a second answer.
        script->AddMousePosition(0, FromTop(c.click.x, c.click.y));
        script->AddMouseButton(3, 0, true);
        script->AddMouseButton(4, 0, false);
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(Frame());
        // A button answers as the press ends over it.
        EXPECT_EQ(clickedIn, c.hits ? std::vector<int32_t>{4} : std::vector<int32_t>{});
        // Takes this case's script away, so its pointer and button state do not feed the next one.
        windowPlayer->set_inputBackend(nullptr);
    }
}

TEST_F(ImGuiDebugGuiTest, DraggingTheTitleBarMovesTheReturnedRectangle) {
    Rect where(20, 20, 200, 100);
    std::vector<Rect> seen;
    bool wholeWindow = false;
    // The returned rectangle goes back in as the next frame's argument, so a move carries over
    // from frame to frame. Both where and wholeWindow are captured by reference, which lets the
    // test switch the content's behaviour between drags.
    probe->onGui = [&] {
        where = DebugGui::Window(
            4, where,
            [&](int32_t) {
                DebugGui::Label("drag me");
                if (wholeWindow) DebugGui::DragWindow();
            },
            "Title");
        seen.push_back(where);
    };
    auto script = Script();
    // The press at (60, 28) falls in the title bar, which begins at y = 20. Moving the pointer 50
    // to the right while the button is held takes x from 20 to 70.
    script->AddMousePosition(0, FromTop(60, 28));
    script->AddMouseButton(2, 0, true);
    script->AddMousePosition(3, FromTop(110, 28));
    script->AddMouseButton(4, 0, false);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(seen.front(), Rect(20, 20, 200, 100));
    EXPECT_EQ(seen.back(), Rect(70, 20, 200, 100));
    // A click inside the window, away from the title bar, moves nothing.
    script = Script();
    // The window now covers x 70 to 270 and y 20 to 120, so this press lands in its content.
    script->AddMousePosition(0, FromTop(150, 100));
    script->AddMouseButton(1, 0, true);
    script->AddMousePosition(2, FromTop(200, 110));
    script->AddMouseButton(3, 0, false);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(seen.back(), Rect(70, 20, 200, 100));
    // With DragWindow in the content, the same drag moves the whole window.
    wholeWindow = true;
    script = Script();
    script->AddMousePosition(0, FromTop(150, 100));
    script->AddMouseButton(1, 0, true);
    script->AddMousePosition(2, FromTop(200, 110));
    script->AddMouseButton(3, 0, false);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    // The pointer moved by (50, 10), which takes the corner from (70, 20) to (120, 30).
    EXPECT_EQ(seen.back(), Rect(120, 30, 200, 100));
}

TEST_F(ImGuiDebugGuiTest, ALargeBoldLabelIsTallerThanAPlainOne) {
    const Engine::DebugGuiStyle large{44, true, Engine::Color::red};
    const Engine::DebugGuiStyle plain{13, false, Engine::Color::red};
    probe->onGui = [&] {
        DebugGui::Label(Rect(10, 10, 300, 60), "Warning", large);
        DebugGui::Label(Rect(10, 120, 300, 60), "Warning", plain);
    };
    ASSERT_TRUE(Frame());
    const Shot shot = Take();
    // Rows holding red pixels in each label's rectangle; nothing red outside both.
    auto redRows = [&](int32_t top, int32_t bottom) {
        int32_t rows = 0;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 10; x < 310; ++x) {
                if (Reddish(shot.At(x, y))) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    const int32_t largeRows = redRows(10, 70);
    const int32_t plainRows = redRows(120, 180);
    // Guards the ratio below: with no plain text drawn, a single red row of the large label would
    // satisfy it.
    EXPECT_GT(plainRows, 4);
    // The sizes differ by 44 / 13, about 3.4 times; asking for more than twice leaves room for
    // rounding and glyph shapes.
    EXPECT_GT(largeRows, 2 * plainRows);
    int32_t strayRed = 0;
    for (int32_t y = 0; y < shot.height; ++y) {
        for (int32_t x = 0; x < shot.width; ++x) {
            const bool inLabel = x >= 10 && x < 310 && ((y >= 10 && y < 70) || (y >= 120 && y < 180));
            // Stricter than its name: any pixel that is not the clear colour counts, including
            // blended edges too faint for Reddish.
            if (!inLabel && shot.At(x, y) != kClear) ++strayRed;
        }
    }
    EXPECT_EQ(strayRed, 0);
}

TEST_F(ImGuiDebugGuiTest, NoSettingsFileIsWritten) {
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "debug_gui_no_ini";
    // A folder left by an earlier run could hold files that would fail the emptiness check.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // Restores the working directory from its destructor, so a failed ASSERT that leaves the test
    // early does not strand later tests in the temporary folder.
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};
    probe->onGui = [] {
        DebugGui::Window(
            1, Rect(10, 10, 100, 60), [](int32_t) { DebugGui::Label("x"); }, "W");
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    // ImGui writes its settings as its context goes, and every few seconds before.
    player->clock().Advance(10.0);
    ASSERT_TRUE(Frame());
    // The player has to be gone before the folder is examined, so that a write made on shutdown is
    // seen too. The working directory is still the temporary folder here, because back runs at the
    // end of the scope.
    windowPlayer.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace ImguiDebugGuiTests

#include "utility/debugging/gui_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/render/texture2d.h"

namespace GuiUtilsTests {

using Corvel::Utils::GUIUtils;
using Engine::Color;
using Engine::DebugGui;
using Engine::Rect;
using Kind = Engine::RecordingDebugGui::Kind;

class GuiProbe : public Engine::Behaviour {
public:
    std::function<void()> onGui;
    void OnGUI() override {
        if (onGui) onGui();
    }
};

TEST(GuiUtilsTest, DrawBoxAndDrawColorTintTheirCallAndRestoreTheTint) {
    Engine::TestPlayer player;
    player.context().debugGui().set_enabled(true);
    auto& probe = Engine::SceneNode::Create("Gui").AddComponent<GuiProbe>();
    probe.onGui = [] {
        DebugGui::set_color(Color::green);
        GUIUtils::DrawBox(Rect(0, 0, 10, 10), Color::red, 2);
        DebugGui::Label(Rect(0, 0, 5, 5), "after box");
        GUIUtils::DrawColor(Rect(1, 2, 3, 4), Color::blue);
        DebugGui::Label(Rect(0, 0, 5, 5), "after color");
    };
    player.Frames(2);
    const auto& calls = player.context().debugGui().recording()->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::Box);
    EXPECT_EQ(calls[0].rect, Rect(-2, -2, 14, 14));
    EXPECT_EQ(calls[0].text, " ");
    EXPECT_EQ(calls[0].color, Color::red);
    EXPECT_EQ(calls[1].color, Color::green);
    EXPECT_EQ(calls[2].kind, Kind::DrawTexture);
    EXPECT_EQ(calls[2].rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(calls[2].texture, &Engine::Texture2D::whiteTexture());
    EXPECT_EQ(calls[2].color, Color::blue);
    EXPECT_EQ(calls[3].color, Color::green);
}

}  // namespace GuiUtilsTests

/*
 * Exercises the developer overlay from the outside: fake items and templates are written as JSON,
 * an overlay is created on a scene node, and frames are stepped with simulated mouse input, button
 * clicks and window drags. What the overlay did is read from its public fields, the recorded GUI
 * calls of the latest frame, the log and the stored preferences. The item data and the debug GUI
 * switch must be in place before the overlay's node is activated, since panels and saved state are
 * taken up then. Positions are fractions of the screen, while sizes are in unscaled pixels.
 */
#include "services/devtools/runtime_tools.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/input_state.h"
#include "engine/core/key_code.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "services/devtools/runtime_tool.h"
#include "support/item_data_test.h"

namespace RuntimeToolsTests {

using Corvel::RuntimeTool;
using Corvel::RuntimeTools;
using Engine::Rect;
using Kind = Engine::RecordingDebugGui::Kind;

// A panel that draws a label, keeps a number of its own and can be told to fail.
class CounterTool : public RuntimeTool {
public:
    // Lives only in the panel, so it comes back in a new overlay only if the panel's own save and
    // load hooks ran.
    int32_t count = 0;
    bool fail = false;
    void Show() override {
        // Throws before drawing anything, so the message seen in the panel's place must come from
        // the overlay.
        if (fail) throw std::runtime_error("panel broke");
        Label("count " + std::to_string(count));
    }
    void OnLoadState(Corvel::Json::Hash& data) override {
        // The present value is the fallback, so stored data without "count" leaves the panel
        // unchanged.
        count = Corvel::Json::JsonValuesUtils::GetInt32(data, "count", count);
    }
    void OnSaveState(Corvel::Json::Hash& data) override { data.SetValue("count", Engine::Any(count)); }
};

// The registered name must match the "type" text in the templates below, or the component can't be
// found from JSON. "header" and "show" are not listed because they come from the base class.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("runtime tools tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RuntimeToolsTests");
        Engine::ComponentClass<CounterTool>(module, "RuntimeToolsTests.CounterTool")
            .Base<RuntimeTool>()
            .Field("count", &CounterTool::count)
            .Field("fail", &CounterTool::fail);
    });
}

constexpr const char* kInfo = "Corvel.RuntimeToolInfo,Corvel.Brolt";
constexpr const char* kPlatform = "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt";

// Four panel items: Alpha (header "First"), Beta (no header, shown), Off (disabled) and Elsewhere
// (only on a platform this machine is not), each with a CounterTool template.
class RuntimeToolsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        // The base fixture goes first, as the writing of items and the player's settings build on
        // it.
        ItemDataTest::SetUp();
        RegisterTypes();
        auto& info = player.context().device().info();
        info.screenWidth = 1280;
        // A height of 640 makes the overlay's base factor exactly 1, so the expected window sizes
        // are the plain sizes times the scale.
        info.screenHeight = 640;
        std::string items = "[";
        // Writes an item and its template, then adds a line to the loader list. The parameter
        // shown sets the template's "show", so a panel can start open without any saved state.
        auto item = [&](const std::string& name, const std::string& fields, const std::string& header,
                        bool shown = false) {
            WriteItem("Tools/" + name, kInfo, name, fields);
            // The template sits at x = 3 on purpose: a panel found at 0 proves that the overlay
            // reset its position.
            Write("Tools/" + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "T", "localPosition": {"x": 3, "y": 0, "z": 0},
                      "components": [{"type": "RuntimeToolsTests.CounterTool,RuntimeToolsTests", "fields": {"header": ")" +
                      header + R"(", "show": )" + (shown ? "true" : "false") + "}}]}]");
            // The list begins as "[", one character, so the first entry gets no comma and later
            // ones do.
            if (items.size() > 1) items += ",";
            items += R"({"name": ")" + name + R"(", "path": "Tools/)" + name + R"(", "guid": "g)" + name + "\"}";
        };
        item("Alpha", R"({"enabled": true})", "First");
        item("Beta", R"({"enabled": true})", "", true);
        item("Off", R"({"enabled": false})", "");
        // Enabled like Alpha, so it is the platform alone that keeps this one out.
        item(
            "Elsewhere",
            R"({"enabled": true, "appPlatforms": {"platformSettings": [{"platformInfo": {"itemName": "Android", "itemGuid": ""}, "runtime": true}]}})",
            "");
        // The platform setting above refers to this item by name, so it has to be in the loader
        // list as well.
        WriteItem("Platforms/Android", kPlatform, "Android", R"({"enabled": true, "runtimePlatforms": ["Android"]})");
        items += R"(,{"name": "Android", "path": "Platforms/Android", "guid": "gAndroid"})";
        // Comes last because the list is complete only now; an item added later would not be
        // loaded.
        WriteLoader(items + "]");
    }

    RuntimeTools& Make(bool guiOn = true) {
        player.context().debugGui().set_enabled(guiOn);
        Engine::SceneNode& node = Engine::SceneNode::Create("Overlay");
        // The node stays inactive while the sizes are set, so the overlay starts with them and not
        // with its defaults. The GUI switch is set even earlier, because an overlay started with
        // it off makes no panels.
        node.SetActive(false);
        RuntimeTools& tools = node.AddComponent<RuntimeTools>();
        tools.currentWidth = 200;
        tools.headerHeight = 30;
        tools.currentHeight = 100;
        node.SetActive(true);
        return tools;
    }
    // Looks up by item name, not by the header shown in the window. Returns null if the overlay
    // made no such panel.
    CounterTool* Tool(RuntimeTools& tools, const std::string& name) {
        for (const auto& [item, tool] : tools.tools()) {
            if (item->name() == name) return dynamic_cast<CounterTool*>(tool.get());
        }
        return nullptr;
    }
    const std::vector<Engine::RecordingDebugGui::Call>& Calls() {
        return player.context().debugGui().recording()->calls();
    }
    Engine::RecordingDebugGui& Gui() { return *player.context().debugGui().recording(); }
    // Needs the exact text and returns the first match of the latest frame, or null; don't keep
    // the pointer across a step.
    const Engine::RecordingDebugGui::Call* Find(Kind kind, const std::string& text) {
        for (const auto& call : Calls()) {
            if (call.kind == kind && call.text == text) return &call;
        }
        return nullptr;
    }
    // Holds the primary button at (x, y from the top) for `seconds` in frames of 0.5 s.
    void Hold(float x, float top, float seconds) {
        Engine::InputState& input = player.input();
        // The mouse position counts from the bottom while the tests count from the top: top 100
        // becomes y = 540.
        input.SetMousePosition(Engine::Vector3(x, 640.0f - top, 0));
        // The button stays down afterwards, so a following Hold goes on with the same press unless
        // Release is called between them.
        input.PressMouseButton(0);
        // Runs seconds / 0.5 frames, so 4.5 makes nine. The small margin keeps a rounding error
        // from adding another frame.
        for (float t = 0; t < seconds - 1e-4f; t += 0.5f) player.Step(0.5f);
    }
    void Release() {
        player.input().ReleaseMouseButton(0);
        // The overlay notices the release only in a frame, so one is run here.
        player.Step(0.5f);
    }
};

TEST_F(RuntimeToolsTest, HoldingTheAreaLongEnoughOpensItAndAnyBreakRestartsTheCount) {
    RuntimeTools& tools = Make();
    // The area is given in fractions of the screen, so this default covers all of it.
    EXPECT_EQ(tools.clickRect, Rect(0, 0, 1, 1));
    tools.clickRect = Rect(0, 0, 0.5f, 0.5f);  // the top-left quarter: y is measured from the top
    Hold(100, 100, 4.5f);
    EXPECT_FALSE(tools.showed);
    // Nine frames of 0.5 s: one frame short of the ten that open the overlay below.
    EXPECT_FLOAT_EQ(tools.clickLength(), 4.5f);
    Release();
    EXPECT_FLOAT_EQ(tools.clickLength(), 0.0f);
    Hold(100, 100, 4.5f);
    EXPECT_FALSE(tools.showed);  // the second hold started from 0
    // Leaving the area (bottom of the screen, top-left area) breaks the hold.
    Hold(100, 600, 0.5f);
    EXPECT_FLOAT_EQ(tools.clickLength(), 0.0f);
    // Needs the full ten frames again because the count was reset. Opening resets it too, so the
    // next hold begins at 0.
    Hold(100, 100, 5.0f);
    EXPECT_TRUE(tools.showed);
    EXPECT_FLOAT_EQ(tools.clickLength(), 0.0f);

    // The default area is the whole screen.
    RuntimeTools& other = Make();
    // The button is still down from the last hold; letting go first makes the next one a new press
    // for the new overlay.
    Release();
    Hold(1270, 630, 5.0f);
    EXPECT_TRUE(other.showed);
}

TEST_F(RuntimeToolsTest, TheHeaderButtonsScaleCollapseAndClose) {
    RuntimeTools& tools = Make();
    tools.showed = true;
    struct Case {
        float from;
        const char* button;
        float to;
    };
    // The buttons move the scale by 1 and stop at 10 and 1, so the first two cases must leave it
    // as it is.
    for (const Case& c : {Case{10, "+", 10}, Case{1, "-", 1}, Case{3, "+", 4}, Case{3, "-", 2}}) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.from));
        tools.scale = c.from;
        // The click is only noted here and takes effect when the next frame draws a button with
        // that text, so it comes before the step.
        Gui().ClickButton(c.button);
        player.Step();
        EXPECT_FLOAT_EQ(tools.scale, c.to);
    }
    // The panel list starts folded, so the first click unfolds it and the second folds it again.
    Gui().ClickButton("_");
    player.Step();
    EXPECT_TRUE(tools.showTools());
    Gui().ClickButton("_");
    player.Step();
    EXPECT_FALSE(tools.showTools());
    Gui().ClickButton("X");
    player.Step();
    EXPECT_FALSE(tools.showed);
    // The frame that handled the click may still hold the window, so one more is drawn before
    // looking for it.
    player.Step();
    EXPECT_EQ(Find(Kind::Window, "Test"), nullptr);
}

TEST_F(RuntimeToolsTest, TheWindowIsScaledAboutItsCornerAndKeptOnScreen) {
    RuntimeTools& tools = Make();
    tools.showed = true;
    tools.scale = 2;
    // 0.25 * 1280 and 0.5 * 640 both give 320, the corner expected below.
    tools.x = 0.25f;
    tools.y = 0.5f;
    player.Step();
    // f = 640 / 640 × 2, about (320, 320): the window's size doubles, its corner stays.
    const auto* window = Find(Kind::Window, "Test");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->id, 501);
    // 400 by 60 is 200 by 30 doubled: with the panels folded the window is only as high as its
    // header.
    EXPECT_EQ(window->rect, Rect(320, 320, 400, 60));
    EXPECT_FLOAT_EQ(tools.x, 0.25f);
    EXPECT_FLOAT_EQ(tools.y, 0.5f);

    // The drag gives the new corner, not a distance. 5000 is cut to 1280 - 400 = 880, stored as
    // 0.6875, while 100 fits and is stored as 0.15625.
    Gui().DragWindow(501, Engine::Vector2(5000, 100));
    player.Step();
    EXPECT_FLOAT_EQ(tools.x, (1280.0f - 2 * 200) / 1280.0f);
    EXPECT_FLOAT_EQ(tools.y, 100.0f / 640.0f);
    // Negative corners are cut to 0 on both axes.
    Gui().DragWindow(501, Engine::Vector2(-50, -50));
    player.Step();
    EXPECT_FLOAT_EQ(tools.x, 0.0f);
    EXPECT_FLOAT_EQ(tools.y, 0.0f);

    // Wider than the screen once scaled: the minimum is checked first, so a drag to the
    // right lands at the (negative) upper bound.
    tools.scale = 10;
    Gui().DragWindow(501, Engine::Vector2(100, 0));
    player.Step();
    // At scale 10 the window is 2000 wide, so the bound is (1280 - 2000) / 1280 = -0.5625.
    EXPECT_FLOAT_EQ(tools.x, (1280.0f - 10 * 200) / 1280.0f);
}

TEST_F(RuntimeToolsTest, PanelsAreMadeFromEnabledSupportedItemsAndDrawnInOrder) {
    RuntimeTools& tools = Make();
    // Off is dropped for being disabled and Elsewhere for its platform.
    ASSERT_EQ(tools.tools().Count(), 2);
    std::vector<std::string> names;
    for (const auto& [item, tool] : tools.tools()) {
        names.push_back(item->name());
        EXPECT_EQ(tool->sceneNode().name(), item->name());
        // Panels hang below the overlay, so destroying its node takes them along.
        EXPECT_EQ(tool->transform().parent(), &tools.transform());
        EXPECT_EQ(tool->transform().localPosition(), Engine::Vector3(0, 0, 0));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(Tool(tools, "Alpha")->GetHeader(), "First");
    // An empty header falls back to the item's name.
    EXPECT_EQ(Tool(tools, "Beta")->GetHeader(), "Beta");

    tools.showed = true;
    Gui().ClickButton("_");
    // The first step handles the click, the second draws a complete frame with the list unfolded.
    player.Step();
    player.Step();
    // Alpha is collapsed: hidden until "Add more".
    EXPECT_NE(Find(Kind::Toggle, "Add more"), nullptr);
    EXPECT_EQ(Find(Kind::Toggle, "First"), nullptr);
    EXPECT_NE(Find(Kind::Toggle, "Beta"), nullptr);
    EXPECT_NE(Find(Kind::Label, "count 0"), nullptr);
    // "Add more" is drawn ahead of the panels, so the change already shows in the frame that
    // handles it.
    Gui().SetToggle("Add more", true);
    player.Step();
    EXPECT_TRUE(tools.showClosed());
    EXPECT_NE(Find(Kind::Toggle, "First"), nullptr);

    // Both shown; the first throws: its message in its place, the second still draws.
    Tool(tools, "Alpha")->show = true;
    Tool(tools, "Alpha")->fail = true;
    Tool(tools, "Beta")->show = true;
    Tool(tools, "Beta")->count = 7;
    player.Step();
    std::vector<std::string> order;
    for (const auto& call : Calls()) {
        if (call.kind == Kind::Toggle || call.kind == Kind::Label) order.push_back(call.text);
    }
    // An exception from one panel must not end the frame: it becomes a label below that panel's
    // toggle, and Beta follows as usual.
    EXPECT_EQ(order, (std::vector<std::string>{"Add more", "First", "panel broke", "Beta", "count 7"}));
}

TEST_F(RuntimeToolsTest, TheLayoutAndPanelStatesSurvivePauseQuitAndANewOverlay) {
    {
        RuntimeTools& tools = Make();
        tools.scale = 3;
        tools.showed = true;
        tools.x = 0.125f;
        tools.y = 0.25f;
        // Alpha starts closed and Beta open in the templates, so these swapped values can only
        // come back from the store.
        Tool(tools, "Alpha")->show = true;
        Tool(tools, "Beta")->show = false;
        Tool(tools, "Beta")->count = 4;
        // Pausing writes the state at once, so it can be checked before anything quits.
        player.Pause(true);
        Engine::SceneNode* node = &tools.sceneNode();
        const std::string saved = Engine::Preferences::GetString(RuntimeTools::kPreferenceKey);
        EXPECT_NE(saved.find("\"Beta\""), std::string::npos) << saved;
        player.Pause(false);
        // Changed after the save made by the pause, which held 4; reading 5 later shows that the
        // state was written again.
        Tool(tools, "Beta")->count = 5;
        player.Quit();
        // The old overlay goes away before the next is made, so the new one has nothing but the
        // preferences to start from.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(node));
    }
    RuntimeTools& tools = Make();
    EXPECT_FLOAT_EQ(tools.scale, 3);
    EXPECT_TRUE(tools.showed);
    EXPECT_FLOAT_EQ(tools.x, 0.125f);
    EXPECT_FLOAT_EQ(tools.y, 0.25f);
    EXPECT_FALSE(Tool(tools, "Beta")->show);
    EXPECT_EQ(Tool(tools, "Beta")->count, 5);
    EXPECT_TRUE(Tool(tools, "Alpha")->show);
}

TEST_F(RuntimeToolsTest, StoredStatesAreReadForgivingly) {
    struct Case {
        const char* name;
        const char* stored;
        float scale;
        bool betaShown;
        // Tells whether the stored text should be reported; a number out of range is corrected
        // silently, unusable text is not.
        bool warned;
    };
    const Case cases[] = {
        {"a panel's key missing leaves it as it was", R"({"scale": 2})", 2, true, false},
        {"a scale above the largest is clamped", R"({"scale": 50, "Beta": {"show": false}})", 10, false, false},
        {"a scale below the smallest is clamped", R"({"scale": 0.1})", 1, true, false},
        {"a text that is not an object keeps the defaults", "[1, 2]", 1, true, true},
        {"malformed text keeps the defaults", "{\"scale\": ", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all cases, so it is emptied to count only the warnings of this one.
        player.log().Clear();
        // Has to be stored before Make, as the overlay reads it while starting.
        Engine::Preferences::SetString(RuntimeTools::kPreferenceKey, c.stored);
        RuntimeTools& tools = Make();
        EXPECT_FLOAT_EQ(tools.scale, c.scale);
        // Beta's template starts shown, so a missing key reads as "kept".
        ASSERT_NE(Tool(tools, "Beta"), nullptr);
        // In the second case Beta is closed although the scale was out of range: clamping one
        // value does not discard the others.
        EXPECT_EQ(Tool(tools, "Beta")->show, c.betaShown);
        int32_t warnings = 0;
        for (const auto& entry : player.log().entries()) warnings += entry.type == Engine::LogType::Warning ? 1 : 0;
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
        // The next save replaces whatever was stored with an object.
        player.Pause(true);
        player.Pause(false);
        EXPECT_NE(Corvel::Json::Hash::FromString(Engine::Preferences::GetString(RuntimeTools::kPreferenceKey)),
                  nullptr);
        // Otherwise overlays from earlier cases would go on saving under the same key.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&tools.sceneNode()));
    }
}

TEST_F(RuntimeToolsTest, WithTheDebugGuiOffNothingIsMadeWatchedDrawnReadOrWritten) {
    // Valid data that differs from the defaults, so a read would show as scale 4 and an open
    // window.
    Engine::Preferences::SetString(RuntimeTools::kPreferenceKey, R"({"scale": 4, "showed": true})");
    RuntimeTools& tools = Make(false);
    EXPECT_FALSE(tools.active());
    EXPECT_EQ(tools.tools().Count(), 0);
    EXPECT_FLOAT_EQ(tools.scale, 1);  // not read
    EXPECT_FALSE(tools.showed);
    // Longer than the 5 s that open an active overlay.
    Hold(100, 100, 5.5f);
    EXPECT_FALSE(tools.showed);
    // Even when opened by hand it must not draw.
    tools.showed = true;
    player.Step();
    EXPECT_TRUE(Calls().empty());
    player.Pause(true);
    player.Pause(false);
    player.Quit();
    // The text must be identical: a save by pause or quit would have replaced it with the current
    // layout.
    EXPECT_EQ(Engine::Preferences::GetString(RuntimeTools::kPreferenceKey), R"({"scale": 4, "showed": true})");
}

}  // namespace RuntimeToolsTests

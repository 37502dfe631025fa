/*
 * Sets up the small world in which the bike icon renderers are tested. SetUp clears the renderers'
 * static state and writes meshes, materials and part prefabs as JSON before loading them;
 * IconScene then adds a renderer scene on top of these assets. The remaining helpers build parts
 * with given colours, expose the recorded rendering, count logged errors and spell the expected
 * icon names. TearDown clears the same static state again, so nothing carries over into the next
 * test.
 */
#include "bike/bike_icons_test_support.h"

#include <cstdio>

#include "app/scenes/render_settings_manager.h"
#include "bike/icons/bike_data_renderer.h"
#include "bike/icons/bike_part_renderer.h"
#include "core/json/hash.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/render/render_world.h"
#include "engine/resources/resources.h"

namespace BikeTests {

using namespace Corvel::Brolt;

void BikeIconsTest::SetUp() {
    BikeTest::SetUp();
    RenderSettingsManager::ResetState();
    BikePartRenderer::ResetState();
    BikeDataRenderer::ResetState();
    // The box spans (1, 0, 0) to (3, 1, 4), so its centre (2, 0.5, 2) is off the origin and its
    // three sides differ. A mix-up of axes or a forgotten centre thus changes the result.
    Write("Meshes/Box.json", R"([{"type": "Engine.Mesh,Engine", "name": "Box", "fields": {
        "vertices": [{"x": 1, "y": 0, "z": 0}, {"x": 3, "y": 1, "z": 4}, {"x": 3, "y": 0, "z": 0}],
        "subMeshes": [{"triangles": [0, 1, 2]}]}}])");
    Write("Materials/Paint.json",
          R"([{"type": "Engine.Material,Engine", "name": "Paint", "fields": {"shader": "Bike/Part"}}])");
    Write("Items/FrameModel@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "FrameTemplate",
        "children": [{"name": "Body", "components": [
          {"type": "Corvel.Brolt.BikePartModel,Corvel.Brolt", "fields": {
            "bikePartInfo": "Items/FrameModel", "useColorStyle": true, "materials": ["Materials/Paint"]}},
          {"type": "Engine.MeshFilter,Engine", "fields": {"sharedMesh": "Meshes/Box"}},
          {"type": "Engine.MeshRenderer,Engine"}]}]}])");
    // Unlike the frame, the wheel carries a position of its own, 2 along z, so the two parts can
    // be told apart by where they are placed.
    Write("Items/WheelModel@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "WheelTemplate",
        "children": [{"name": "Tyre", "components": [
          {"type": "Corvel.Brolt.BikePartModel,Corvel.Brolt", "fields": {
            "bikePartInfo": "Items/WheelModel", "useColorStyle": true, "materials": ["Materials/Paint"],
            "position": {"x": 0, "y": 0, "z": 2}}},
          {"type": "Engine.MeshFilter,Engine", "fields": {"sharedMesh": "Meshes/Box"}},
          {"type": "Engine.MeshRenderer,Engine"}]}]}])");
    Write("Icons/Light.json",
          R"([{"type": "Corvel.Brolt.SceneRenderSettings,Corvel.Brolt", "name": "Light", "fields": {"fog": true}}])");
    // Unlike the two models above, this part gets no prefab file here; it stands for a part whose
    // model cannot be found.
    Item("Corvel.Brolt.BikePartInfo,Corvel.Brolt", "GhostModel", R"({"partType": "Items/Wheel"})");
    // Comes after the writes, so the items and the assets they name exist when the data is loaded.
    Load();
    // The scene's own settings, restored when the icon settings are removed.
    Engine::SceneNode::Create("Settings").AddComponent<RenderSettingsManager>();
}

// The static state is cleared while the base fixture is still up, and the base is taken down last.
void BikeIconsTest::TearDown() {
    BikePartRenderer::ResetState();
    BikeDataRenderer::ResetState();
    RenderSettingsManager::ResetState();
    BikeTest::TearDown();
}

// Writes a renderer scene and returns an instance of it. Any name other than "PartIcons" gets the
// BikeDataRenderer. The text in fields is pasted behind _renderOptions, so unless it is empty it
// must start with a comma.
Engine::SceneNode& BikeIconsTest::IconScene(std::string_view scene, std::string_view fields) {
    const std::string type = scene == "PartIcons" ? "BikePartRenderer" : "BikeDataRenderer";
    // Loaded assets are cached by path: each scene gets its own.
    const std::string path = "Icons/" + std::string(scene) + std::to_string(++scenes_);
    // The counter goes into the path but not into the node's name: with scenes_ at 2, "PartIcons"
    // is written to Icons/PartIcons3.json and the node is still called PartIcons.
    Write(path + ".json", R"([{"type": "Engine.SceneNode,Engine", "name": ")" + std::string(scene) + R"(",
        "components": [
          {"type": "Corvel.ItemRenderer,Corvel.Brolt", "fields": {"camera": {"node": ""}, "light": {"node": ""}}},
          {"type": "Engine.Camera,Engine"},
          {"type": "Engine.Light,Engine"},
          {"type": "Corvel.Brolt.)" +
                              type + R"(,Corvel.Brolt", "fields": {
            "renderSettings": "Icons/Light", "_pivot": {"node": "Pivot"},
            "_renderOptions": {"iconWidth": 64, "iconHeight": 32})" +
                              std::string(fields) + R"(}}],
        "children": [{"name": "Pivot", "layer": 5, "localPosition": {"x": 0, "y": 0, "z": 5}}]}])");
    const Engine::Ref<Engine::SceneNode> source = Engine::Resources::Load<Engine::SceneNode>(path);
    // EXPECT is used because GoogleTest's ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(source);
    return Engine::Object::Instantiate(*source);
}

std::shared_ptr<BikePartData> BikeIconsTest::Look(std::string_view id, std::string_view type,
                                                  std::vector<Engine::Color> colors) {
    std::shared_ptr<BikePartData> part = Part(PartJson(id, type, {10}));
    // The colours are set on the finished part, replacing whatever the JSON gave it.
    part->styleColors = std::move(colors);
    return part;
}

const Engine::RecordingRenderBackend& BikeIconsTest::recording() {
    return *Engine::PlayerContext::Require().render().recording();
}

// Counts over the whole log of the player, so the number includes errors from the setup and grows
// through the test. Warnings are left out.
int32_t BikeIconsTest::Errors() {
    int32_t count = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Error || entry.type == Engine::LogType::Exception) ++count;
    }
    return count;
}

// Spells the key as eight upper-case hex digits: 255 becomes 000000FF and -1 becomes FFFFFFFF.
std::string BikeIconsTest::IconName(std::string_view first, int32_t key) {
    // Eight digits and the terminating zero. Going through uint32_t keeps negative keys within
    // that length.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(key)));
    return std::string(first) + "@RuntimeIcon_" + hex;
}

}  // namespace BikeTests

/*
 * Checks that the marker component registers its three fields and that cloning its node carries
 * their values over.
 */
#include "utility/scene/editor_scene_node_marker.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/registry.h"
#include "utility/scene/scene_types.h"

namespace EditorSceneNodeMarkerTests {

using Corvel::Utils::Editor::EditorSceneNodeMarker;

TEST(EditorSceneNodeMarker, ItsFieldsAreStoredAndCloned) {
    // Must come before the look-up, which finds only registered types.
    Corvel::Utils::RegisterSceneTypes();
    const auto* type = Engine::Reflect::Registry::FindType("Corvel.Utils.Editor.EditorSceneNodeMarker,Corvel.Utils");
    ASSERT_NE(type, nullptr);
    const auto fields = type->DeclaredFields();
    // Fatal, because the lines below index up to the third field.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->Name(), "id");
    EXPECT_EQ(fields[2]->Name(), "destroyOnPlayModeChange");

    Engine::TestPlayer player;
    auto& marker = Engine::SceneNode::CreateTemplate("Marked").AddComponent<EditorSceneNodeMarker>();
    EXPECT_TRUE(marker.destroyOnSceneChange);
    EXPECT_TRUE(marker.destroyOnPlayModeChange);
    marker.id = "root-1";
    // Both flags start as true. Changing just one shows that the clone takes the stored value, as
    // a freshly built marker would have true here.
    marker.destroyOnSceneChange = false;
    auto& copy = *Engine::Object::Instantiate(marker.sceneNode()).GetComponent<EditorSceneNodeMarker>();
    EXPECT_EQ(copy.id, "root-1");
    EXPECT_FALSE(copy.destroyOnSceneChange);
    EXPECT_TRUE(copy.destroyOnPlayModeChange);
}

}  // namespace EditorSceneNodeMarkerTests

/*
 * Checks the camera's conversions between world, viewport and screen space against hand-computed
 * numbers, and then which camera counts as the main one. The conversion test runs a table: each
 * row builds one camera, tries six conversions on it, compares the projection matrices and
 * destroys the node again. The main-camera test is a sequence in which each step starts from the
 * state the previous one left.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"

namespace CameraTests {

using Engine::Camera;
using Engine::Vector3;

// Compares each axis separately, so a failure names the component that is off. The tolerance is
// absolute and leaves room for rounded inputs such as 1.4444444.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // The screen column of the table holds only for this size. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_EQ(Engine::Device::screenWidth(), 1280);
        ASSERT_EQ(Engine::Device::screenHeight(), 720);
    }
    Engine::TestPlayer player;
};

// Hand-computed on a 1280 × 720 screen (aspect 16/9).
// Perspective: at (0, 0, -10) looking along +z, vertical field of view 90°: at depth 10
// the view is 20 high and 35.5556 wide. Orthographic: size 5 (10 high, 17.7778 wide), at
// (1, 2, -3) turned 90° about y, so forward is +x and right is -z.
TEST_F(CameraTest, ConversionsMatchHandComputedValues) {
    // In viewport and screen points z is the distance along the view direction, so it is the same
    // in both and negative behind the camera.
    struct Case {
        const char* what;
        bool orthographic;
        Vector3 position;
        float yaw;
        Engine::Rect rect;
        Vector3 world;
        Vector3 viewport;
        Vector3 screen;
    };
    // For the perspective corner, x is 5 / 35.5556 + 0.5 = 0.640625 and y is 5 / 20 + 0.5 = 0.75;
    // times 1280 and 720 that gives (820, 540). In the last row the half-width rect halves the
    // view to 8.8889 wide, and screen x is (0.5 + 0.25 × 0.5) × 1280 = 800.
    const Case cases[] = {
        {"perspective centre", false, {0, 0, -10}, 0, {0, 0, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 10}, {640, 360, 10}},
        {"perspective corner", false, {0, 0, -10}, 0, {0, 0, 1, 1}, {5, 5, 0}, {0.640625f, 0.75f, 10}, {820, 540, 10}},
        {"perspective behind", false, {0, 0, -10}, 0, {0, 0, 1, 1}, {0, 0, -20}, {0.5f, 0.5f, -10}, {640, 360, -10}},
        {"orthographic turned",
         true,
         {1, 2, -3},
         90,
         {0, 0, 1, 1},
         {8, 4.5f, 1.4444444f},
         {0.25f, 0.75f, 7},
         {320, 540, 7}},
        // The right half of the screen: viewport x is within the camera's rect.
        {"orthographic in a rect",
         true,
         {1, 2, -3},
         90,
         {0.5f, 0, 0.5f, 1},
         {8, 4.5f, -0.7777778f},
         {0.25f, 0.75f, 7},
         {800, 540, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::SceneNode& node = Engine::SceneNode::Create("Camera");
        node.transform().set_position(c.position);
        node.transform().set_rotation(Engine::Quaternion::Euler(0, c.yaw, 0));
        Camera& camera = node.AddComponent<Camera>();
        camera.set_fieldOfView(90);
        camera.set_orthographic(c.orthographic);
        camera.set_orthographicSize(5);
        camera.set_rect(c.rect);
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(camera.ScreenToViewportPoint(c.screen), c.viewport);
        ExpectNear(camera.ViewportToScreenPoint(c.viewport), c.screen);
        // The backend's matrices say the same: clip space of the point → NDC → viewport.
        const Vector3 view = camera.worldToCameraMatrix().MultiplyPoint(c.world);
        const Engine::Vector4 clip = camera.projectionMatrix() * Engine::Vector4(view.x, view.y, view.z, 1);
        // Only points in front of the camera are compared; the "behind" row skips this. Dividing
        // by w gives -1 to 1, which halving and adding 0.5 turns into 0 to 1.
        if (c.viewport.z > 0) {
            EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, c.viewport.x, 1e-3f);
            EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, c.viewport.y, 1e-3f);
        }
        // Removed before the next row, so that cameras do not pile up in the player.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node));
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created first and left untagged, so the next checks show that the tag decides and not the
    // order of creation.
    Camera& other = Engine::SceneNode::Create("Other").AddComponent<Camera>();
    Engine::SceneNode& mainNode = Engine::SceneNode::Create("Main");
    mainNode.set_tag("MainCamera");
    Camera& main = mainNode.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    main.set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&other});
    main.set_enabled(true);
    // The component itself is enabled again here; the inactive node alone is enough to take it
    // out.
    mainNode.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace CameraTests

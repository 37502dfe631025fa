/*
 * Exercises sub-scenes, which hold an on or off state and pass it to the components under them,
 * and those in turn switch cameras, nodes or other targets. Each test builds its nodes inactive,
 * configures them, wakes them, and then either steps a frame so the default state applies or
 * switches the state directly. Counters hooked to activeChanged show when a switch counts as a
 * change. Other tests read the class-level registries, which fill as nodes wake and empty when
 * their engine scene is unloaded, and check which sub-scene an object belongs to.
 */
#include "app/scenes/sub_scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/scenes/scenes_test_support.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"

namespace SubSceneTests {

using Corvel::Brolt::SubScene;
using Corvel::Brolt::SubSceneComponentCameras;
using Corvel::Brolt::SubSceneComponentGlobalCameras;
using Corvel::Brolt::SubSceneComponentMessages;
using Corvel::Brolt::SubSceneComponentSceneNodes;
using Corvel::Brolt::SubSceneObject;

// Inherits the player, the registry resets and Pending from SceneGraphicsTest, so a test body only
// has to build its own nodes.
class SubSceneTest : public AppTests::SceneGraphicsTest {
protected:
    // A sub-scene node (still inactive) whose activeChanged raises are counted.
    SubScene& MakeSubScene(const char* name, bool activeByDefault, int32_t& raises) {
        Engine::SceneNode& node = Pending(name);
        SubScene& scene = node.AddComponent<SubScene>();
        scene._activeByDefault = activeByDefault;
        // The handler keeps a reference to the caller's counter, so the counter has to outlive
        // every raise of this event.
        scene.activeChanged.Add([&raises] { ++raises; });
        return scene;
    }
    // A scene object with a camera under `parent`.
    Engine::Camera& CameraObject(SubScene* parent, const char* name = "Camera") {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        // Parented before SubSceneObject is added, so that component already sits under its
        // sub-scene when it arrives. With a null parent the object stays at the root and counts as
        // global.
        if (parent != nullptr) node.transform().SetParent(&parent->transform());
        Engine::Camera& camera = node.AddComponent<Engine::Camera>();
        node.AddComponent<SubSceneObject>();
        return camera;
    }
    // Reads a lazy sequence to its end at the moment of the call and keeps its order, so a test
    // chooses when the lookup happens.
    template <typename T>
    static std::vector<T*> Collect(const Engine::Enumerable<T*>& sequence) {
        std::vector<T*> result;
        for (T* item : sequence) result.push_back(item);
        return result;
    }
};

TEST_F(SubSceneTest, TheFirstFrameAppliesTheDefaultUnlessASwitchCameFirst) {
    int32_t offRaises = 0;
    int32_t switchedRaises = 0;
    SubScene& off = MakeSubScene("Off", false, offRaises);
    Engine::Camera& camera = CameraObject(&off);
    Engine::SceneNode& prop = Engine::SceneNode::Create("Prop");
    off.sceneNode().AddComponent<SubSceneComponentCameras>();
    off.sceneNode().AddComponent<SubSceneComponentSceneNodes>().sceneNodes = {Engine::Ref<Engine::SceneNode>(&prop)};
    SubScene& switched = MakeSubScene("Switched", false, switchedRaises);
    off.sceneNode().SetActive(true);
    switched.sceneNode().SetActive(true);

    // No frame has run yet, so no state is stored; active() still reads false, which is why the
    // two are checked separately.
    EXPECT_FALSE(off.activeState().has_value());
    EXPECT_FALSE(off.active());
    switched.Activate();  // before its first frame
    EXPECT_EQ(switchedRaises, 1);
    EXPECT_TRUE(camera.enabled());
    EXPECT_TRUE(prop.activeSelf());

    player.Step();
    EXPECT_EQ(offRaises, 1);  // raised although the default equals what active() read
    // An empty optional does not equal false, so this proves that the default was really stored.
    EXPECT_EQ(off.activeState(), false);
    EXPECT_FALSE(camera.enabled());
    EXPECT_FALSE(prop.activeSelf());
    EXPECT_EQ(switchedRaises, 1);  // the default was skipped
    EXPECT_TRUE(switched.active());

    off.Activate();
    EXPECT_TRUE(camera.enabled());
    EXPECT_TRUE(prop.activeSelf());
    off.Activate();  // no change, no event
    // One raise came from the first frame and one from the first Activate; the repeated call added
    // none.
    EXPECT_EQ(offRaises, 2);
}

TEST_F(SubSceneTest, SetActiveSubSceneLeavesOneActiveAndRaisesOnlyOnChanges) {
    int32_t raises[3] = {0, 0, 0};
    std::vector<SubScene*> scenes;
    for (int32_t i = 0; i < 3; ++i) {
        scenes.push_back(&MakeSubScene("Part", true, raises[i]));
        scenes.back()->sceneNode().SetActive(true);
    }
    player.Step();  // every first frame: true
    ASSERT_EQ(SubScene::scenes().size(), 3u);
    SubScene::SetActiveSubScene(Engine::Ref<SubScene>(scenes[1]));
    EXPECT_FALSE(scenes[0]->active());
    EXPECT_TRUE(scenes[1]->active());
    EXPECT_FALSE(scenes[2]->active());
    // Three raises come from the first frames and two from switching off scenes 0 and 2. Scene 1
    // was already on and adds none, so 3 + 2 = 5.
    EXPECT_EQ(raises[0] + raises[1] + raises[2], 5);
    SubScene::SetActiveSubScene(Engine::Ref<SubScene>(scenes[1]));  // already the only one
    EXPECT_EQ(raises[0] + raises[1] + raises[2], 5);
    // An empty reference matches no scene, so the one still active goes off too: its second raise
    // after the first frame's.
    SubScene::SetActiveSubScene({});
    EXPECT_FALSE(scenes[1]->active());
    EXPECT_EQ(raises[1], 2);
}

TEST_F(SubSceneTest, ObjectsBelongToTheirNearestSubSceneWhenTheSequenceIsRead) {
    int32_t raises = 0;
    SubScene& outer = MakeSubScene("Outer", true, raises);
    SubScene& inner = MakeSubScene("Inner", true, raises);
    // Nesting makes outer an ancestor of InnerCamera as well, so the lookups below must stop at
    // the nearest sub-scene.
    inner.transform().SetParent(&outer.transform());
    Engine::Camera& outerCamera = CameraObject(&outer, "OuterCamera");
    Engine::Camera& innerCamera = CameraObject(&inner, "InnerCamera");
    Engine::Camera& globalCamera = CameraObject(nullptr, "GlobalCamera");
    auto& outerCameras = outer.sceneNode().AddComponent<SubSceneComponentCameras>();
    auto& innerCameras = inner.sceneNode().AddComponent<SubSceneComponentCameras>();
    outer.sceneNode().SetActive(true);
    inner.sceneNode().SetActive(true);

    const Engine::Enumerable<Engine::Camera*> outerSequence = outerCameras.GetObjectComponents<Engine::Camera>();
    Engine::Camera& late = CameraObject(&outer, "Late");  // made after the call, before the read
    EXPECT_EQ(Collect(outerSequence), (std::vector<Engine::Camera*>{&outerCamera, &late}));
    EXPECT_EQ(Collect(innerCameras.GetObjectComponents<Engine::Camera>()),
              (std::vector<Engine::Camera*>{&innerCamera}));
    EXPECT_EQ(Collect(innerCameras.GetGlobalObjectComponents<Engine::Camera>()),
              (std::vector<Engine::Camera*>{&globalCamera}));
    EXPECT_EQ(outerCameras.scene().get(), &outer);
    EXPECT_EQ(innerCameras.scene().get(), &inner);

    // No frame has been stepped, so this is the first state outer receives. Switching it off does
    // not reach through to the nested sub-scene's camera.
    outer.Deactivate();
    EXPECT_FALSE(outerCamera.enabled());
    EXPECT_TRUE(innerCamera.enabled());
}

TEST_F(SubSceneTest, UnloadingTheSceneEmptiesTheRegistries) {
    const Engine::Scene main = Engine::SceneManager::GetActiveScene();
    const Engine::Scene extra = Engine::SceneManager::CreateScene("Extra");
    // New nodes go into the active scene, so Extra has to be active while they are made; main is
    // made active again before Extra is unloaded.
    ASSERT_TRUE(Engine::SceneManager::SetActiveScene(extra));
    int32_t raises = 0;
    SubScene& scene = MakeSubScene("Part", true, raises);
    scene.sceneNode().SetActive(true);
    CameraObject(&scene);
    ASSERT_TRUE(Engine::SceneManager::SetActiveScene(main));
    EXPECT_EQ(SubScene::scenes().size(), 1u);
    EXPECT_EQ(SubSceneObject::sceneObjectst().Count(), 1);

    ASSERT_TRUE(Engine::SceneManager::UnloadScene(extra));
    EXPECT_TRUE(SubScene::scenes().empty());
    EXPECT_EQ(SubSceneObject::sceneObjectst().Count(), 0);
    SubScene::SetActiveSubScene({});  // nothing left to switch
    // No frame was stepped, so the default never applied, and neither the unload nor the empty
    // switch raised the event.
    EXPECT_EQ(raises, 0);
}

TEST_F(SubSceneTest, ComponentsEnabledLateWaitForTheNextSwitchOrRefresh) {
    int32_t raises = 0;
    int32_t otherRaises = 0;
    SubScene& scene = MakeSubScene("Part", true, raises);
    SubScene& other = MakeSubScene("Other", true, otherRaises);
    other.sceneNode().SetActive(true);
    Engine::Camera& main = CameraObject(nullptr, "Main");
    main.sceneNode().set_tag("MainCamera");
    scene.sceneNode().SetActive(true);
    player.Step();

    // Messages switch the other sub-scene, the global-camera kind the main camera.
    Engine::SceneNode& late = Pending("Late");
    // The node is still inactive here, so both message lists are filled before its components
    // wake.
    late.transform().SetParent(&scene.transform());
    auto& messages = late.AddComponent<SubSceneComponentMessages>();
    messages.enableMessages = {Corvel::Delegates::MessageDelegate::Create(Engine::Ref<SubScene>(&other), "Activate")};
    messages.disableMessages = {
        Corvel::Delegates::MessageDelegate::Create(Engine::Ref<SubScene>(&other), "Deactivate")};
    late.AddComponent<SubSceneComponentGlobalCameras>();
    late.SetActive(true);
    EXPECT_TRUE(other.active());
    EXPECT_TRUE(main.enabled());

    scene.Deactivate();
    EXPECT_FALSE(other.active());
    EXPECT_FALSE(main.enabled());
    // Switched back on by hand so that the refresh below has a visible effect to undo.
    other.Activate();
    scene.RefreshComponents();  // the same state, applied again
    EXPECT_FALSE(other.active());
    // The first frame, Deactivate and RefreshComponents raise once each: a refresh raises the
    // event even though the state stays false.
    EXPECT_EQ(raises, 3);
}

}  // namespace SubSceneTests

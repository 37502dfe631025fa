/*
 * Dresses a rider model in suits and styles and checks the mesh, materials and IK goals that
 * result. The fixture writes items, meshes and textures as JSON and loads them. A test then makes
 * a RiderData, hands it to Init and has Reconstruct build the suit's mesh on the rider's bones;
 * later changes to that same record rebuild it. The IK tests add a bike with named nodes, bind the
 * rider's points to them, and read the goals back from the animator after an update. Replaced
 * objects live until the frame ends, so tests step the player before expecting them gone.
 */
#include "bike/rider/rider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_resources.h"
#include "bike/rider/rider_brolt.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_ik.h"
#include "bike/rider_test_support.h"
#include "engine/core/animator.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace RiderTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;

// The tests tell textures apart by this name alone. It is pasted into the JSON unescaped, so it
// must not contain quotes or backslashes.
std::string Texture(const char* name) {
    return std::string(R"([{"type": "Engine.Texture2D,Engine", "name": ")") + name +
           R"(", "fields": {"width": 2, "height": 2}}])";
}

// Gives an item a resource that only points to an asset elsewhere, so that a suit's "Obj" leads to
// its mesh and a style's to its texture.
std::string Reference(const char* name, const char* target) {
    return std::string(R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": ")") + name +
           R"(", "fields": {"target": ")" + target + R"("}}])";
}

// Rider model R (its template under "Rider") and model Q; suit A of R whose mesh binds to
// bones R has, suit B of R whose mesh names a bone and a root bone R lacks, suit X of Q.
// Style A1 has both textures, A2 and B1 only a main texture.
class RiderTest : public BikeTests::RiderItemsTest {
protected:
    void SetUp() override {
        RiderItemsTest::SetUp();
        AddRider("R");
        AddRider("Q");
        AddSuit("A", 1, "R");
        AddSuit("B", 2, "R");
        AddSuit("X", 1, "Q");
        AddStyle("A1", 0, "A");
        AddStyle("A2", 1, "A");
        AddStyle("B1", 0, "B");
        AddStyle("X1", 0, "X");
        // There is no A2Spec, matching the style that has only a main texture. Base and BaseSpec
        // belong to the suit's material, so seeing one of them on a rider means the style did not
        // replace it.
        for (const char* name : {"Base", "BaseSpec", "A1", "A1Spec", "A2", "B1"}) {
            Write(std::string("Textures/") + name + ".json", Texture(name));
        }
        const std::string suitMaterial = R"([{"type": "Engine.Material,Engine", "name": "SuitMat", "fields": {
            "shader": "Standard", "textures": [{"name": "_MainTex", "texture": "Textures/Base"},
                                               {"name": "_SpecGlossMap", "texture": "Textures/BaseSpec"}]}}])";
        const std::string mud = R"([{"type": "Engine.Material,Engine", "name": "Mud", "fields": {"shader": "Mud"}}])";
        // Suit X gets no mesh or materials: its look is only used where Init refuses it.
        for (const char* suit : {"A", "B"}) {
            Write(std::string("Items/") + suit + "@Mat.json", suitMaterial);
            Write(std::string("Items/") + suit + "@Brolt.json", mud);
            Write(std::string("Items/") + suit + "@Obj.json",
                  Reference("Obj", (std::string("Meshes/") + suit).c_str()));
        }
        // The bones point to nodes of the mesh's own little tree. Only their names connect them
        // with the rider, which has its own Hips and Spine.
        Write("Meshes/A.json", R"([{"type": "Engine.SceneNode,Engine", "name": "SuitA",
            "components": [{"type": "Engine.SkinnedMeshRenderer,Engine", "fields": {
                "bones": [{"node": "Hips"}, {"node": "Hips/Spine"}], "rootBone": {"node": "Hips"}}}],
            "children": [{"name": "Hips", "children": [{"name": "Spine"}]}]}])");
        // Spine, the one bone R has, stands between ones it lacks, so a list that closed its gaps
        // would put it in the wrong slot.
        Write("Meshes/B.json", R"([{"type": "Engine.SceneNode,Engine", "name": "SuitB",
            "components": [{"type": "Engine.SkinnedMeshRenderer,Engine", "fields": {
                "bones": [{"node": "Pelvis"}, {"node": "Pelvis/Tail"}, {"node": "Pelvis/Spine"}, {"node": "Pelvis/Fin"}],
                "rootBone": {"node": "Pelvis"}}}],
            "children": [{"name": "Pelvis", "children": [{"name": "Tail"}, {"name": "Spine"}, {"name": "Fin"}]}]}])");
        Write("Items/A1@Obj.json", Reference("Obj", "Textures/A1"));
        Write("Items/A1@Specular.json", Reference("Specular", "Textures/A1Spec"));
        Write("Items/A2@Obj.json", Reference("Obj", "Textures/A2"));
        Write("Items/B1@Obj.json", Reference("Obj", "Textures/B1"));
        // Two bones named Spine: the later one in scene-tree order (inactive) is the bone.
        Write("Items/R@Rider.json", R"([{"type": "Engine.SceneNode,Engine", "name": "RiderR",
            "components": [
                {"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": "R", "itemGuid": "gR"}}},
                {"type": "Corvel.Brolt.Rider,Corvel.Brolt", "fields": {"_root": {"node": "Hips"}}},
                {"type": "Corvel.Brolt.RiderBrolt,Corvel.Brolt"},
                {"type": "Engine.Animator,Engine", "fields": {"layers": [
                    {"name": "Base", "defaultState": "Idle", "states": ["Idle"], "ikPass": true},
                    {"name": "Upper", "defaultState": "Idle", "states": ["Idle"], "ikPass": true}]}},
                {"type": "Corvel.Brolt.RiderIK,Corvel.Brolt"}],
            "children": [
                {"name": "Hips", "localPosition": {"x": 0, "y": 1, "z": 0},
                 "children": [{"name": "Spine", "children": [{"name": "Neck"}]}, {"name": "Spine", "active": false}]},
                {"name": "Body", "components": [{"type": "Engine.SkinnedMeshRenderer,Engine",
                                                 "fields": {"bones": [{"node": "Hips"}]}}]},
                {"name": "IK", "children": [
                    {"name": "Seat", "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarBody,Corvel.Brolt",
                                                     "fields": {"pointName": "SeatPoint"}}]},
                    {"name": "HandL", "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarGoal,Corvel.Brolt",
                        "fields": {"pointName": "HandleL", "goal": "LeftHand", "weight": 0.7}}]},
                    {"name": "KneeL", "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarHint,Corvel.Brolt",
                        "fields": {"pointName": "KneeL", "hint": "LeftKnee", "weight": 0.4}}]},
                    {"name": "LookAt", "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarHead,Corvel.Brolt",
                        "fields": {"pointName": "Look", "weight": 0.9}}]},
                    {"name": "FootR", "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarGoal,Corvel.Brolt",
                        "fields": {"goal": "RightFoot", "runtimePoint": false, "point": {"node": "Hips"}}}]},
                    {"name": "HandR", "active": false, "components": [{"type": "Corvel.Brolt.RiderIKPointAvatarGoal,Corvel.Brolt",
                        "fields": {"pointName": "Missing", "goal": "RightHand"}}]}]}]}])");
        Load();
    }

    template <typename T>
    static Ref<T> Item(const char* name) {
        return DBList::GetItem<T>(name);
    }
    // A null style is passed on as an empty reference, leaving the choice to the suit's default.
    static std::shared_ptr<RiderData> Look(const char* suit, const char* style) {
        return std::make_shared<RiderData>(Item<RiderSuitInfo>(suit),
                                           style ? Item<RiderSuitStyleInfo>(style) : Ref<RiderSuitStyleInfo>());
    }
    // A clone of R's template, dressed in the look.
    Rider& Dressed(const std::shared_ptr<RiderData>& look) {
        Rider& rider = *CreateRider().GetComponent<Rider>();
        // Init only takes the look on; without Reconstruct it would be applied in the first frame.
        // Calling both lets a test examine the mesh without stepping the player.
        rider.Init(look);
        rider.Reconstruct();
        return rider;
    }
    SceneNode& CreateRider() {
        const Ref<SceneNode> model = Corvel::DB::DBUtils::Load<SceneNode>(Item<RiderInfo>("R").get(), "Rider");
        return Engine::Object::Instantiate(*model);
    }
    // at() throws when there is no mesh, so a failed dressing ends the test instead of reading
    // past the list.
    static Ref<Engine::Material> MeshMaterial(const Rider& rider) { return rider.skins().at(0)->sharedMaterial(); }
    static std::string TextureName(const Ref<Engine::Texture>& texture) { return texture ? texture->name() : "<none>"; }
    int32_t Warnings(const std::string& prefix) const {
        int32_t count = 0;
        // The cast is there because this method is const and the log is reached through a player
        // that is not; entries are only read.
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
            // A search that starts at position 0 and must match there is a test for the beginning
            // of the message, so text after the prefix does not matter.
            if (entry.type == Engine::LogType::Warning && entry.message.rfind(prefix, 0) == 0) ++count;
        }
        return count;
    }
};

TEST_F(RiderTest, TheSuitMeshIsBoundToTheRidersBonesByName) {
    Rider& rider = Dressed(Look("A", "A1"));
    // Body can still be found after dressing because its destruction waits for the end of the
    // frame. The reference turns false once the mesh is gone.
    const Ref<Engine::SkinnedMeshRenderer> templateMesh(
        rider.sceneNode().transform().Find("Body")->sceneNode().GetComponent<Engine::SkinnedMeshRenderer>());
    ASSERT_EQ(rider.skins().size(), 1u);
    Engine::SkinnedMeshRenderer& mesh = *rider.skins()[0];
    EXPECT_EQ(mesh.transform().parent(), &rider.transform());
    // The template names no layer, so the 10 is set when the rider is dressed.
    EXPECT_EQ(mesh.sceneNode().layer(), 10);
    ASSERT_EQ(mesh.bones().size(), 2u);
    EXPECT_EQ(mesh.bones()[0].get(), rider.GetBone("Hips"));
    // The template's root field names Hips, the top of the bone tree.
    EXPECT_EQ(mesh.bones()[0].get(), rider.root().get());
    // Of two bones named Spine the later in scene-tree order, inactive as it is.
    EXPECT_EQ(mesh.bones()[1].get(), rider.GetBone("Spine"));
    EXPECT_FALSE(rider.GetBone("Spine")->sceneNode().activeSelf());
    EXPECT_EQ(mesh.rootBone().get(), rider.GetBone("Hips"));
    EXPECT_EQ(Warnings("Empty bones: "), 0);
    // Body hangs beside Hips, not below it, and only the tree under the root counts as bones.
    EXPECT_EQ(rider.GetBone("Body"), nullptr);
    std::vector<Transform*> bones;
    // The answer has one entry per name asked for, in the same order, with null for an unknown
    // one, so callers can match the two by index.
    for (Transform* bone : rider.GetBones({"Neck", "Nope", "Hips"})) bones.push_back(bone);
    EXPECT_EQ(bones, (std::vector<Transform*>{rider.GetBone("Neck"), nullptr, rider.GetBone("Hips")}));

    // The template's own mesh goes at the end of the frame.
    EXPECT_TRUE(templateMesh);
    player.Step();
    EXPECT_FALSE(templateMesh);
    // The look was applied before this first frame, which therefore must not add a second mesh.
    EXPECT_EQ(rider.skins().size(), 1u);
}

TEST_F(RiderTest, MissingBonesAreWarnedJoinedAndLeftEmpty) {
    Rider& rider = Dressed(Look("B", "B1"));
    Engine::SkinnedMeshRenderer& mesh = *rider.skins().at(0);
    // The names come in bone order in a single message. Pelvis appears once, although it is
    // lacking both as a bone and as the root bone.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Empty bones: Pelvis;\tTail;\tFin"), 1);
    ASSERT_EQ(mesh.bones().size(), 4u);
    // The slots stay empty but keep their place: skin weights refer to bones by index, so removing
    // one would shift those after it.
    EXPECT_FALSE(mesh.bones()[0]);
    EXPECT_FALSE(mesh.bones()[1]);
    EXPECT_EQ(mesh.bones()[2].get(), rider.GetBone("Spine"));
    EXPECT_FALSE(mesh.bones()[3]);
    // The rider lacks the mesh's root bone: it hangs from the rider's top bone.
    EXPECT_EQ(mesh.rootBone().get(), rider.root().get());
}

TEST_F(RiderTest, TheStylesTexturesGoOnTheMeshsOwnMaterial) {
    struct Case {
        const char* style;  // null: a look without style (its suit's default)
        const char* main;
        const char* specular;
    };
    // A2 has no specular reference: the suit material's own specular stays.
    for (const Case& c : {Case{"A1", "A1", "A1Spec"}, Case{"A2", "A2", "BaseSpec"}, Case{nullptr, "A1", "A1Spec"}}) {
        // Each case dresses a new clone, so no texture can be left over from the case before.
        Rider& rider = Dressed(Look("A", c.style));
        const Ref<Engine::Material> material = MeshMaterial(rider);
        ASSERT_TRUE(material);
        EXPECT_EQ(TextureName(material->mainTexture()), c.main) << (c.style ? c.style : "none");
        EXPECT_EQ(TextureName(material->GetTexture("_SpecGlossMap")), c.specular) << (c.style ? c.style : "none");
        // An own copy: the suit's material is untouched.
        const Ref<Engine::Material> suitMaterial =
            Corvel::DB::DBUtils::Load<Engine::Material>(Item<RiderSuitInfo>("A").get(), "Mat");
        EXPECT_NE(material.get(), suitMaterial.get());
        // Writing into the loaded material would show up here as the style's texture, and on other
        // riders wearing the suit.
        EXPECT_EQ(TextureName(suitMaterial->mainTexture()), "Base");
    }
}

TEST_F(RiderTest, AStyleOfAnotherSuitShowsTheSuitsDefault) {
    // The record's constructor accepts a pair that does not belong together, where SetStyle would
    // throw, so the rider has to cope with it when dressing.
    Rider& rider = Dressed(Look("A", "B1"));
    EXPECT_EQ(Count(Engine::LogType::Warning, "Incorrect style"), 1);
    EXPECT_EQ(TextureName(MeshMaterial(rider)->mainTexture()), "A1");
}

TEST_F(RiderTest, OnlyTheShownRecordsChangesReconstruct) {
    const auto look = Look("A", "A1");
    Rider& rider = Dressed(look);
    int32_t reconstructions = 0;
    rider.reconstructed.Add([&reconstructions] { ++reconstructions; });
    // Holds the first mesh to show later that a change builds a new one and destroys this one.
    const Ref<Engine::SkinnedMeshRenderer> first = rider.skins().at(0);

    const auto equal = Look("A", "A1");
    // This record has the same suit and style but is a different object. The change event is
    // shared by all records, so the rider has to check that the changed one is its own.
    equal->SetStyle(Item<RiderSuitStyleInfo>("A2"));
    EXPECT_EQ(reconstructions, 0);

    look->SetStyle(Item<RiderSuitStyleInfo>("A2"));
    // No frame lies between the change and this check: the rider rebuilds inside the event.
    EXPECT_EQ(reconstructions, 1);
    ASSERT_EQ(rider.skins().size(), 1u);
    EXPECT_NE(rider.skins()[0].get(), first.get());
    EXPECT_EQ(TextureName(MeshMaterial(rider)->mainTexture()), "A2");
    // As with the template's mesh, the replaced one is destroyed only when the frame ends.
    player.Step();
    EXPECT_FALSE(first);

    // A disabled rider does not listen.
    rider.set_enabled(false);
    look->SetStyle(Item<RiderSuitStyleInfo>("A1"));
    EXPECT_EQ(reconstructions, 1);
}

TEST_F(RiderTest, ALookOfAnotherModelOrWithoutSuitIsRefused) {
    Rider& rider = *CreateRider().GetComponent<Rider>();
    // Three ways to be wrong: a suit of model Q, a record without a suit, and no record at all.
    // All get the same error.
    for (const auto& look : {Look("X", "X1"), std::make_shared<RiderData>(), std::shared_ptr<RiderData>()}) {
        try {
            rider.Init(look);
            FAIL() << "no error";
        } catch (const Engine::InvalidOperationException& error) {
            EXPECT_STREQ(error.what(), "Wrong rider data!!!");
        }
    }
    // A refused look is not kept, so the rider still has no record.
    EXPECT_EQ(rider.data(), nullptr);
}

TEST_F(RiderTest, TheFirstFrameAppliesALookNotYetApplied) {
    SceneNode& node = CreateRider();
    Rider& rider = *node.GetComponent<Rider>();
    // Reconstruct is deliberately not called; the first frame has to make up for it.
    rider.Init(Look("A", "A2"));
    int32_t reconstructions = 0;
    rider.reconstructed.Add([&reconstructions] { ++reconstructions; });
    player.Step();
    EXPECT_EQ(reconstructions, 1);
    EXPECT_EQ(TextureName(MeshMaterial(rider)->mainTexture()), "A2");
    player.Step();
    // Later frames do not rebuild: the count stays at 1.
    EXPECT_EQ(reconstructions, 1);

    // Without a look, the suit item of its own node in its default style.
    Rider& preview = *CreateRider().GetComponent<Rider>();
    // The clone's resource points to rider item R at first. With a suit there instead, the rider
    // can make its own record from it.
    preview.GetComponent<Corvel::DB::DBResource>()->set_item(Item<RiderSuitInfo>("A").get());
    player.Step();
    ASSERT_NE(preview.data(), nullptr);
    EXPECT_EQ(preview.data()->suitInfo()->name(), "A");
    EXPECT_EQ(preview.data()->styleInfo()->name(), "A1");
    EXPECT_EQ(TextureName(MeshMaterial(preview)->mainTexture()), "A1");
}

TEST_F(RiderTest, TheMudMaterialIsAddedOnceRemovedAndDestroyedWithItsComponent) {
    Rider& rider = Dressed(Look("A", "A1"));
    RiderBrolt& brolt = *rider.GetComponent<RiderBrolt>();
    Engine::SkinnedMeshRenderer& mesh = *rider.skins().at(0);
    // Held to see below that this very copy is destroyed when another takes its place.
    const Ref<Engine::Material> mud = brolt.material();
    ASSERT_TRUE(mud);
    EXPECT_EQ(mud->shaderName(), "Mud");
    // The material is ready as soon as the rider is dressed, but it is not on the mesh until it is
    // switched on.
    EXPECT_FALSE(brolt.broltEnabled());
    EXPECT_EQ(mesh.sharedMaterials().size(), 1u);
    const Ref<Engine::Material> own = mesh.sharedMaterial();

    brolt.set_broltEnabled(true);
    // The repeated call must not add a third entry to the mesh's list.
    brolt.set_broltEnabled(true);
    ASSERT_EQ(mesh.sharedMaterials().size(), 2u);
    // Mud is added after the suit's material, which keeps slot 0, where the style's textures are
    // looked up.
    EXPECT_EQ(mesh.sharedMaterials()[0].get(), own.get());
    EXPECT_EQ(mesh.sharedMaterials()[1].get(), mud.get());
    EXPECT_EQ(brolt.broltModels().size(), 1u);

    brolt.set_broltEnabled(false);
    ASSERT_EQ(mesh.sharedMaterials().size(), 1u);
    EXPECT_EQ(mesh.sharedMaterials()[0].get(), own.get());

    // A reconstruction makes a new copy and destroys the old one.
    brolt.set_broltEnabled(true);
    rider.Reconstruct();
    player.Step();
    EXPECT_FALSE(mud);
    const Ref<Engine::Material> second = brolt.material();
    ASSERT_TRUE(second);
    // The switched-on state survives the rebuild: the new mesh has the mud again without another
    // call.
    EXPECT_EQ(rider.skins().at(0)->sharedMaterials().size(), 2u);

    Engine::Object::Destroy(Ref<Engine::Object>(&rider.sceneNode()));
    // Two frames, because destruction is deferred: the node goes in the first, and a material
    // destroyed in the course of that may last until the next one.
    player.Step();
    player.Step();
    EXPECT_FALSE(second);
}

// The bike's nodes the IK points follow, one of them inactive.
class RiderIKTest : public RiderTest {
protected:
    void SetUp() override {
        RiderTest::SetUp();
        bike = &SceneNode::Create("Bike");
        // The names are those the template's points ask for; "Missing" is left out on purpose.
        // Every node gets its own place and turn, for example HandleL at x = 2 turned by 20
        // degrees, so a point bound to the wrong node gives a wrong value.
        for (const auto& [name, x] :
             std::vector<std::pair<const char*, float>>{{"SeatPoint", 1}, {"HandleL", 2}, {"KneeL", 3}, {"Look", 4}}) {
            SceneNode& node = SceneNode::Create(name);
            node.transform().SetParent(&bike->transform(), false);
            node.transform().set_localPosition({x, 0.5f, 0});
            node.transform().set_localRotation(Engine::Quaternion::Euler(0, 10 * x, 0));
        }
        // Look is switched off to show that binding by name also finds inactive nodes.
        bike->transform().Find("Look")->sceneNode().SetActive(false);
    }
    Engine::Vector3 At(const char* name) const { return bike->transform().Find(name)->position(); }
    Engine::Quaternion RotationOf(const char* name) const { return bike->transform().Find(name)->rotation(); }

    SceneNode* bike = nullptr;
};

TEST_F(RiderIKTest, PointsBindByNameUnderTheBikeAndDriveLayerZerosPass) {
    Rider& rider = Dressed(Look("A", "A1"));
    RiderIK& ik = *rider.GetComponent<RiderIK>();
    Engine::Animator& animator = *rider.GetComponent<Engine::Animator>();
    ik.Init(bike->transform());
    EXPECT_EQ(Count(Engine::LogType::Error, "No IK point with name \"Missing\""), 1);
    // All six points are listed in scene-tree order, Seat, HandL, KneeL, LookAt, FootR, HandR,
    // including the inactive last one. The indexes below depend on that order.
    ASSERT_EQ(ik.points().size(), 6u);
    EXPECT_EQ(ik.points()[0]->point.get(), bike->transform().Find("SeatPoint"));
    EXPECT_EQ(ik.points()[3]->point.get(), bike->transform().Find("Look"));
    EXPECT_FALSE(ik.points()[5]->point);
    // FootR has runtimePoint set to false and brings its own target, so Init leaves it on the
    // rider's Hips.
    EXPECT_EQ(ik.points()[4]->point.get(), rider.GetBone("Hips"));

    // An update of zero length runs the IK pass without moving the animation on.
    animator.Update(0.0f);
    const Engine::AnimatorIKGoals& pass = animator.GetIKGoals(0);
    EXPECT_EQ(pass.bodyPosition, At("SeatPoint"));
    EXPECT_EQ(pass.bodyRotation, RotationOf("SeatPoint"));
    const auto& hand = pass.goals[static_cast<size_t>(Engine::AvatarIKGoal::LeftHand)];
    EXPECT_EQ(hand.position, At("HandleL"));
    EXPECT_EQ(hand.rotation, RotationOf("HandleL"));
    // The point has a single weight, and it is used for position and rotation alike.
    EXPECT_FLOAT_EQ(hand.positionWeight, 0.7f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 0.7f);
    const auto& knee = pass.hints[static_cast<size_t>(Engine::AvatarIKHint::LeftKnee)];
    EXPECT_EQ(knee.position, At("KneeL"));
    EXPECT_FLOAT_EQ(knee.positionWeight, 0.4f);
    EXPECT_EQ(pass.lookAtPosition, At("Look"));
    EXPECT_FLOAT_EQ(pass.lookAtWeight, 0.9f);
    // The template gives only the overall weight 0.9; these four shares are not in its JSON.
    EXPECT_FLOAT_EQ(pass.lookAtBodyWeight, 0.3f);
    EXPECT_FLOAT_EQ(pass.lookAtHeadWeight, 0.6f);
    EXPECT_FLOAT_EQ(pass.lookAtEyesWeight, 1.0f);
    EXPECT_FLOAT_EQ(pass.lookAtClampWeight, 0.5f);
    const auto& foot = pass.goals[static_cast<size_t>(Engine::AvatarIKGoal::RightFoot)];
    EXPECT_EQ(foot.position, rider.GetBone("Hips")->position());
    // FootR states no weight, so this is the default.
    EXPECT_FLOAT_EQ(foot.positionWeight, 1.0f);
    // The missing point is skipped.
    EXPECT_FLOAT_EQ(pass.goals[static_cast<size_t>(Engine::AvatarIKGoal::RightHand)].positionWeight, 0.0f);

    // Layer 1 runs its pass too, but the rider sets nothing there.
    const Engine::AnimatorIKGoals& upper = animator.GetIKGoals(1);
    // The template turns the IK pass on for both layers, so without a check of the layer the same
    // goals would turn up here as well.
    EXPECT_FLOAT_EQ(upper.lookAtWeight, 0.0f);
    EXPECT_FLOAT_EQ(upper.goals[static_cast<size_t>(Engine::AvatarIKGoal::LeftHand)].positionWeight, 0.0f);
    EXPECT_EQ(upper.bodyPosition, Engine::Vector3::zero);

    // Cleared: runtime points forget their targets, the template's point stays.
    ik.Clear();
    EXPECT_FALSE(ik.points()[0]->point);
    EXPECT_EQ(ik.points()[4]->point.get(), rider.GetBone("Hips"));
    animator.Update(0.0f);
    // The weight set in the earlier pass does not linger: an update in which no point acts leaves
    // it at 0.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).lookAtWeight, 0.0f);

    // Each Init reports the missing name again, once.
    ik.Init(bike->transform());
    // The log still holds the entry of the first Init, so the total is 1 + 1. The number of points
    // stays at six, as binding again does not collect them twice.
    EXPECT_EQ(Count(Engine::LogType::Error, "No IK point with name \"Missing\""), 2);
    EXPECT_EQ(ik.points().size(), 6u);
}

TEST_F(RiderIKTest, AnIKPointWhoseTargetDiedIsSkipped) {
    Rider& rider = Dressed(Look("A", "A1"));
    RiderIK& ik = *rider.GetComponent<RiderIK>();
    Engine::Animator& animator = *rider.GetComponent<Engine::Animator>();
    ik.Init(bike->transform());
    // The node dies after binding, so the point still holds a reference to it, which now tests as
    // empty. The pass has to check this each time and not just in Init.
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&bike->transform().Find("HandleL")->sceneNode()));
    animator.Update(0.0f);
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).goals[static_cast<size_t>(Engine::AvatarIKGoal::LeftHand)].positionWeight,
                    0.0f);
    // The other points carry on as before.
    EXPECT_EQ(animator.GetIKGoals(0).bodyPosition, At("SeatPoint"));
}

TEST_F(RiderIKTest, TheEditorPreviewBindsAppliesAndClearsInOnePass) {
    Rider& rider = Dressed(Look("A", "A1"));
    auto& preview = rider.sceneNode().AddComponent<EditorRiderIK>();
    preview.pointsSource = Ref<Transform>(&bike->transform());
    player.Step();
    const Engine::Animator& animator = *rider.GetComponent<Engine::Animator>();
    EXPECT_EQ(animator.GetIKGoals(0).bodyPosition, At("SeatPoint"));
    // The goals of the pass are still in the animator, but the rider's IK has already let go of
    // the animator and its targets.
    EXPECT_FALSE(rider.GetComponent<RiderIK>()->animator());
    EXPECT_FALSE(rider.GetComponent<RiderIK>()->points()[0]->point);
}

TEST_F(RiderIKTest, PartsDriveTheirOwnTargets) {
    Rider& rider = Dressed(Look("A", "A1"));
    Engine::Animator& animator = *rider.GetComponent<Engine::Animator>();
    Transform* seat = bike->transform().Find("SeatPoint");
    // CreatePart makes a child node of the animator, named after the part's type, and gives the
    // part its target.
    RiderIKGoalController& goal = RiderIKPart::CreatePart<RiderIKGoalController>(animator, seat);
    EXPECT_EQ(goal.sceneNode().name(), "RiderIKGoalController");
    EXPECT_EQ(goal.transform().parent(), &animator.transform());
    EXPECT_EQ(goal.transform().localPosition(), Engine::Vector3::zero);
    goal.goal = Engine::AvatarIKGoal::LeftFoot;
    goal.weight = 0.25f;
    RiderIKHead& head = RiderIKPart::CreatePart<RiderIKHead>(animator, seat);
    // Only the head is enabled at first, so the same update shows one part acting and the other
    // holding still.
    head.ikEnabled = true;
    const auto handler = animator.onAnimatorIK.Add([&](int32_t layer) {
        // The callback comes once for each layer with an IK pass, and this animator has two.
        if (layer != 0) return;
        goal.UpdateIK();
        head.UpdateIK();
    });
    animator.Update(0.0f);
    // Not enabled: nothing.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).goals[0].positionWeight, 0.0f);
    // No weight was set on the head, so it acts with its default of 1.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).lookAtWeight, 1.0f);
    EXPECT_EQ(animator.GetIKGoals(0).lookAtPosition, seat->position());
    goal.ikEnabled = true;
    animator.Update(0.0f);
    // Slot 0 belongs to LeftFoot, the goal chosen above.
    EXPECT_FLOAT_EQ(animator.GetIKGoals(0).goals[0].positionWeight, 0.25f);
    EXPECT_EQ(animator.GetIKGoals(0).goals[0].position, seat->position());
    // The handler captures the test's local variables by reference, so it must not stay registered
    // once they go out of scope.
    animator.onAnimatorIK.Remove(handler);
}

}  // namespace RiderTests

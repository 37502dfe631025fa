/*
 * Gives each followed racer its own camera rig and divides the screen among the rigs. Awake
 * resolves the scene's rig template, which CreateCamera clones whenever SetPlayers needs another
 * rig. SetPlayers reuses live rigs across calls and pairs them with racers by index, and the Ride
 * respawn and die events then use those pairs to switch a rig's target between bike and ragdoll.
 * rideCameras holds the rigs, while playerCameras and cameras_ are derived from it and rebuilt on
 * every SetPlayers call.
 */
#include "race/ride_camera_module.h"

#include <algorithm>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/game/object_ref.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_ragdoll.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "race/camera/ride_camera.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_markers.h"
#include "race/track/track_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace {

// Falls back to the first registered scene item when there is no current race scene, and gives an
// empty reference when the registry has none either.
Engine::Ref<RideSceneInfo> RaceSceneItem() {
    Engine::Ref<RideSceneInfo> scene = TrackUtils::GetCurrentScene(false);
    if (scene) return scene;
    const std::vector<Engine::Ref<RideSceneInfo>>& scenes = DB::DBList::GetItems<RideSceneInfo>();
    return scenes.empty() ? Engine::Ref<RideSceneInfo>() : scenes.front();
}

}  // namespace

// Each failure is logged and leaves sceneCameraTemplate empty. CreateCamera then returns null, so
// SetPlayers runs without rigs.
void RideCameraModule::Awake() {
    const Engine::Ref<RideSceneInfo> scene = RaceSceneItem();
    const Engine::Ref<ObjectRefInfo> reference =
        scene ? DB::DBUtils::Load<ObjectRefInfo>(scene.get(), "Camera") : Engine::Ref<ObjectRefInfo>();
    if (!reference) {
        Engine::Log::Error("No scene camera reference", Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<Engine::Object> target = reference->target();
    // The reference may point at a node or at a component on one; both end up as the node, since
    // that is what gets cloned.
    Engine::Object* object = target.get();
    if (auto* node = dynamic_cast<Engine::SceneNode*>(object)) {
        sceneCameraTemplate = Engine::Ref<Engine::SceneNode>(node);
    } else if (auto* component = dynamic_cast<Engine::Component*>(object)) {
        sceneCameraTemplate = Engine::Ref<Engine::SceneNode>(&component->sceneNode());
    }
    if (!sceneCameraTemplate) Engine::Log::Error("Scene camera reference empty", Engine::Ref<Engine::Object>(this));
}

// The returned handles must be kept, because OnDisable needs them to remove exactly these two
// subscriptions.
void RideCameraModule::OnEnable() {
    onRespawn_ = Ride::playerRespawn.Add(this, &RideCameraModule::OnPlayerRespawn);
    onDie_ = Ride::playerDie.Add(this, &RideCameraModule::OnPlayerDie);
}

void RideCameraModule::OnDisable() {
    Ride::playerRespawn.Remove(onRespawn_);
    Ride::playerDie.Remove(onDie_);
}

// Returns null, with no clone left behind, when there is no rig template or its clone carries no
// RideCamera on its root node. The camera template is optional: without it the rig is used as
// cloned.
RideCamera* RideCameraModule::CreateCamera() {
    const Engine::SceneNode* rigTemplate = sceneCameraTemplate.get();
    if (rigTemplate == nullptr) return nullptr;
    Engine::SceneNode* cameraClone = nullptr;
    if (const Engine::SceneNode* camera = cameraTemplate.get()) cameraClone = &Engine::Object::Instantiate(*camera);
    Engine::SceneNode& rigClone = Engine::Object::Instantiate(*rigTemplate);
    RideCamera* rig = rigClone.GetComponent<RideCamera>();
    if (rig == nullptr) {
        Engine::Log::Error(Engine::Format("No RideCamera on {0}", rigTemplate->name()),
                           Engine::Ref<Engine::Object>(this));
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&rigClone));
        if (cameraClone != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(cameraClone));
        return nullptr;
    }
    Utils::TransformUtils::ResetPRS(rig->transform(), &transform());
    if (cameraClone != nullptr) {
        // A rig without its own camera mount carries the camera clone directly on its root.
        Engine::Transform* mount = rig->cameraTransform().get();
        Utils::TransformUtils::ResetPRS(cameraClone->transform(), mount != nullptr ? mount : &rig->transform());
    }
    return rig;
}

// Matches by pointer identity. Null means the racer isn't followed, which is how the event
// handlers ignore other racers.
RideCamera* RideCameraModule::GetCamera(const IRidePlayer* player) const {
    for (const auto& [followed, rig] : playerCameras) {
        if (followed.get() == player) return rig.get();
    }
    return nullptr;
}

// Safe to call again with a different list: surplus rigs are dropped, missing ones created, and
// the rest kept. The pairs are rebuilt from scratch, so a kept rig may go to another racer.
void RideCameraModule::SetPlayers(const std::vector<std::shared_ptr<IRidePlayer>>& players) {
    playerCameras.clear();
    // Rigs destroyed from outside no longer count.
    std::erase_if(rideCameras, [](const Engine::Ref<RideCamera>& rig) { return !rig; });
    // Surplus rigs leave from the front, so the survivors move to lower indices: going from two
    // racers to one, the second rig becomes index 0 and takes the whole screen. The dead
    // references must already be erased, as front() is dereferenced here.
    while (rideCameras.size() > players.size()) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&rideCameras.front()->sceneNode()));
        rideCameras.erase(rideCameras.begin());
    }
    while (rideCameras.size() < players.size()) {
        RideCamera* rig = CreateCamera();
        // Without this exit a missing template would loop forever, since the list would never
        // grow.
        if (rig == nullptr) break;
        rideCameras.emplace_back(rig);
    }
    // Fewer rigs than racers can exist after a failed creation; the racers at the end of the list
    // then get none.
    const size_t followed = std::min(players.size(), rideCameras.size());
    for (size_t i = 0; i < followed; ++i) playerCameras.emplace_back(players[i], rideCameras[i]);
    RefreshCameras();
    // Two racers are stacked; otherwise two columns, filled row by row.
    const int32_t n = static_cast<int32_t>(players.size());
    // The grid is sized by the number of racers, not rigs. With n = 3 it is 2 by 2, and i = 2
    // lands in column 0, row 1; with n = 1 it is a single full cell.
    for (int32_t i = 0; i < static_cast<int32_t>(followed); ++i) {
        RideCamera& rig = *rideCameras[static_cast<size_t>(i)];
        if (n == 2) {
            SetCameraRect(rig, i / 2, i % 2, (n + 1) / 2, std::min(n, 2));
        } else {
            SetCameraRect(rig, i % 2, i / 2, std::min(n, 2), (n + 1) / 2);
        }
    }
}

// Row 0 is the top row, while viewport y grows from the bottom, hence rows - row - 1. For two
// stacked racers, the first gets y = (2 - 0 - 1) / 2 = 0.5 and the second y = 0, both 0.5 high.
void RideCameraModule::SetCameraRect(RideCamera& rig, int32_t col, int32_t row, int32_t cols, int32_t rows) {
    Engine::Camera* camera = rig.sceneNode().GetComponentInChildren<Engine::Camera>(true);
    if (camera == nullptr) {
        Engine::Log::Error("No camera in rideCamera", Engine::Ref<Engine::Object>(&rig));
        return;
    }
    const float columns = static_cast<float>(cols);
    const float lines = static_cast<float>(rows);
    camera->set_rect(
        {static_cast<float>(col) / columns, static_cast<float>(rows - row - 1) / lines, 1.0f / columns, 1.0f / lines});
    // Only the top left cell holds the main camera tag. The others are reset explicitly, because a
    // reused rig may have held it in an earlier layout.
    camera->sceneNode().set_tag(col == 0 && row == 0 ? "MainCamera" : "Untagged");
}

// Moves every live rig to the start's camera point; without a race, a start marker or that point,
// the rigs stay where they are.
void RideCameraModule::ResetCameras() {
    const Ride* ride = Ride::instance();
    const TrackStart* start = ride != nullptr ? ride->trackStart() : nullptr;
    const Engine::Transform* point = start != nullptr ? start->cameraStartPoint.get() : nullptr;
    if (point == nullptr) return;
    const Engine::Vector3 position = point->position();
    const Engine::Quaternion rotation = point->rotation();
    for (const Engine::Ref<RideCamera>& rig : rideCameras) {
        if (RideCamera* live = rig.get()) live->transform().SetPositionAndRotation(position, rotation);
    }
}

// Each lookup depends on the one before, so an unfollowed racer, a missing unit or a missing bike
// ends the call with the rig's target unchanged.
void RideCameraModule::OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& player) {
    RideCamera* rig = GetCamera(player.get());
    const RideUnit* unit = rig != nullptr ? player->unit() : nullptr;
    BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
    if (bike == nullptr) return;
    rig->SetTarget(&bike->transform());
    // Must follow SetTarget, so that the immediate update already works with the new bike.
    rig->UpdateImmediate();
}

// Without a ragdoll or a body in it, the rig keeps its previous target. The next respawn points it
// back at the bike.
void RideCameraModule::OnPlayerDie(const std::shared_ptr<IRidePlayer>& player) {
    RideCamera* rig = GetCamera(player.get());
    const RideUnit* unit = rig != nullptr ? player->unit() : nullptr;
    const RiderRagdoll* ragdoll = unit != nullptr ? unit->riderRagdoll() : nullptr;
    if (ragdoll == nullptr) return;
    // The ragdoll's first body, which the rest of it hangs from.
    if (Engine::Rigidbody* body = ragdoll->sceneNode().GetComponentInChildren<Engine::Rigidbody>(true)) {
        rig->SetTarget(&body->transform());
    }
}

// The search includes inactive nodes. Rigs without a camera are skipped, so an index in cameras_
// need not match the same index in rideCameras.
void RideCameraModule::RefreshCameras() {
    cameras_.clear();
    for (const Engine::Ref<RideCamera>& rig : rideCameras) {
        if (!rig) continue;
        if (Engine::Camera* camera = rig->sceneNode().GetComponentInChildren<Engine::Camera>(true)) {
            cameras_.emplace_back(camera);
        }
    }
}

void RideCameraModule::DescribeType(Engine::Reflect::Module& module) {
    // Only cameraTemplate is registered as a field; sceneCameraTemplate is filled in by Awake.
    Engine::ComponentClass<RideCameraModule>(module, "Corvel.Brolt.RideCameraModule")
        .Base<Engine::Behaviour>()
        .Field("cameraTemplate", &RideCameraModule::cameraTemplate)
        .Method("ResetCameras", &RideCameraModule::ResetCameras);
}

}  // namespace Corvel::Brolt

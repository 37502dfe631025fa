#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/delegate.h"
#include "engine/render/camera.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class RideCamera;

// The race cameras' module: one rig (cloned from the race scene's rig template, with the
// camera template under it) per followed racer, laid out as split-screen viewports. A rig
// follows its racer's bike, the ragdoll after a crash, and the new bike after the respawn.
class RideCameraModule : public Engine::Behaviour {
public:
    // The node holding the engine camera, cloned into every rig (editor data).
    Engine::Ref<Engine::SceneNode> cameraTemplate;
    // One rig per followed racer, in racer order.
    std::vector<Engine::Ref<RideCamera>> rideCameras;
    // The race scene's rig template.
    Engine::Ref<Engine::SceneNode> sceneCameraTemplate;

    // The camera found in each rig (rigs without one are left out).
    const std::vector<Engine::Ref<Engine::Camera>>& cameras() const { return cameras_; }
    // Finds the camera of each rig in rideCameras again.
    void RefreshCameras();
    // The rig of a followed racer; none for the others.
    RideCamera* GetCamera(const IRidePlayer* player) const;

    virtual void SetPlayers(const std::vector<std::shared_ptr<IRidePlayer>>& players);
    virtual void ResetCameras();
    RideCamera* CreateCamera();
    void SetCameraRect(RideCamera& rig, int32_t col, int32_t row, int32_t cols, int32_t rows);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void OnPlayerRespawn(const std::shared_ptr<IRidePlayer>& player);
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& player);

    std::vector<Engine::Ref<Engine::Camera>> cameras_;
    // At most a handful of racers, looked up by identity.
    std::vector<std::pair<std::shared_ptr<IRidePlayer>, Engine::Ref<RideCamera>>> playerCameras;
    Engine::Action<const std::shared_ptr<IRidePlayer>&> onRespawn_, onDie_;
};

}  // namespace Corvel::Brolt

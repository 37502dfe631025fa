#include "race/ride_camera_module.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"

namespace Corvel::Brolt {

void RideCameraModule::SetPlayers(const std::vector<std::shared_ptr<IRidePlayer>>& players) { (void)players; }

void RideCameraModule::ResetCameras() {}

void RideCameraModule::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideCameraModule>(module, "Corvel.Brolt.RideCameraModule")
        .Base<Engine::Behaviour>()
        .Field("cameras", &RideCameraModule::cameras)
        .Method("ResetCameras", &RideCameraModule::ResetCameras);
}

}  // namespace Corvel::Brolt

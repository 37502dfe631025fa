#include "race/sfx_group.h"

#include "app/audio/sfx.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void SfxGroup::PlayRandomAtPoint(const Engine::Vector3& point) const { SfxUtils::PlayClipAtPoint(clips, point); }

void SfxGroup::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<SfxGroup>(module, "Corvel.Brolt.SfxGroup")
        .Base<Engine::DataAsset>()
        .Field("clips", &SfxGroup::clips);
}

}  // namespace Corvel::Brolt

#include "app/app.h"

#include "engine/core/component_factory.h"
#include "utility/collections/empty_list_exception.h"

namespace Corvel::Brolt {

Engine::Ref<DB::App::AppPlatformInfo> App::FindCurrentPlatform() {
    Engine::Ref<DB::App::AppPlatformInfo> best;
    for (const Engine::Ref<DB::App::AppPlatformInfo>& platform : DB::DBList::GetItems<DB::App::AppPlatformInfo>()) {
        if (platform.get() == nullptr || !platform->Supported()) continue;
        if (best.get() == nullptr || platform->priority < best->priority) best = platform;
    }
    if (best.get() == nullptr) throw Utils::EmptyListException();
    return best;
}

Engine::Ref<BuildInfo> App::FindBuild(const DB::App::AppPlatformInfo* platformInfo) {
    for (const Engine::Ref<BuildInfo>& build : DB::DBList::GetItems<BuildInfo>()) {
        if (build.get() != nullptr && build->platformInfo.get() == platformInfo) return build;
    }
    return {};
}

void BuildInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<BuildInfo>(module, "Corvel.Brolt.BuildInfo")
        .Base<DB::DBItem>()
        .Field("platformInfo", &BuildInfo::platformInfo)
        .Field("inputMode", &BuildInfo::inputMode)
        .Field("minAspectRatio", &BuildInfo::minAspectRatio)
        .Field("maxAspectRatio", &BuildInfo::maxAspectRatio);
}

void App::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<App>(module, "Corvel.Brolt.App")
        .Base<Engine::Behaviour>()
        .Event("reloadSettings", &App::reloadSettings);
}

}  // namespace Corvel::Brolt

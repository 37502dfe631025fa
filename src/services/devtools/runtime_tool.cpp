/*
 * Supplies the part shared by the developer panels: the title and the stored visibility flag.
 * Loading and saving handle "show" first and then pass the same JSON object to the panel's own
 * hook.
 */
#include "services/devtools/runtime_tool.h"

#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel {

std::string RuntimeTool::GetHeader() const {
    if (!header.empty()) return header;
    if (info_) return info_->name();
    return {};
}

void RuntimeTool::LoadState(Json::Hash& data) {
    show = Json::JsonValuesUtils::GetBool(data, "show", show);
    // Runs after `show` is set, so the hook sees the loaded value and may override it.
    OnLoadState(data);
}

void RuntimeTool::SaveState(Json::Hash& data) {
    data.SetValue("show", Engine::Any(show));
    // The hook writes beside "show", so a panel should not use that key for something else.
    OnSaveState(data);
}

void RuntimeToolInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RuntimeToolInfo>(module, "Corvel.RuntimeToolInfo")
        .Base<DB::DBItem>()
        .Interface<DB::App::IAppPlatformable>()
        .Field("enabled", &RuntimeToolInfo::enabled)
        .Field("appPlatforms", &RuntimeToolInfo::appPlatforms);
}

void RuntimeTool::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RuntimeTool>(module, "Corvel.RuntimeTool")
        .Base<Engine::Behaviour>()
        .Field("header", &RuntimeTool::header)
        .Field("show", &RuntimeTool::show);
}

}  // namespace Corvel

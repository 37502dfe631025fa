/*
 * Registers the colour asset type with reflection, naming DataAsset as its base and exposing its
 * colour.
 */
#include "widgets/canvas_ui/color_info.h"

#include "engine/reflect/module.h"

namespace Corvel::CanvasUI {

void ColorInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ColorInfo>(module, "Corvel.CanvasUI.ColorInfo")
        .Base<Engine::DataAsset>()
        .Field("color", &ColorInfo::color);
}

}  // namespace Corvel::CanvasUI

#pragma once

#include "engine/math/color.h"
#include "engine/resources/data_asset.h"

namespace Corvel::CanvasUI {

// One colour as a data asset, referenced from screens and bindings.
class ColorInfo : public Engine::DataAsset {
public:
    Engine::Color color = Engine::Color(1, 1, 1, 1);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI

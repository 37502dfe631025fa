#pragma once

#include "engine/core/object.h"

namespace Engine {

// A material's place in the data until the rendering stand-in gives it properties: a
// named asset and nothing more.
class Material : public Object {
public:
    Material() = default;

    static void DescribeType(Reflect::Module& module);
};

}  // namespace Engine

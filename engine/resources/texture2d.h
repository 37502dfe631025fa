#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace Engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, DXT1 = 10, DXT5 = 12 };

// A picture's description until the rendering stand-in fills it: size in pixels and
// format. Holds no pixels yet.
class Texture2D : public Object {
public:
    Texture2D() = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    TextureFormat format() const { return format_; }

    static void DescribeType(Reflect::Module& module);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
};

}  // namespace Engine

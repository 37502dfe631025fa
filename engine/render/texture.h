#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/render_enums.h"

namespace Engine {

// Base of every picture a material or camera can use: a size in pixels.
class Texture : public Object {
public:
    // Tells the render world, so that a backend frees what it made for this texture.
    ~Texture() override;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // How a backend samples it: Trilinear (with mip maps) and Repeat unless set.
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode value) { filterMode_ = value; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode value) { wrapMode_ = value; }

protected:
    Texture() = default;
    Texture(int32_t width, int32_t height) : width_(width), height_(height) {}

    int32_t width_ = 0;
    int32_t height_ = 0;
    friend void RegisterRenderTypes(Reflect::Module& engine);

    FilterMode filterMode_ = FilterMode::Trilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

// A picture a camera draws into. The recording backend keeps only its size.
class RenderTexture final : public Texture {
public:
    RenderTexture() = default;
    RenderTexture(int32_t width, int32_t height, int32_t depth) : Texture(width, height), depth_(depth) {}

    // Owned by the current player until destroyed.
    static RenderTexture& Create(int32_t width, int32_t height, int32_t depth = 24);
    // A target from the current player's pool: a released one of the same size, depth and
    // samples when there is one, else a new one. Give it back with ReleaseTemporary; the
    // pool frees a target left unused for 30 frames.
    static RenderTexture& GetTemporary(int32_t width, int32_t height, int32_t depth = 0, int32_t antiAliasing = 1);
    static void ReleaseTemporary(RenderTexture& target);

    void set_width(int32_t value) { width_ = value; }
    void set_height(int32_t value) { height_ = value; }
    // Bits of the depth buffer (0, 16 or 24).
    int32_t depth() const { return depth_; }
    void set_depth(int32_t value) { depth_ = value; }
    // Samples per pixel (1 for none).
    int32_t antiAliasing() const { return antiAliasing_; }
    void set_antiAliasing(int32_t value) { antiAliasing_ = value; }

    static void DescribeType(Reflect::Module& module);

private:
    int32_t depth_ = 24;
    int32_t antiAliasing_ = 1;
};

// Six square faces, as reflections use them; the stand-in keeps the face size and format.
class Cubemap final : public Texture {
public:
    Cubemap() = default;
    Cubemap(int32_t size, TextureFormat format) : Texture(size, size), format_(format) {}

    static Cubemap& Create(int32_t size, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return format_; }

    static void DescribeType(Reflect::Module& module);

private:
    TextureFormat format_ = TextureFormat::RGBA32;
};

}  // namespace Engine

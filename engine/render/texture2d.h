#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/render/texture.h"

namespace Engine {

// A picture with its pixels in memory, row by row from the bottom row up (the engine's
// texture convention; PNG rows run top down and are flipped on the way in and out).
// Pixels are kept as 8-bit RGBA whatever the format, which only names how a real backend
// would upload them. A texture read from data with only a size gets transparent black
// pixels on first use.
class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32);

    // Owned by the current player until destroyed.
    static Texture2D& Create(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return format_; }

    Color GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, const Color& color);
    std::vector<Color32> GetPixels32() const;
    // ArgumentException when the count is not width × height.
    void SetPixels32(std::span<const Color32> pixels);
    // Copies the pixels a camera drew into `source` (the overlapping part, from the
    // bottom left) through the backend; the recording backend draws nothing, so the
    // pixels stay as they were.
    void ReadPixels(const RenderTexture& source);
    // Hands the pixels to the backend: a backend uploads the texture again when the count
    // changed since its last upload. Loading and ReadPixels count as applying.
    void Apply() { ++applyCount_; }
    int32_t applyCount() const { return applyCount_; }
    // The pixels in place, bottom row first (what a backend uploads).
    std::span<const Color32> pixelData() const {
        EnsurePixels();
        return pixels_;
    }

    // The pixels as a PNG file (8-bit RGBA).
    std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size, format (RGBA32) and pixels with a PNG file's. A file that is not a
    // readable PNG leaves the texture as it was and gives false.
    bool LoadImage(std::span<const uint8_t> data);

    static void DescribeType(Reflect::Module& module);

private:
    void EnsurePixels() const;
    size_t IndexOf(int32_t x, int32_t y) const;

    TextureFormat format_ = TextureFormat::RGBA32;
    mutable std::vector<Color32> pixels_;
    int32_t applyCount_ = 0;
};

}  // namespace Engine

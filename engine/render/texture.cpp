/*
 * Creates textures owned by the current player and keeps Texture2D's pixels in step with its size.
 * Pixel storage is made lazily: the methods that touch pixels call EnsurePixels first, because a
 * size can be set without any pixels behind it. Changes reach a backend through applyCount_, which
 * ReadPixels and LoadImage raise themselves, while pixel writes wait for Apply.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/player_context.h"
#include "engine/lang/errors.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_world.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

template <typename T, typename... A>
T& Owned(A&&... args) {
    // The reference is taken before the move, which leaves `made` null; the object itself stays at
    // the same address under its new owner.
    auto made = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *made;
    PlayerContext::Require().Own(std::move(made));
    return result;
}

}  // namespace

// Only the id is passed on, since the object is already being destroyed and a pointer kept until
// the next frame would dangle.
Texture::~Texture() { RenderWorld::NoteReleased(GetInstanceID()); }

RenderTexture& RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t antiAliasing) {
    return RenderWorld::Current().GetTemporary(width, height, depth, antiAliasing);
}

void RenderTexture::ReleaseTemporary(RenderTexture& target) { RenderWorld::Current().ReleaseTemporary(target); }

RenderTexture& RenderTexture::Create(int32_t width, int32_t height, int32_t depth) {
    return Owned<RenderTexture>(width, height, depth);
}

Cubemap& Cubemap::Create(int32_t size, TextureFormat format) { return Owned<Cubemap>(size, format); }

Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format) : Texture(width, height), format_(format) {
    if (width < 0 || height < 0) {
        throw ArgumentOutOfRangeException("width");
    }
    EnsurePixels();
}

Texture2D& Texture2D::Create(int32_t width, int32_t height, TextureFormat format) {
    return Owned<Texture2D>(width, height, format);
}

void Texture2D::EnsurePixels() const {
    // Negative sizes count as 0, and each side is widened before multiplying so that the product
    // is not computed in 32-bit int.
    const size_t count = static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0));
    if (pixels_.size() != count) {
        pixels_.assign(count, Color32());
    }
}

size_t Texture2D::IndexOf(int32_t x, int32_t y) const {
    // Out-of-range coordinates clamp, as a texture's default clamp mode reads them.
    x = std::clamp(x, 0, std::max(width_ - 1, 0));
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    // In a texture 4 wide and 2 high, (5, 1) clamps to (3, 1) and gives 1 × 4 + 3 = 7.
    y = std::clamp(y, 0, std::max(height_ - 1, 0));
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
    EnsurePixels();
    if (pixels_.empty()) {
        return Color();
    }
    return Color(pixels_[IndexOf(x, y)]);
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color) {
    EnsurePixels();
    // Writes outside are dropped here, because IndexOf would clamp them and overwrite an edge
    // pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[IndexOf(x, y)] = Color32(color);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    EnsurePixels();
    return pixels_;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    EnsurePixels();
    if (pixels.size() != pixels_.size()) {
        throw ArgumentException("The pixel count must be width × height (" + std::to_string(pixels_.size()) + ")");
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

void Texture2D::ReadPixels(const RenderTexture& source) {
    EnsurePixels();
    RenderWorld::Current().backend().ReadPixels(source, *this);
    // Raised even when the backend left the pixels unchanged.
    ++applyCount_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    EnsurePixels();
    return PngCodec::Encode(width_, height_, pixels_);
}

bool Texture2D::LoadImage(std::span<const uint8_t> data) {
    std::string error;
    std::optional<PngCodec::Image> image = PngCodec::Decode(data, error);
    // Returns before any member is touched, which is what keeps the old picture intact on failure.
    if (!image) {
        return false;
    }
    width_ = image->width;
    height_ = image->height;
    format_ = TextureFormat::RGBA32;
    // Size and pixels have to change together: if their counts disagreed, the next EnsurePixels
    // would replace the picture with default pixels.
    pixels_ = std::move(image->pixels);
    ++applyCount_;
    return true;
}

}  // namespace Engine

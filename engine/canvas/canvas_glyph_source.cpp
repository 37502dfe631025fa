#include "engine/canvas/canvas_glyph_source.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"

namespace Engine {

const Font* CanvasFontGlyphs::Find(const std::string& path) {
    if (lastFont_ != nullptr && path == lastPath_) return lastFont_;
    auto found = fonts_.find(path);
    if (found == fonts_.end()) found = fonts_.emplace(path, Resources::Load<Font>(path)).first;
    const Font* font = found->second.get();
    if (font != nullptr && font->face(false) == nullptr) font = nullptr;
    lastPath_ = path;
    lastFont_ = font;
    return font;
}

bool CanvasFontGlyphs::Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
                             CanvasGlyph& glyph) {
    glyph = CanvasGlyph();
    const Font* found = Find(font);
    if (found == nullptr || !(pixelSize > 0.0f)) return false;
    const FontFace& face = *found->face(style == CanvasFontStyle::Bold);
    // The atlas rasterises at whole sizes up to 1000; the quad scales to the size asked.
    const int32_t raster = std::clamp(static_cast<int32_t>(std::lround(pixelSize)), 1, 1000);
    if (codePoint > 0x10FFFF) codePoint = 0xFFFD;
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(face.id())) << 32) |
                         (static_cast<uint64_t>(raster) << 21) | static_cast<uint64_t>(codePoint);
    if (cachedGeneration_ != atlas_.generation()) {
        cache_.clear();  // the atlas moved glyphs: every cached place is stale
        cachedGeneration_ = atlas_.generation();
    }
    auto at = cache_.find(key);
    if (at == cache_.end()) {
        char16_t units[2];
        size_t length = 1;
        if (codePoint >= 0x10000) {
            const char32_t v = codePoint - 0x10000;
            units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            length = 2;
        } else {
            units[0] = static_cast<char16_t>(codePoint);
        }
        shaped_.clear();
        face.Shape(std::u16string_view(units, length), 0, length, shaped_);
        ++shapeCount_;
        Cached made;
        uint32_t id = 0;  // the font's missing glyph when shaping gives none
        if (!shaped_.empty()) {
            id = shaped_.front().glyph;
            made.offsetX = shaped_.front().offsetX;
            made.offsetY = shaped_.front().offsetY;
        }
        for (const ShapedGlyph& g : shaped_) made.advance += g.advance;
        if (const GlyphAtlas::Entry* entry = atlas_.Get(face, id, raster)) made.entry = *entry;
        if (cachedGeneration_ != atlas_.generation()) {
            cache_.clear();  // placing it evicted another size
            cachedGeneration_ = atlas_.generation();
        }
        at = cache_.emplace(key, made).first;
    }
    const Cached& cached = at->second;
    glyph.advance = cached.advance * pixelSize;
    const GlyphAtlas::Entry& e = cached.entry;
    if (e.page < 0) return true;  // nothing to draw (a space), or no room in the atlas
    const float k = pixelSize / static_cast<float>(raster);
    constexpr float page = static_cast<float>(GlyphAtlas::kPageSize);
    glyph.offset = Vector2(cached.offsetX * pixelSize + static_cast<float>(e.left) * k,
                           cached.offsetY * pixelSize + static_cast<float>(e.top - e.height) * k);
    glyph.size = Vector2(static_cast<float>(e.width) * k, static_cast<float>(e.height) * k);
    // Atlas places count from the page's top; texture coordinates from its bottom.
    glyph.uv = Vector4(static_cast<float>(e.x) / page, 1.0f - static_cast<float>(e.y + e.height) / page,
                       static_cast<float>(e.x + e.width) / page, 1.0f - static_cast<float>(e.y) / page);
    glyph.texture = atlas_.page(e.page);
    glyph.visible = true;
    return true;
}

float CanvasFontGlyphs::LineHeight(const std::string& font, float pixelSize) {
    const Font* found = Find(font);
    if (found == nullptr) return 0.0f;
    const FontFace& face = *found->face(false);
    return (face.ascender() - face.descender()) * pixelSize;
}

float CanvasFontGlyphs::Ascent(const std::string& font, float pixelSize) {
    const Font* found = Find(font);
    return found != nullptr ? found->face(false)->ascender() * pixelSize : 0.0f;
}

}  // namespace Engine

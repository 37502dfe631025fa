/*
 * Turns a font path, style, pixel size and code point into a placed quad on an atlas page, and
 * gives the kerning and line metrics to lay such quads out. A query resolves its font through
 * Find; kerning and glyphs then go to a cache, and only a miss shapes text or asks the atlas for a
 * raster. Shaped measures are kept in ems and scaled on the way out. Glyph entries are also bound
 * to the atlas generation, so they are dropped when it changes. The shaping buffer is shared and
 * holds its result only until the next Shape call.
 */
#include "engine/canvas/canvas_glyph_source.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"

namespace Engine {

// A one-entry memo stands before the map, since a text asks for the same path glyph after glyph. A
// font without a normal face is reported as null, so callers may use face(false) unchecked once
// they have a result.
const Font* CanvasFontGlyphs::Find(const std::string& path) {
    if (lastFont_ != nullptr && path == lastPath_) return lastFont_;
    auto found = fonts_.find(path);
    // Whatever Load returned is stored, null included, so a path that failed is not loaded a
    // second time.
    if (found == fonts_.end()) found = fonts_.emplace(path, Resources::Load<Font>(path)).first;
    const Font* font = found->second.get();
    if (font != nullptr && font->face(false) == nullptr) font = nullptr;
    lastPath_ = path;
    lastFont_ = font;
    return font;
}

namespace {

// UTF-16 units of a code point; their count.
size_t Units(char32_t code, char16_t* out) {
    // Values past the Unicode range become U+FFFD, the replacement character, so two units are
    // enough for any input.
    if (code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x10000) {
        out[0] = static_cast<char16_t>(code);
        return 1;
    }
    // A surrogate pair: for U+1F600, v is 0xF600, its upper bits give 0xD83D and its lower ten
    // bits 0xDE00.
    const char32_t v = code - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (v >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    return 2;
}

}  // namespace

float CanvasFontGlyphs::FirstAdvance(const FontFace& face, std::u16string_view units, size_t firstLength, bool& rest) {
    shaped_.clear();
    face.Shape(units, 0, units.size(), shaped_);
    ++shapeCount_;
    float advance = 0.0f;
    rest = false;
    // Clusters are compared as unit indices. For two one-unit code points firstLength is 1: glyphs
    // of cluster 0 add to the advance, and one of cluster 1 sets `rest`.
    for (const ShapedGlyph& g : shaped_) {
        if (g.cluster < firstLength) advance += g.advance;
        rest = rest || g.cluster >= firstLength;
    }
    return advance;
}

float CanvasFontGlyphs::Kerning(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t left,
                                char32_t right) {
    const Font* found = Find(font);
    // Written as a negated test so that a NaN size is turned away too.
    if (found == nullptr || !(pixelSize > 0.0f)) return 0.0f;
    const FontFace& face = *found->face(style == CanvasFontStyle::Bold);
    // The size is not part of the key, because the value is stored in ems and fits every size.
    const Pair key{face.id(), left, right};
    auto at = kerning_.find(key);
    if (at == kerning_.end()) {
        char16_t units[4];
        const size_t first = Units(left, units);
        const size_t length = first + Units(right, units + first);
        bool separate = false;
        bool unused = false;
        // Kerning is how much the left advance changes beside its neighbour: 0.55 em paired
        // against 0.60 em alone gives -0.05 em, or -1 pixel at size 20.
        const float paired = FirstAdvance(face, std::u16string_view(units, length), first, separate);
        const float alone = FirstAdvance(face, std::u16string_view(units, first), first, unused);
        // A pair shaped into one glyph (a ligature) is drawn as its two glyphs, unkerned.
        at = kerning_.emplace(key, separate ? paired - alone : 0.0f).first;
    }
    return at->second * pixelSize;
}

bool CanvasFontGlyphs::Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
                             CanvasGlyph& glyph) {
    glyph = CanvasGlyph();
    const Font* found = Find(font);
    if (found == nullptr || !(pixelSize > 0.0f)) return false;
    const FontFace& face = *found->face(style == CanvasFontStyle::Bold);
    // The atlas rasterises at whole sizes up to 1000; the quad scales to the size asked.
    const int32_t raster = std::clamp(static_cast<int32_t>(std::lround(pixelSize)), 1, 1000);
    // This has to come before the key is built: a larger value would spill into the raster bits.
    if (codePoint > 0x10FFFF) codePoint = 0xFFFD;
    // Bits 0 to 20 hold the code point, bits 21 to 31 the raster size (1000 at most) and the upper
    // half the face id, so no two glyphs share a key.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(face.id())) << 32) |
                         (static_cast<uint64_t>(raster) << 21) | static_cast<uint64_t>(codePoint);
    if (cachedGeneration_ != atlas_.generation()) {
        cache_.clear();  // the atlas moved glyphs: every cached place is stale
        cachedGeneration_ = atlas_.generation();
    }
    auto at = cache_.find(key);
    if (at == cache_.end()) {
        char16_t units[2];
        const size_t length = Units(codePoint, units);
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
        // A failed request is cached as well, with the default entry, and is not repeated until
        // the generation changes.
        if (const GlyphAtlas::Entry* entry = atlas_.Get(face, id, raster)) made.entry = *entry;
        // Get itself can raise the generation. The clear must come before the emplace, or it would
        // drop the new entry and leave `at` dangling; `made` was read after the move and is still
        // good.
        if (cachedGeneration_ != atlas_.generation()) {
            cache_.clear();  // placing it evicted another size
            cachedGeneration_ = atlas_.generation();
        }
        at = cache_.emplace(key, made).first;
    }
    const Cached& cached = at->second;
    // Set before the page test, so that a space still moves the pen.
    glyph.advance = cached.advance * pixelSize;
    const GlyphAtlas::Entry& e = cached.entry;
    if (e.page < 0) return true;  // nothing to draw (a space), or no room in the atlas
    // The raster is a whole size, so at 15.4 pixels it is 15 and the quad is enlarged by about
    // 1.027.
    const float k = pixelSize / static_cast<float>(raster);
    constexpr float page = static_cast<float>(GlyphAtlas::kPageSize);
    // Shaping offsets are in ems, bitmap measures in raster pixels, hence the two factors. The
    // lower edge is top minus height: a top of 12 and a height of 15 put it 3 below the baseline.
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

// Measured on the normal face whatever the style, so bold text keeps the same line spacing. With
// an ascender of 0.9 and a descender of -0.25 a line is 1.15 em, 23 pixels at size 20.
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

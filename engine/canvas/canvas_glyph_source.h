#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

namespace Engine {

class Texture;

enum class CanvasFontStyle { Normal = 0, Bold = 1 };

// One glyph as a text mesh places it, in pixels at the size asked for: its quad's lower
// left corner relative to the pen on the baseline, its size, the pen's advance, the texture
// it is drawn from and its place there (xMin, yMin, xMax, yMax). An invisible glyph (a
// space) only advances.
struct CanvasGlyph {
    Vector2 offset;
    Vector2 size;
    float advance = 0.0f;
    Vector4 uv;
    Texture* texture = nullptr;
    bool visible = false;
};

// Where canvas texts get their glyphs: fonts, shaping, rasterising and the atlas belong to
// the text engine behind it. The canvas UI reaches glyphs only through this seam.
class ICanvasGlyphSource {
public:
    virtual ~ICanvasGlyphSource() = default;
    // The glyph of `codePoint` in `font` at `pixelSize`; false when the font cannot be had.
    virtual bool Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
                       CanvasGlyph& glyph) = 0;
    // Pixels to add to the advance of `left` when `right` follows it in the same style.
    virtual float Kerning(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t left,
                          char32_t right) {
        (void)font, (void)style, (void)pixelSize, (void)left, (void)right;
        return 0.0f;
    }
    // Distance from one baseline to the next, and from the line's top to its baseline.
    virtual float LineHeight(const std::string& font, float pixelSize) = 0;
    virtual float Ascent(const std::string& font, float pixelSize) = 0;
    // Goes up whenever glyphs handed out before may have moved, so texts build again.
    virtual uint64_t generation() const { return 0; }
    // Hands what was rasterised since the last call to the textures (once a frame, after
    // the rebuilds and before the frame is drawn).
    virtual void Upload() {}
};

// The canvas world's glyph source, over the text engine the widget labels use: fonts are
// font assets by path (a bold style takes the font's bold face where it has one), each code
// point is shaped on its own and each pair of neighbours for its kerning (no ligatures), and
// glyphs are rasterised at whole pixel sizes into a glyph atlas of the canvas's own, drawn
// from its pages. A code point the font lacks draws as the
// font's missing glyph, as on labels. Lookups are cached (glyphs per face, pixel size and
// code point, kerning per face and pair), so a text built again from the same characters
// shapes and rasterises nothing.
class CanvasFontGlyphs final : public ICanvasGlyphSource {
public:
    bool Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
               CanvasGlyph& glyph) override;
    float Kerning(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t left,
                  char32_t right) override;
    float LineHeight(const std::string& font, float pixelSize) override;
    float Ascent(const std::string& font, float pixelSize) override;
    uint64_t generation() const override { return atlas_.generation(); }
    void Upload() override { atlas_.Upload(); }

    const GlyphAtlas& atlas() const { return atlas_; }
    // Code points shaped so far (a cached one is not shaped again).
    int64_t shapeCount() const { return shapeCount_; }

private:
    struct Cached {
        float advance = 0.0f;  // in ems
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        GlyphAtlas::Entry entry;
    };
    struct Pair {
        int32_t face = 0;
        char32_t left = 0;
        char32_t right = 0;
        bool operator==(const Pair&) const = default;
    };
    struct PairHash {
        size_t operator()(const Pair& p) const {
            return std::hash<uint64_t>()((static_cast<uint64_t>(p.left) << 32) ^ p.right) ^
                   (static_cast<size_t>(p.face) * 0x9E3779B97F4A7C15ull);
        }
    };
    // The loaded font at that path, or null when it cannot be had (asked once).
    const Font* Find(const std::string& path);
    // The advance of the first code point of `units` as shaped there, in ems; `rest` tells
    // whether the others kept glyphs of their own.
    float FirstAdvance(const FontFace& face, std::u16string_view units, size_t firstLength, bool& rest);

    std::unordered_map<std::string, Ref<Font>> fonts_;
    std::string lastPath_;
    const Font* lastFont_ = nullptr;
    std::unordered_map<uint64_t, Cached> cache_;
    std::unordered_map<Pair, float, PairHash> kerning_;  // in ems
    uint64_t cachedGeneration_ = 0;
    GlyphAtlas atlas_;
    std::vector<ShapedGlyph> shaped_;
    int64_t shapeCount_ = 0;
};

}  // namespace Engine

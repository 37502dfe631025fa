#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector4.h"

namespace Engine {

class Texture;

enum class CanvasFontStyle { Normal = 0, Bold = 1 };

// One glyph as a text mesh places it, in pixels at the size asked for: its quad's lower
// left corner relative to the pen on the baseline, its size, the pen's advance and its
// place in the atlas (xMin, yMin, xMax, yMax). An invisible glyph (a space) only advances.
struct CanvasGlyph {
    Vector2 offset;
    Vector2 size;
    float advance = 0.0f;
    Vector4 uv;
    bool visible = false;
};

// Where canvas texts get their glyphs: shaping, rasterising and the atlas belong to the
// text engine behind it. The canvas UI reaches glyphs only through this seam, so the
// widget package's text engine can stand behind it once it lands.
class ICanvasGlyphSource {
public:
    virtual ~ICanvasGlyphSource() = default;
    // The glyph of `codePoint` in `font` at `pixelSize`; false when the font has none.
    virtual bool Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
                       CanvasGlyph& glyph) = 0;
    // Distance from one baseline to the next, and from the line's top to its baseline.
    virtual float LineHeight(const std::string& font, float pixelSize) = 0;
    virtual float Ascent(const std::string& font, float pixelSize) = 0;
    // The atlas the glyphs' uvs refer to; null draws them as solid quads.
    virtual Texture* Atlas(const std::string& font) = 0;
};

// The stand-in glyph source used until a text engine is set: every visible character is
// a solid block (0.5 × the size wide, 0.7 × high, bold ones 0.6 wide) on a 0.6 advance,
// white space only advances. It gives texts their true extent and quad order, not their
// shapes.
class CanvasBlockGlyphs final : public ICanvasGlyphSource {
public:
    bool Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
               CanvasGlyph& glyph) override;
    float LineHeight(const std::string& font, float pixelSize) override;
    float Ascent(const std::string& font, float pixelSize) override;
    Texture* Atlas(const std::string& font) override;
};

}  // namespace Engine

#include "engine/canvas/canvas_glyph_source.h"

namespace Engine {

bool CanvasBlockGlyphs::Glyph(const std::string& font, CanvasFontStyle style, float pixelSize, char32_t codePoint,
                              CanvasGlyph& glyph) {
    (void)font;
    glyph = CanvasGlyph();
    glyph.advance = 0.6f * pixelSize;
    if (codePoint == U' ' || codePoint == U'\t' || codePoint == 0x3000) {
        return true;
    }
    const float width = (style == CanvasFontStyle::Bold ? 0.6f : 0.5f) * pixelSize;
    glyph.offset = Vector2(0.05f * pixelSize, 0.0f);
    glyph.size = Vector2(width, 0.7f * pixelSize);
    glyph.uv = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    glyph.visible = true;
    return true;
}

float CanvasBlockGlyphs::LineHeight(const std::string& font, float pixelSize) {
    (void)font;
    return 1.2f * pixelSize;
}

float CanvasBlockGlyphs::Ascent(const std::string& font, float pixelSize) {
    (void)font;
    return 0.9f * pixelSize;
}

Texture* CanvasBlockGlyphs::Atlas(const std::string& font) {
    (void)font;
    return nullptr;
}

}  // namespace Engine

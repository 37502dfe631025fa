/*
 * Turns a string and its style settings into textured quads, laid out and aligned inside a
 * rectangle. The setters store a changed value and mark the graphic; the work waits for BuildMesh.
 * That method runs in a fixed order over the shared chars_ and lines_ buffers: Parse fills chars_
 * with styled characters, the glyph source supplies glyphs, kerning adjusts their advances, Breaks
 * cuts them into lines, and the last loop emits quads. Glyph metrics are in pixels but the
 * rectangle and mesh are in canvas units, so scale, the inverse of the canvas's factor, converts
 * between them.
 */
#include "engine/canvas/canvas_text.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"

namespace Engine {

namespace {

// Adding 127 before the division rounds to the nearest step instead of down: 200 × 200 gives 40127
// / 255 = 157, and 255 × 255 still gives 255.
Color32 Multiply(const Color32& a, const Color32& b) {
    auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return Color32(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

}  // namespace

void CanvasText::set_text(std::string value) {
    if (text_ == value) return;
    text_ = std::move(value);
    SetVerticesDirty();
}

void CanvasText::set_font(std::string value) {
    if (font_ == value) return;
    font_ = std::move(value);
    SetAllDirty();
}

// The macro pastes name into both the setter and the member, so a property here must keep the
// set_name and name_ pair. Setting an equal value marks nothing.
#define CORVEL_CANVAS_TEXT_SETTER(name, type) \
    void CanvasText::set_##name(type value) { \
        if (name##_ == value) return;         \
        name##_ = value;                      \
        SetVerticesDirty();                   \
    }
CORVEL_CANVAS_TEXT_SETTER(fontSize, int32_t)
CORVEL_CANVAS_TEXT_SETTER(fontStyle, CanvasFontStyle)
CORVEL_CANVAS_TEXT_SETTER(alignment, CanvasTextAnchor)
CORVEL_CANVAS_TEXT_SETTER(horizontalOverflow, CanvasHorizontalWrapMode)
CORVEL_CANVAS_TEXT_SETTER(verticalOverflow, CanvasVerticalWrapMode)
CORVEL_CANVAS_TEXT_SETTER(lineSpacing, float)
CORVEL_CANVAS_TEXT_SETTER(supportRichText, bool)
#undef CORVEL_CANVAS_TEXT_SETTER

Texture* CanvasText::mainTexture() const { return texture_; }

void CanvasText::Parse(float factor) {
    // Font style, colour and factor are absent from this key because they are applied below, to
    // the characters, on every call.
    if (!parsed_ || parsedRich_ != supportRichText_ || parsedSize_ != fontSize_ || parsedText_ != text_) {
        TextMarkup::Parse(text_, supportRichText_, std::max(fontSize_, 1), shown_, runs_);
        parsedText_ = text_;
        parsedSize_ = fontSize_;
        parsedRich_ = supportRichText_;
        parsed_ = true;
    }
    chars_.clear();
    const Color32 base(color());
    const float own = static_cast<float>(std::max(fontSize_, 0));
    // A run's own size replaces fontSize, and either is multiplied by the factor: size 14 at
    // factor 2 asks for 28-pixel glyphs. A run's colour multiplies the graphic's colour instead of
    // replacing it.
    for (const TextStyleRun& run : runs_) {
        const float size = (run.size > 0 ? static_cast<float>(run.size) : own) * factor;
        const Color32 tint = run.colored ? Multiply(base, Color32(run.color)) : base;
        for (size_t at = run.start; at < run.end && at < shown_.size();) {
            char32_t code = shown_[at++];
            // A surrogate pair inside one run becomes one code point: D83D DE00 gives 10000 + (3D
            // << 10) + 200 = 1F600, all in hexadecimal. An unpaired half stays a character of its
            // own.
            if (code >= 0xD800 && code < 0xDC00 && at < run.end && shown_[at] >= 0xDC00 && shown_[at] < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (shown_[at++] - 0xDC00);
            }
            Char& c = chars_.emplace_back();
            c.code = code;
            c.size = size;
            c.color = tint;
            c.bold = run.bold || fontStyle_ == CanvasFontStyle::Bold;
            c.italic = run.italic;
        }
    }
}

// Lines at new-line characters and, when wrapping, before the word that would pass the
// width (a single word wider than the line is broken between characters).
void CanvasText::Breaks(float maxWidth, float scale) {
    // At least one line results, since the last is pushed even for empty text. Each covers [first,
    // end), without the newline or space it broke at.
    lines_.clear();
    Line line;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.0f;
    const bool wrap = horizontalOverflow_ == CanvasHorizontalWrapMode::Wrap;
    for (size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.code == U'\n') {
            line.end = i;
            lines_.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            lastSpace = SIZE_MAX;
            continue;
        }
        const float advance = c.glyph.advance * scale;
        // Without i > line.first, a glyph wider than the rectangle would push an empty line ahead
        // of itself. Spaces may run past the edge; the next other character then breaks the line.
        if (wrap && line.width + advance > maxWidth && i > line.first && c.code != U' ') {
            if (lastSpace != SIZE_MAX) {
                line.end = lastSpace;
                line.width = widthAtSpace;
                lines_.push_back(line);
                line.first = lastSpace + 1;
                line.width = 0.0f;
                // Characters taken since the space move down with their widths. With advances of
                // 10 and a maxWidth of 45, "ab cd" overflows at d: the first line closes as "ab"
                // with width 20, the next starts at c with 10, and d makes it 20.
                for (size_t j = line.first; j < i; ++j) line.width += chars_[j].glyph.advance * scale;
            } else {
                line.end = i;
                lines_.push_back(line);
                line = Line{i, i, 0.0f};
            }
            lastSpace = SIZE_MAX;
        }
        if (c.code == U' ') {
            lastSpace = i;
            widthAtSpace = line.width;
        }
        line.width += advance;
    }
    line.end = chars_.size();
    lines_.push_back(line);
}

void CanvasText::BuildMesh(CanvasMesh& mesh) {
    ICanvasGlyphSource& glyphs = CanvasWorld::Of(sceneNode().context()).glyphSource();
    const Canvas* canvas = this->canvas();
    const float factor = canvas != nullptr ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    const float pixelSize = static_cast<float>(std::max(fontSize_, 0)) * factor;
    const float scale = 1.0f / factor;  // pixels to canvas units
    Parse(factor);
    texture_ = nullptr;
    // Parse made these characters anew, so the kerning added below does not pile up from one build
    // to the next. texture_ takes the first visible glyph's page and stays null when nothing is
    // visible.
    for (Char& c : chars_) {
        if (c.code == U'\n' ||
            !glyphs.Glyph(font_, c.bold ? CanvasFontStyle::Bold : CanvasFontStyle::Normal, c.size, c.code, c.glyph)) {
            c.glyph = CanvasGlyph();
        }
        if (texture_ == nullptr && c.glyph.visible) texture_ = c.glyph.texture;
    }
    // Kerning between neighbours set alike.
    for (size_t i = 1; i < chars_.size(); ++i) {
        // This has to precede Breaks, which sums the advances into line widths.
        Char& left = chars_[i - 1];
        const Char& right = chars_[i];
        if (left.code == U'\n' || right.code == U'\n' || left.bold != right.bold || left.size != right.size) continue;
        left.glyph.advance += glyphs.Kerning(font_, left.bold ? CanvasFontStyle::Bold : CanvasFontStyle::Normal,
                                             left.size, left.code, right.code);
    }
    bool offPage = false;
    const Rect r = rectTransform().rect();
    Breaks(r.width, scale);
    const float lineHeight = glyphs.LineHeight(font_, pixelSize) * scale * lineSpacing_;
    const float ascent = glyphs.Ascent(font_, pixelSize) * scale;
    size_t lineCount = lines_.size();
    if (verticalOverflow_ == CanvasVerticalWrapMode::Truncate && lineHeight > 0.0f) {
        // A line fits when its baseline does: height 50, ascent 12 and line height 16 give 38 / 16
        // + 1 = 3.375, so 3 lines, while height 10 gives 0.875, so none.
        const auto fit = static_cast<size_t>(std::max(0.0f, (r.height - ascent) / lineHeight + 1.0f));
        lineCount = std::min(lineCount, fit);
    }
    const float blockHeight = lineCount > 0 ? ascent + lineHeight * static_cast<float>(lineCount - 1) +
                                                  (glyphs.LineHeight(font_, pixelSize) * scale - ascent)
                                            : 0.0f;
    const auto anchor = static_cast<int32_t>(alignment_);
    // The enum's numbers encode the placement: MiddleRight is 5, so row 1 and column 2.
    const int32_t row = anchor / 3;
    const int32_t column = anchor % 3;
    float top = r.yMax();
    if (row == 1) top = r.yMax() - (r.height - blockHeight) * 0.5f;
    if (row == 2) top = r.yMin() + blockHeight;
    for (size_t l = 0; l < lineCount; ++l) {
        const Line& line = lines_[l];
        float pen = r.xMin();
        if (column == 1) pen = r.xMin() + (r.width - line.width) * 0.5f;
        if (column == 2) pen = r.xMax() - line.width;
        // Pens and baselines on whole pixels (as on labels), so glyphs land on screen pixels.
        const float baseline = std::round((top - ascent - lineHeight * static_cast<float>(l)) * factor) * scale;
        for (size_t i = line.first; i < line.end; ++i) {
            const Char& c = chars_[i];
            const CanvasGlyph& g = c.glyph;
            if (g.visible && g.texture != texture_) offPage = true;
            if (g.visible && g.texture == texture_) {
                // pen itself stays unrounded, so rounding errors do not add up along the line.
                const float x0 = std::round(pen * factor) * scale + g.offset.x * scale;
                const float y0 = baseline + g.offset.y * scale;
                const float x1 = x0 + g.size.x * scale;
                const float y1 = y0 + g.size.y * scale;
                // Only the top corners shift: an italic quad 20 high leans 4 to the right.
                const float slant = c.italic ? 0.2f * (y1 - y0) : 0.0f;
                CanvasVertex v;
                v.color = c.color;
                CanvasVertex tl = v;
                tl.position = Vector3(x0 + slant, y1, 0.0f);
                tl.uv0 = Vector4(g.uv.x, g.uv.w, 0.0f, 0.0f);
                CanvasVertex tr = v;
                tr.position = Vector3(x1 + slant, y1, 0.0f);
                tr.uv0 = Vector4(g.uv.z, g.uv.w, 0.0f, 0.0f);
                CanvasVertex br = v;
                br.position = Vector3(x1, y0, 0.0f);
                br.uv0 = Vector4(g.uv.z, g.uv.y, 0.0f, 0.0f);
                CanvasVertex bl = v;
                bl.position = Vector3(x0, y0, 0.0f);
                bl.uv0 = Vector4(g.uv.x, g.uv.y, 0.0f, 0.0f);
                mesh.AddQuad(tl, tr, br, bl);
            }
            // Glyphs that were not drawn still advance the pen, so spaces take their width.
            pen += g.advance * scale;
        }
    }
    if (offPage && !warnedPages_) {
        warnedPages_ = true;
        Log::Warning(Format("The canvas text {0} has glyphs on more than one atlas page; those off its first are not "
                            "drawn",
                            name()),
                     Ref<Object>(this));
    }
}

}  // namespace Engine

#include "engine/canvas/canvas_text.h"

#include <algorithm>
#include <charconv>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"

namespace Engine {

namespace {

// One code point of UTF-8 at `at`, moving past it; a broken sequence reads as U+FFFD.
char32_t NextCodePoint(const std::string& s, size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at++]);
    if (lead < 0x80) return lead;
    int32_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    char32_t code = lead & (0x3F >> more);
    for (; more > 0; --more) {
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (static_cast<unsigned char>(s[at++]) & 0x3F);
    }
    return code;
}

bool Hex(std::string_view digits, Color32& color) {
    if (digits.size() != 6 && digits.size() != 8) return false;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    if (digits.size() == 6) value = (value << 8) | 0xFF;
    color = Color32(static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
    return true;
}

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

Texture* CanvasText::mainTexture() const { return CanvasWorld::Of(sceneNode().context()).glyphSource().Atlas(font_); }

bool CanvasText::ReadTag(size_t& at, float pixelSize) {
    const size_t close = text_.find('>', at);
    if (close == std::string::npos || close - at > 32) return false;
    const std::string_view tag(text_.data() + at + 1, close - at - 1);
    if (tag == "b") {
        ++bold_;
    } else if (tag == "/b") {
        bold_ = std::max(0, bold_ - 1);
    } else if (tag == "i") {
        ++italic_;
    } else if (tag == "/i") {
        italic_ = std::max(0, italic_ - 1);
    } else if (tag.starts_with("size=")) {
        int32_t size = 0;
        const std::string_view digits = tag.substr(5);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (error != std::errc() || end != digits.data() + digits.size() || size <= 0) return false;
        sizes_.push_back(static_cast<float>(size) * pixelSize / static_cast<float>(std::max(fontSize_, 1)));
    } else if (tag == "/size") {
        if (!sizes_.empty()) sizes_.pop_back();
    } else if (tag.starts_with("color=#")) {
        Color32 color;
        if (!Hex(tag.substr(7), color)) return false;
        colors_.push_back(color);
    } else if (tag == "/color") {
        if (!colors_.empty()) colors_.pop_back();
    } else {
        return false;
    }
    at = close + 1;
    return true;
}

void CanvasText::Parse(float pixelSize) {
    chars_.clear();
    sizes_.clear();
    colors_.clear();
    bold_ = 0;
    italic_ = 0;
    const Color32 base(color());
    size_t at = 0;
    while (at < text_.size()) {
        if (supportRichText_ && text_[at] == '<' && ReadTag(at, pixelSize)) continue;
        Char& c = chars_.emplace_back();
        c.code = NextCodePoint(text_, at);
        c.size = sizes_.empty() ? pixelSize : sizes_.back();
        c.color = colors_.empty() ? base : Multiply(base, colors_.back());
        c.bold = bold_ > 0 || fontStyle_ == CanvasFontStyle::Bold;
        c.italic = italic_ > 0;
    }
}

// Lines at new-line characters and, when wrapping, before the word that would pass the
// width (a single word wider than the line is broken between characters).
void CanvasText::Breaks(float maxWidth, float scale) {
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
        if (wrap && line.width + advance > maxWidth && i > line.first && c.code != U' ') {
            if (lastSpace != SIZE_MAX) {
                line.end = lastSpace;
                line.width = widthAtSpace;
                lines_.push_back(line);
                line.first = lastSpace + 1;
                line.width = 0.0f;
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
    Parse(pixelSize);
    for (Char& c : chars_) {
        if (c.code == U'\n' ||
            !glyphs.Glyph(font_, c.bold ? CanvasFontStyle::Bold : CanvasFontStyle::Normal, c.size, c.code, c.glyph)) {
            c.glyph = CanvasGlyph();
        }
    }
    const Rect r = rectTransform().rect();
    Breaks(r.width, scale);
    const float lineHeight = glyphs.LineHeight(font_, pixelSize) * scale * lineSpacing_;
    const float ascent = glyphs.Ascent(font_, pixelSize) * scale;
    size_t lineCount = lines_.size();
    if (verticalOverflow_ == CanvasVerticalWrapMode::Truncate && lineHeight > 0.0f) {
        const auto fit = static_cast<size_t>(std::max(0.0f, (r.height - ascent) / lineHeight + 1.0f));
        lineCount = std::min(lineCount, fit);
    }
    const float blockHeight = lineCount > 0 ? ascent + lineHeight * static_cast<float>(lineCount - 1) +
                                                  (glyphs.LineHeight(font_, pixelSize) * scale - ascent)
                                            : 0.0f;
    const auto anchor = static_cast<int32_t>(alignment_);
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
        const float baseline = top - ascent - lineHeight * static_cast<float>(l);
        for (size_t i = line.first; i < line.end; ++i) {
            const Char& c = chars_[i];
            const CanvasGlyph& g = c.glyph;
            if (g.visible) {
                const float x0 = pen + g.offset.x * scale;
                const float y0 = baseline + g.offset.y * scale;
                const float x1 = x0 + g.size.x * scale;
                const float y1 = y0 + g.size.y * scale;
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
            pen += g.advance * scale;
        }
    }
}

}  // namespace Engine

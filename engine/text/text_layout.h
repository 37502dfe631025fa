#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/text/font.h"
#include "engine/text/text_markup.h"

namespace Engine {

enum class TextAlignment : int32_t { Left, Center, Right };

// One glyph placed: x from the text block's left, baseline down from its top, in virtual
// pixels; `size` is the size it is set in.
struct LaidGlyph {
    const FontFace* face = nullptr;
    uint32_t glyph = 0;
    uint32_t cluster = 0;
    float x = 0.0f;
    float baseline = 0.0f;
    float size = 0.0f;
    float advance = 0.0f;
    int32_t line = 0;
    bool italic = false;
    bool colored = false;
    Color color = Color::white;
};

struct TextLine {
    float width = 0.0f;  // without trailing spaces
    float top = 0.0f;
    float height = 0.0f;
    int32_t firstGlyph = 0;
    int32_t glyphCount = 0;
    uint32_t end = 0;  // the UTF-16 index a caret at the line's end stands before
};

// Shapes styled runs with HarfBuzz and breaks them into lines at ICU's line-break
// opportunities (a word longer than a line breaks between characters; "\n" always breaks).
// Buffers are kept from one layout to the next.
class TextLayout {
public:
    struct Settings {
        const Font* font = nullptr;
        float fontSize = 24.0f;
        float sizeScale = 1.0f;  // applied to every run's size (shrinking)
        float width = 0.0f;      // 0: no wrapping
        float height = 0.0f;     // > 0: lines past it are dropped
        float spacingX = 0.0f;
        float spacingY = 0.0f;
        int32_t maxLines = 0;  // 0: no limit
        TextAlignment alignment = TextAlignment::Left;
    };

    void Run(std::u16string_view text, const std::vector<TextStyleRun>& runs, const Settings& settings);

    const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    Vector2 printedSize() const { return printedSize_; }
    // The caret before UTF-16 index `index` of the shown text: x from the block's left and
    // the top of its line, down from the block's top (the end of the text past its last).
    Vector2 CaretAt(int32_t index) const;
    // The UTF-16 index whose caret is nearest `point` (x from the left, y down from the top).
    int32_t IndexAt(const Vector2& point) const;
    // Whether a word had to break between characters, or lines were dropped.
    bool brokeWord() const { return brokeWord_; }
    bool dropped() const { return dropped_; }

private:
    // A shaped run's glyphs: items_ up to `end`, in one face and size.
    struct Segment {
        const FontFace* face;
        float size;
        int32_t run;
        int32_t end;
    };
    void EndLine(std::u16string_view text, int32_t first, int32_t end, const Settings& settings);

    std::vector<ShapedGlyph> items_;  // in virtual pixels, each at its run's size
    std::vector<Segment> segments_;
    std::vector<uint8_t> breakable_;
    std::vector<LaidGlyph> glyphs_;
    std::vector<TextLine> lines_;
    const std::vector<TextStyleRun>* runs_ = nullptr;
    Vector2 printedSize_;
    bool brokeWord_ = false;
    bool dropped_ = false;
};

}  // namespace Engine

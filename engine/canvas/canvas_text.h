#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/canvas_glyph_source.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/math/color32.h"
#include "engine/text/text_markup.h"

namespace Engine {

// Nine placements of a block in a rectangle, rows from the top.
enum class CanvasTextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class CanvasHorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class CanvasVerticalWrapMode { Truncate = 0, Overflow = 1 };

// Text in the node's rectangle: four vertices per visible glyph in the order top left, top
// right, bottom right, bottom left. Glyphs come from the canvas world's glyph source at
// fontSize × the root canvas's scale factor pixels, placed in canvas units, and drawn from
// the texture of its first glyph (the glyph atlas page; glyphs on another page are left
// out, with a warning). With supportRichText the widget labels' tags are read
// (TextMarkup: <b>, <i>, <size=N>, <color=#RRGGBB[AA]>); otherwise text prints as written.
class CanvasText final : public CanvasGraphic {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string value);
    const std::string& font() const { return font_; }
    void set_font(std::string value);
    int32_t fontSize() const { return fontSize_; }
    void set_fontSize(int32_t value);
    CanvasFontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(CanvasFontStyle value);
    CanvasTextAnchor alignment() const { return alignment_; }
    void set_alignment(CanvasTextAnchor value);
    CanvasHorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(CanvasHorizontalWrapMode value);
    CanvasVerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(CanvasVerticalWrapMode value);
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float value);
    bool supportRichText() const { return supportRichText_; }
    void set_supportRichText(bool value);

    Texture* mainTexture() const override;
    void BuildMesh(CanvasMesh& mesh) override;

    static void DescribeType(Reflect::Module& module);

private:
    struct Char {
        char32_t code = 0;
        float size = 0.0f;  // pixels
        Color32 color;
        bool bold = false;
        bool italic = false;
        CanvasGlyph glyph;
    };
    struct Line {
        size_t first = 0;
        size_t end = 0;
        float width = 0.0f;
    };
    // Splits the text into characters with their markup applied (the markup read again
    // only when the text, the switch or the size changed).
    void Parse(float factor);
    void Breaks(float maxWidth, float scale);

    std::string text_;
    std::string font_ = "Fonts/Default";
    int32_t fontSize_ = 14;
    CanvasFontStyle fontStyle_ = CanvasFontStyle::Normal;
    CanvasTextAnchor alignment_ = CanvasTextAnchor::UpperLeft;
    CanvasHorizontalWrapMode horizontalOverflow_ = CanvasHorizontalWrapMode::Wrap;
    CanvasVerticalWrapMode verticalOverflow_ = CanvasVerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = false;

    // Working storage kept between rebuilds.
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::u16string shown_;
    std::vector<TextStyleRun> runs_;
    std::string parsedText_;
    int32_t parsedSize_ = 0;
    bool parsedRich_ = false;
    bool parsed_ = false;
    Texture* texture_ = nullptr;
    bool warnedPages_ = false;
};

}  // namespace Engine

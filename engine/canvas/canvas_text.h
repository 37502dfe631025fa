#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/canvas_glyph_source.h"
#include "engine/canvas/canvas_graphic.h"
#include "engine/math/color32.h"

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
// fontSize × the root canvas's scale factor pixels, placed in canvas units.
// With supportRichText the tags <b>, <i>, <size=N> and <color=#RRGGBB[AA]> (with their
// closing tags) are read; otherwise, and for a tag it cannot read, text prints as written.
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
    // Splits the text into characters with their markup applied.
    void Parse(float pixelSize);
    // Reads one tag at `at` ('<'); false when it is not one.
    bool ReadTag(size_t& at, float pixelSize);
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
    std::vector<float> sizes_;
    std::vector<Color32> colors_;
    int32_t bold_ = 0;
    int32_t italic_ = 0;
};

}  // namespace Engine

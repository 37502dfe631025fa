#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_markup.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_root.h"

namespace Engine {

// A widget showing text: shaped, broken into lines and laid out in its rectangle by its
// overflow rule, its glyphs rasterised at the size they take on screen. Text shows as
// written unless `markup` is on (off by default); then its style tags are read.
class WidgetLabel : public Widget {
public:
    enum class FontStyle : int32_t { Normal, Bold };
    enum class Overflow : int32_t { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
    // Longer texts are cut, with one warning per label.
    static constexpr int32_t kMaxTextUnits = 16384;

    const std::string& text() const { return text_; }
    // Shows the text, reading its tags when `markup` is on. The same text again does nothing.
    void set_text(const std::string& value) { SetText(value, false); }
    // With `literal`, shows the whole text as written even on a markup label.
    void SetText(const std::string& value, bool literal = true);
    const Ref<Font>& font() const { return font_; }
    void set_font(const Ref<Font>& value);
    int32_t fontSize() const { return fontSize_; }
    void set_fontSize(int32_t value);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle value);
    TextAlignment alignment() const { return alignment_; }
    void set_alignment(TextAlignment value);
    Overflow overflow() const { return overflow_; }
    void set_overflow(Overflow value);
    int32_t maxLineCount() const { return maxLineCount_; }
    void set_maxLineCount(int32_t value);
    float spacingX() const { return spacingX_; }
    void set_spacingX(float value);
    float spacingY() const { return spacingY_; }
    void set_spacingY(float value);
    bool markup() const { return markup_; }
    void set_markup(bool value);

    // The size the text takes as printed, after the overflow rule, in virtual pixels; laid
    // out now when the text or a setting changed.
    Vector2 printedSize();
    // The size the text was set in (below fontSize when shrunk), the pixel size its glyphs
    // are rasterised at, and its lines.
    int32_t finalFontSize();
    int32_t rasterSize() const;
    const TextLayout& layout();

    WidgetLabel() { WatchFrames(); }

    static void DescribeType(Reflect::Module& module);

protected:
    void OnFill(WidgetGeometry& geometry, const Color& color) override;
    bool OnFillInPlace(Vertex2D* vertices, size_t count, const Texture* texture, const Color& color,
                       const Matrix4x4& toPanel) override;
    void OnPrepare() override;

private:
    void Changed();
    void TextWritten();
    void WarnCut();
    void EnsureLayout();
    // What a fill starts with: the layout, the atlas state and raster size it is built at;
    // returns the virtual pixels of a raster pixel at the label's own size.
    float BeginFill(GlyphAtlas& atlas);
    int32_t RasterSizeFor(const WidgetRoot* root) const;
    // The nearest root at or above the node, looked up again once a root woke or a
    // widget's node moved (labels ask every frame).
    const WidgetRoot* NearestRoot();

    std::string text_;
    Ref<Font> font_;
    int32_t fontSize_ = 24;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAlignment alignment_ = TextAlignment::Left;
    Overflow overflow_ = Overflow::ShrinkContent;
    int32_t maxLineCount_ = 0;
    float spacingX_ = 0.0f;
    float spacingY_ = 0.0f;
    bool markup_ = false;

    bool literal_ = false;
    bool dirty_ = true;
    bool warnedLength_ = false;
    int32_t finalFontSize_ = 24;
    int32_t builtRaster_ = 0;
    int32_t preparedRaster_ = 0;  // this frame's, from OnPrepare
    Ref<WidgetRoot> root_;
    bool hadRoot_ = false;
    uint64_t rootVersion_ = 0;
    uint64_t builtGeneration_ = 0;
    std::u16string shown_;
    std::vector<TextStyleRun> runs_;
    TextLayout layout_;
    struct Placed {
        GlyphAtlas::Entry entry;
        int32_t glyph;
        int32_t pixelSize;
    };
    std::vector<Placed> placed_;
};

}  // namespace Engine

#include "engine/widgets/widget_label.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

namespace {

constexpr const char* kDefaultFont = "Fonts/Default";
// The slant of italics, since no italic font ships: x moves by this much per unit of height.
constexpr float kItalicShear = 0.2f;

// `value` on the nearest whole multiple of `step` (halves away from zero), as
// std::round(value / step) * step; inline, since every glyph takes two of them.
inline float SnapToRaster(float value, float step) {
    const float scaled = step == 1.0f ? value : value / step;
    float whole = scaled;
    // Floats from 2^23 on are whole already (and NaN passes through).
    if (std::fabs(scaled) < 8388608.0f) {
        whole = static_cast<float>(static_cast<int32_t>(scaled));  // towards zero
        const float rest = scaled - whole;                         // exact
        if (rest >= 0.5f) whole += 1.0f;
        if (rest <= -0.5f) whole -= 1.0f;
        whole = std::copysign(whole, scaled);
    }
    return step == 1.0f ? whole : whole * step;
}

// SnapToRaster of the last value and step asked, kept: the glyphs of a line share their
// baseline. Kept by bit pattern, so every value gives exactly what SnapToRaster gives.
class SnapMemo {
public:
    float Snap(float value, float step) {
        const auto v = std::bit_cast<uint32_t>(value);
        const auto s = std::bit_cast<uint32_t>(step);
        if (!known_ || v != value_ || s != step_) {
            known_ = true;
            value_ = v;
            step_ = s;
            snapped_ = SnapToRaster(value, step);
        }
        return snapped_;
    }

private:
    bool known_ = false;
    uint32_t value_ = 0;
    uint32_t step_ = 0;
    float snapped_ = 0.0f;
};

}  // namespace

void WidgetLabel::SetText(const std::string& value, bool literal) {
    if (value == text_ && literal == literal_) return;
    if (Text::Length16(value) > kMaxTextUnits) {
        std::string cut = Text::Truncate16(value, kMaxTextUnits);
        if (cut == text_ && literal == literal_) return;
        text_ = std::move(cut);
        WarnCut();
    } else {
        text_ = value;
    }
    literal_ = literal;
    Changed();
}

void WidgetLabel::TextWritten() {
    // Data and bindings write the field directly: the same limit holds.
    if (Text::Length16(text_) > kMaxTextUnits) {
        text_ = Text::Truncate16(text_, kMaxTextUnits);
        WarnCut();
    }
    literal_ = false;
    Changed();
}

void WidgetLabel::WarnCut() {
    if (warnedLength_) return;
    warnedLength_ = true;
    Log::Warning(Format("The label {0}'s text is cut at {1} characters", name(), kMaxTextUnits), Ref<Object>(this));
}

void WidgetLabel::set_font(const Ref<Font>& value) {
    font_ = value;
    Changed();
}
void WidgetLabel::set_fontSize(int32_t value) {
    if (value == fontSize_) return;
    fontSize_ = std::max(1, value);
    Changed();
}
void WidgetLabel::set_fontStyle(FontStyle value) {
    fontStyle_ = value;
    Changed();
}
void WidgetLabel::set_alignment(TextAlignment value) {
    alignment_ = value;
    Changed();
}
void WidgetLabel::set_overflow(Overflow value) {
    overflow_ = value;
    Changed();
}
void WidgetLabel::set_maxLineCount(int32_t value) {
    maxLineCount_ = std::max(0, value);
    Changed();
}
void WidgetLabel::set_spacingX(float value) {
    spacingX_ = value;
    Changed();
}
void WidgetLabel::set_spacingY(float value) {
    spacingY_ = value;
    Changed();
}
void WidgetLabel::set_markup(bool value) {
    if (value == markup_) return;
    markup_ = value;
    Changed();
}

void WidgetLabel::Changed() {
    dirty_ = true;
    MarkAsChanged();
}

Vector2 WidgetLabel::printedSize() {
    EnsureLayout();
    return layout_.printedSize();
}

int32_t WidgetLabel::finalFontSize() {
    EnsureLayout();
    return finalFontSize_;
}

const TextLayout& WidgetLabel::layout() {
    EnsureLayout();
    return layout_;
}

int32_t WidgetLabel::rasterSize() const { return RasterSizeFor(sceneNode().GetComponentInParent<WidgetRoot>(true)); }

const WidgetRoot* WidgetLabel::NearestRoot() {
    const uint64_t version = WidgetWorld::Current().rootVersion();
    // A destroyed root leaves its handle empty.
    if (rootVersion_ != version || (hadRoot_ && !root_)) {
        root_ = sceneNode().GetComponentInParent<WidgetRoot>(true);
        hadRoot_ = static_cast<bool>(root_);
        rootVersion_ = version;
    }
    return root_.get();
}

int32_t WidgetLabel::RasterSizeFor(const WidgetRoot* root) const {
    const float adjustment = root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
    return std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(finalFontSize_) / adjustment)));
}

void WidgetLabel::EnsureLayout() {
    if (!dirty_) return;
    dirty_ = false;
    if (!font_) font_ = Resources::Load<Font>(kDefaultFont);
    TextMarkup::Parse(text_, markup_ && !literal_, fontSize_, shown_, runs_);
    if (fontStyle_ == FontStyle::Bold) {
        for (TextStyleRun& run : runs_) run.bold = true;
    }
    TextLayout::Settings settings;
    settings.font = font_.get();
    settings.fontSize = static_cast<float>(fontSize_);
    settings.spacingX = spacingX_;
    settings.spacingY = spacingY_;
    settings.maxLines = maxLineCount_;
    settings.alignment = alignment_;
    finalFontSize_ = fontSize_;
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    switch (overflow_) {
        case Overflow::ResizeFreely:
            layout_.Run(shown_, runs_, settings);
            break;
        case Overflow::ResizeHeight:
            settings.width = w;
            layout_.Run(shown_, runs_, settings);
            break;
        case Overflow::ClampContent:
            settings.width = w;
            settings.height = h;
            layout_.Run(shown_, runs_, settings);
            break;
        case Overflow::ShrinkContent:
            // Whole pixels down until the text fits the box without breaking a word.
            settings.width = w;
            for (int32_t size = fontSize_; size >= 1; --size) {
                settings.sizeScale = static_cast<float>(size) / static_cast<float>(fontSize_);
                layout_.Run(shown_, runs_, settings);
                finalFontSize_ = size;
                if (layout_.printedSize().y <= h + 0.001f && !layout_.brokeWord()) break;
            }
            break;
    }
    const Vector2 printed = layout_.printedSize();
    if (overflow_ == Overflow::ResizeFreely) {
        set_width(static_cast<int32_t>(std::ceil(printed.x)));
        set_height(static_cast<int32_t>(std::ceil(printed.y)));
    } else if (overflow_ == Overflow::ResizeHeight) {
        set_height(static_cast<int32_t>(std::ceil(printed.y)));
    }
}

void WidgetLabel::OnPrepare() {
    EnsureLayout();
    preparedRaster_ = RasterSizeFor(NearestRoot());
    if (builtRaster_ != preparedRaster_ || builtGeneration_ != WidgetWorld::Current().glyphs().generation()) {
        MarkAsChanged();
    }
}

namespace {

// One glyph's quad at its atlas entry, `k` virtual pixels to a raster pixel: its corners'
// coordinates, uvs and colour.
struct GlyphCorners {
    float x0, x1, shearTop, shearBottom, top, bottom;
    float u0, u1, v0, v1;
    Color32 color;
    bool upright;  // no shear: both shears are 0

    GlyphCorners(const LaidGlyph& g, const GlyphAtlas::Entry& e, float k, const Vector2& low, const Vector2& high,
                 const Color& tint, const Color32& plain, SnapMemo& baselines) {
        constexpr float page = static_cast<float>(GlyphAtlas::kPageSize);
        // Pen and baseline on whole raster pixels, so glyphs land on screen pixels.
        const float baseline = baselines.Snap(high.y - g.baseline, k);
        const float pen = SnapToRaster(low.x + g.x, k);
        x0 = pen + static_cast<float>(e.left) * k;
        x1 = x0 + static_cast<float>(e.width) * k;
        top = baseline + static_cast<float>(e.top) * k;
        bottom = top - static_cast<float>(e.height) * k;
        shearTop = g.italic ? (top - baseline) * kItalicShear : 0.0f;
        shearBottom = g.italic ? (bottom - baseline) * kItalicShear : 0.0f;
        u0 = static_cast<float>(e.x) / page;
        u1 = static_cast<float>(e.x + e.width) / page;
        v0 = 1.0f - static_cast<float>(e.y) / page;
        v1 = 1.0f - static_cast<float>(e.y + e.height) / page;
        color = g.colored ? Color32(tint * g.color) : plain;
        upright = !g.italic;
    }
};

// The quad's corners go top-left, top-right, bottom-right, bottom-left (the canvas text's
// gradients rely on it).
inline void WriteGlyphQuad(const LaidGlyph& g, const GlyphAtlas::Entry& e, float k, const Vector2& low,
                           const Vector2& high, const Color& color, const Color32& plain, Vertex2D* quad) {
    SnapMemo baselines;
    const GlyphCorners q(g, e, k, low, high, color, plain, baselines);
    quad[0] = {Vector3(q.x0 + q.shearTop, q.top, 0), Vector2(q.u0, q.v0), q.color};
    quad[1] = {Vector3(q.x1 + q.shearTop, q.top, 0), Vector2(q.u1, q.v0), q.color};
    quad[2] = {Vector3(q.x1 + q.shearBottom, q.bottom, 0), Vector2(q.u1, q.v1), q.color};
    quad[3] = {Vector3(q.x0 + q.shearBottom, q.bottom, 0), Vector2(q.u0, q.v1), q.color};
}

// The same quad placed by `m` with the panel's sums (Matrix4x4::MultiplyPoint3x4 of each
// corner at z 0), the products that corners on one edge share worked out once.
class PlacedQuads {
public:
    explicit PlacedQuads(const Matrix4x4& m)
        : m_(m),
          z_{m.m02 * 0.0f, m.m12 * 0.0f, m.m22 * 0.0f},
          // A label straight under its panel, or under unrotated, unscaled nodes: the products
          // by 1 and 0 give the coordinates themselves, so one add per coordinate gives the
          // same values (zeros aside, whose sign no drawing sees).
          shifted_(m.m00 == 1.0f && m.m11 == 1.0f && m.m22 == 1.0f && m.m01 == 0.0f && m.m02 == 0.0f && m.m10 == 0.0f &&
                   m.m12 == 0.0f && m.m20 == 0.0f && m.m21 == 0.0f) {}

    void Write(const GlyphCorners& q, Vertex2D* quad) const {
        if (shifted_ && std::isfinite(q.x0 + q.x1 + q.top + q.bottom)) {
            // Products by 0 of finite coordinates vanish; infinite ones take the general sums.
            const float left = q.x0 + q.shearTop + m_.m03;
            const float right = q.x1 + q.shearTop + m_.m03;
            const float top = q.top + m_.m13;
            const float bottom = q.bottom + m_.m13;
            const float z = m_.m23;
            quad[0] = {Vector3(left, top, z), Vector2(q.u0, q.v0), q.color};
            quad[1] = {Vector3(right, top, z), Vector2(q.u1, q.v0), q.color};
            quad[2] = {Vector3(q.upright ? right : q.x1 + q.shearBottom + m_.m03, bottom, z), Vector2(q.u1, q.v1),
                       q.color};
            quad[3] = {Vector3(q.upright ? left : q.x0 + q.shearBottom + m_.m03, bottom, z), Vector2(q.u0, q.v1),
                       q.color};
            return;
        }
        const Products top = Row(q.top);
        const Products bottom = Row(q.bottom);
        const Products topLeft = Column(q.x0 + q.shearTop);
        const Products topRight = Column(q.x1 + q.shearTop);
        if (q.upright) {
            // Upright: the bottom corners stand on the top ones' columns.
            quad[0] = {Corner(topLeft, top), Vector2(q.u0, q.v0), q.color};
            quad[1] = {Corner(topRight, top), Vector2(q.u1, q.v0), q.color};
            quad[2] = {Corner(topRight, bottom), Vector2(q.u1, q.v1), q.color};
            quad[3] = {Corner(topLeft, bottom), Vector2(q.u0, q.v1), q.color};
            return;
        }
        quad[0] = {Corner(topLeft, top), Vector2(q.u0, q.v0), q.color};
        quad[1] = {Corner(topRight, top), Vector2(q.u1, q.v0), q.color};
        quad[2] = {Corner(Column(q.x1 + q.shearBottom), bottom), Vector2(q.u1, q.v1), q.color};
        quad[3] = {Corner(Column(q.x0 + q.shearBottom), bottom), Vector2(q.u0, q.v1), q.color};
    }

private:
    struct Products {
        float x, y, z;
    };
    Products Column(float x) const { return {m_.m00 * x, m_.m10 * x, m_.m20 * x}; }
    Products Row(float y) const { return {m_.m01 * y, m_.m11 * y, m_.m21 * y}; }
    Vector3 Corner(const Products& column, const Products& row) const {
        return {column.x + row.x + z_.x + m_.m03, column.y + row.y + z_.y + m_.m13, column.z + row.z + z_.z + m_.m23};
    }

    const Matrix4x4& m_;
    Products z_;
    bool shifted_;
};

// Runs share one size, so a glyph's raster size and its scale are worked out once per
// change of size.
class RasterScale {
public:
    explicit RasterScale(float adjustment) : adjustment_(adjustment) {}
    void Of(const LaidGlyph& g) {
        if (g.size != lastSize_) {
            lastSize_ = g.size;
            pixels = std::max(1, static_cast<int32_t>(std::lround(g.size / adjustment_)));
            k = g.size / static_cast<float>(pixels);
        }
    }
    void Reset() { lastSize_ = -1.0f; }

    int32_t pixels = 1;
    float k = 1.0f;

private:
    float adjustment_;
    float lastSize_ = -1.0f;
};

inline void WriteGlyphIndices(uint16_t first, uint16_t* out) {
    constexpr uint16_t kCorners[6] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 6; ++i) out[i] = static_cast<uint16_t>(first + kCorners[i]);
}

}  // namespace

float WidgetLabel::BeginFill(GlyphAtlas& atlas) {
    EnsureLayout();
    builtGeneration_ = atlas.generation();
    builtRaster_ = preparedRaster_ > 0 ? preparedRaster_ : rasterSize();
    return static_cast<float>(finalFontSize_) / static_cast<float>(builtRaster_);
}

bool WidgetLabel::OnFillInPlace(Vertex2D* vertices, size_t count, const Texture* texture, const Color& color,
                                const Matrix4x4& toPanel) {
    GlyphAtlas& atlas = WidgetWorld::Current().glyphs();
    RasterScale scale(BeginFill(atlas));
    Vector2 low, high;
    Rectangle(low, high);
    const Color32 plain(color);
    // Every drawn glyph gives four vertices and six indices counting on from the last: the
    // same number of quads on the same page gives the same indices.
    const PlacedQuads placed(toPanel);
    SnapMemo baselines;
    Vertex2D* out = vertices;
    Vertex2D* const end = vertices + count;
    int32_t page = -1;  // the page found to hold `texture`
    for (const LaidGlyph& g : layout_.glyphs()) {
        scale.Of(g);
        const GlyphAtlas::Entry* entry = atlas.Get(*g.face, g.glyph, scale.pixels);
        if (entry == nullptr || entry->page < 0) continue;
        if (end - out < 4) return false;
        if (entry->page != page) {
            if (atlas.page(entry->page) != texture) return false;
            page = entry->page;
        }
        placed.Write(GlyphCorners(g, *entry, scale.k, low, high, color, plain, baselines), out);
        out += 4;
    }
    return out == end;
}

void WidgetLabel::OnFill(WidgetGeometry& geometry, const Color& color) {
    GlyphAtlas& atlas = WidgetWorld::Current().glyphs();
    RasterScale scale(BeginFill(atlas));
    const std::vector<LaidGlyph>& glyphs = layout_.glyphs();
    Vector2 low, high;
    Rectangle(low, high);
    // Rounded once: only a glyph with a colour of its own needs its own conversion.
    const Color32 plain(color);

    if (atlas.pageCount() <= 1) {
        // One atlas page, one part: each glyph goes from its entry straight to its quad, in
        // arrays sized once for every glyph and cut to the glyphs drawn.
        const auto firstVertex = static_cast<int32_t>(geometry.vertices.size());
        const auto firstIndex = static_cast<int32_t>(geometry.indices.size());
        geometry.vertices.resize(geometry.vertices.size() + 4 * glyphs.size());
        geometry.indices.resize(geometry.indices.size() + 6 * glyphs.size());
        Vertex2D* quad = geometry.vertices.data() + firstVertex;
        uint16_t* out = geometry.indices.data() + firstIndex;
        auto first = static_cast<uint16_t>(firstVertex);
        bool onePage = true;
        for (const LaidGlyph& g : glyphs) {
            scale.Of(g);
            const GlyphAtlas::Entry* entry = atlas.Get(*g.face, g.glyph, scale.pixels);
            if (entry == nullptr || entry->page < 0) continue;
            if (entry->page != 0) {
                // This text opened a second page: built again below, part by part.
                onePage = false;
                break;
            }
            WriteGlyphQuad(g, *entry, scale.k, low, high, color, plain, quad);
            quad += 4;
            WriteGlyphIndices(first, out);
            out += 6;
            first = static_cast<uint16_t>(first + 4);
        }
        geometry.vertices.resize(static_cast<size_t>(quad - geometry.vertices.data()));
        geometry.indices.resize(static_cast<size_t>(out - geometry.indices.data()));
        if (onePage) {
            if (static_cast<int32_t>(geometry.vertices.size()) == firstVertex) return;
            WidgetGeometry::Part part;
            part.texture = atlas.page(0);
            part.firstVertex = firstVertex;
            part.firstIndex = firstIndex;
            part.vertexCount = static_cast<int32_t>(geometry.vertices.size()) - firstVertex;
            part.indexCount = static_cast<int32_t>(geometry.indices.size()) - firstIndex;
            geometry.parts.push_back(part);
            return;
        }
        geometry.vertices.resize(static_cast<size_t>(firstVertex));
        geometry.indices.resize(static_cast<size_t>(firstIndex));
        scale.Reset();
    }

    placed_.clear();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const LaidGlyph& g = glyphs[i];
        scale.Of(g);
        const GlyphAtlas::Entry* entry = atlas.Get(*g.face, g.glyph, scale.pixels);
        if (entry == nullptr || entry->page < 0) continue;
        placed_.push_back({*entry, static_cast<int32_t>(i), scale.pixels});
    }
    const int32_t pages = atlas.pageCount();
    // One part per atlas page.
    for (int32_t p = 0; p < pages; ++p) {
        size_t onPage = 0;
        for (const Placed& placed : placed_) onPage += placed.entry.page == p ? 1 : 0;
        if (onPage == 0) continue;
        WidgetGeometry::Part part;
        part.texture = atlas.page(p);
        part.firstVertex = static_cast<int32_t>(geometry.vertices.size());
        part.firstIndex = static_cast<int32_t>(geometry.indices.size());
        // Sized once and written in place.
        geometry.vertices.resize(geometry.vertices.size() + 4 * onPage);
        geometry.indices.resize(geometry.indices.size() + 6 * onPage);
        Vertex2D* quad = geometry.vertices.data() + part.firstVertex;
        uint16_t* out = geometry.indices.data() + part.firstIndex;
        auto first = static_cast<uint16_t>(part.firstVertex);
        for (const Placed& placed : placed_) {
            if (placed.entry.page != p) continue;
            const LaidGlyph& g = glyphs[static_cast<size_t>(placed.glyph)];
            WriteGlyphQuad(g, placed.entry, g.size / static_cast<float>(placed.pixelSize), low, high, color, plain,
                           quad);
            quad += 4;
            WriteGlyphIndices(first, out);
            out += 6;
            first = static_cast<uint16_t>(first + 4);
        }
        part.vertexCount = static_cast<int32_t>(geometry.vertices.size()) - part.firstVertex;
        part.indexCount = static_cast<int32_t>(geometry.indices.size()) - part.firstIndex;
        geometry.parts.push_back(part);
    }
}

}  // namespace Engine

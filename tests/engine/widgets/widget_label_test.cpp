#include "engine/widgets/widget_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/lang/allocation_count.h"
#include "engine/lang/any.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/type.h"
#include "engine/resources/resources.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_markup.h"
#include "engine/widgets/widget_world.h"
#include "widget_fixture.h"

namespace {

using Engine::Vector2;
using Engine::WidgetLabel;

class WidgetLabelTest : public WidgetTests::WidgetFixture {
protected:
    WidgetLabel& AddLabel(const std::string& text, int32_t width = 100, int32_t height = 30) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Label");
        node.transform().SetParent(&panel->transform(), false);
        auto& label = node.AddComponent<WidgetLabel>();
        label.set_width(width);
        label.set_height(height);
        label.set_text(text);
        return label;
    }
    // Glyph quads drawn in the last frame.
    size_t Quads() { return List().vertices.size() / 4; }
};

TEST_F(WidgetLabelTest, OverflowRulesDecideThePrintedSize) {
    struct Case {
        const char* what;
        WidgetLabel::Overflow overflow;
        int32_t maxLines;
    };
    const Case cases[] = {
        {"shrink", WidgetLabel::Overflow::ShrinkContent, 0},
        {"clamp", WidgetLabel::Overflow::ClampContent, 0},
        {"clamp to one line", WidgetLabel::Overflow::ClampContent, 1},
        {"resize freely", WidgetLabel::Overflow::ResizeFreely, 0},
        {"resize height", WidgetLabel::Overflow::ResizeHeight, 0},
    };
    const std::string text = "aaa bbb ccc ddd eee";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetLabel& label = AddLabel(text, 100, 60);
        label.set_overflow(c.overflow);
        label.set_maxLineCount(c.maxLines);
        const Vector2 printed = label.printedSize();
        const auto lines = label.layout().lines().size();
        const float lineHeight = label.layout().lines().front().height;
        switch (c.overflow) {
            case WidgetLabel::Overflow::ShrinkContent:
                EXPECT_LT(label.finalFontSize(), 24);
                EXPECT_LE(printed.y, 60.0f);
                EXPECT_LE(printed.x, 100.0f);
                // One pixel larger would not fit.
                break;
            case WidgetLabel::Overflow::ClampContent:
                EXPECT_EQ(label.finalFontSize(), 24);
                EXPECT_EQ(lines, c.maxLines == 1 ? 1u : static_cast<size_t>(60.0f / lineHeight));
                EXPECT_FLOAT_EQ(printed.y, lineHeight * static_cast<float>(lines));
                break;
            case WidgetLabel::Overflow::ResizeFreely:
                EXPECT_EQ(lines, 1u);
                EXPECT_GT(printed.x, 100.0f);
                EXPECT_EQ(label.width(), static_cast<int32_t>(std::ceil(printed.x)));
                EXPECT_EQ(label.height(), static_cast<int32_t>(std::ceil(printed.y)));
                break;
            case WidgetLabel::Overflow::ResizeHeight:
                EXPECT_GE(lines, 3u);
                EXPECT_EQ(label.width(), 100);
                EXPECT_EQ(label.height(), static_cast<int32_t>(std::ceil(printed.y)));
                break;
        }
        if (c.maxLines == 1) {
            // Only the first line's letters are drawn.
            size_t letters = 0;
            for (const Engine::LaidGlyph& g : label.layout().glyphs()) letters += text[g.cluster] != ' ' ? 1 : 0;
            EXPECT_LT(letters, 15u);
            player->Step();
            EXPECT_EQ(Quads(), letters);
        }
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&label.sceneNode()));
    }
}

TEST_F(WidgetLabelTest, ShrinkingStopsAtTheFirstSizeThatFits) {
    WidgetLabel& label = AddLabel("aaa bbb ccc ddd eee", 100, 60);
    const int32_t size = label.finalFontSize();
    WidgetLabel& larger = AddLabel("aaa bbb ccc ddd eee", 100, 60);
    larger.set_overflow(WidgetLabel::Overflow::ResizeHeight);
    larger.set_fontSize(size + 1);
    EXPECT_GT(larger.printedSize().y, 60.0f);
}

TEST_F(WidgetLabelTest, PrintedSizeIsValidRightAfterTheTextIsSet) {
    WidgetLabel& label = AddLabel("Corvel");
    label.set_overflow(WidgetLabel::Overflow::ResizeFreely);
    label.set_text("Corvel Corvel");
    const Vector2 before = label.printedSize();
    EXPECT_GT(before.x, 0.0f);
    player->Step();
    EXPECT_EQ(label.printedSize(), before);
    EXPECT_GT(Quads(), 10u);
}

TEST_F(WidgetLabelTest, MarkupIsReadOnlyWhenSwitchedOn) {
    WidgetLabel& label = AddLabel("<b>x</b>", 300, 40);
    label.set_overflow(WidgetLabel::Overflow::ClampContent);
    player->Step();
    EXPECT_EQ(Quads(), 8u);  // off by default: as written

    label.set_markup(true);
    player->Step();
    EXPECT_EQ(Quads(), 1u);
    EXPECT_EQ(label.layout().glyphs()[0].face, label.font()->face(true));

    label.set_text("<color=#FF0000>r</color>");
    player->Step();
    ASSERT_EQ(Quads(), 1u);
    EXPECT_EQ(List().vertices[0].color, Engine::Color32(255, 0, 0, 255));

    label.SetText("<b>x</b>", true);  // literal, even on a markup label
    player->Step();
    EXPECT_EQ(Quads(), 8u);
    label.set_text(Engine::TextMarkup::Escape("<b>"));
    player->Step();
    EXPECT_EQ(Quads(), 3u);
}

TEST_F(WidgetLabelTest, EachGlyphsCornersGoTopLeftTopRightBottomRightBottomLeft) {
    AddLabel("Corvel AV", 300, 40);
    player->Step();
    const auto& v = List().vertices;
    ASSERT_EQ(v.size() % 4, 0u);
    ASSERT_GE(v.size(), 32u);
    for (size_t q = 0; q < v.size(); q += 4) {
        SCOPED_TRACE(q / 4);
        EXPECT_EQ(v[q].position.y, v[q + 1].position.y);      // top edge
        EXPECT_EQ(v[q + 2].position.y, v[q + 3].position.y);  // bottom edge
        EXPECT_GT(v[q].position.y, v[q + 3].position.y);      // top above bottom
        EXPECT_LT(v[q].position.x, v[q + 1].position.x);      // left of right
        EXPECT_EQ(v[q + 1].position.x, v[q + 2].position.x);  // right edge
        EXPECT_EQ(v[q].position.x, v[q + 3].position.x);      // left edge
    }
}

// A text changed to another of the same shape is written over its place in the panel's
// arrays, between two other labels: the frame must draw what a panel put together afresh
// draws, however the new text's glyphs differ.
TEST_F(WidgetLabelTest, ATextOfTheSameShapeRewrittenInPlaceDrawsAsAFreshPanel) {
    AddLabel("00:00");
    WidgetLabel& changing = AddLabel("12:34");
    WidgetLabel& after = AddLabel("56:78");
    changing.transform().set_localPosition(Engine::Vector3(0, -40, 0));
    after.transform().set_localPosition(Engine::Vector3(0, -80, 0));
    player->Step();
    const auto vertices = [this] {
        std::vector<std::tuple<float, float, float, float, uint8_t>> out;
        for (const Engine::Vertex2D& v : List().vertices) {
            out.emplace_back(v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.a);
        }
        return out;
    };
    int32_t depth = 0;
    for (const char* text : {"90:12", "11:11", "12:34"}) {
        SCOPED_TRACE(text);
        changing.set_text(text);
        player->Step();
        const auto inPlace = vertices();
        const std::vector<uint16_t> indices = List().indices;
        const size_t batches = List().batches.size();
        // The same order with another depth: the panel puts its arrays together again.
        after.set_depth(++depth);
        player->Step();
        EXPECT_EQ(inPlace, vertices());
        EXPECT_EQ(indices, List().indices);
        EXPECT_EQ(batches, List().batches.size());
    }
}

// Labels written straight over their place in the panel's arrays, through what else may
// happen around them: each frame must draw what building every label afresh draws.
TEST_F(WidgetLabelTest, ALabelWrittenOverItsPlaceDrawsWhatAFreshBuildDraws) {
    WidgetLabel& before = AddLabel("00:00");
    WidgetLabel& changing = AddLabel("12:34");
    WidgetLabel& after = AddLabel("56:78");
    changing.transform().set_localPosition(Engine::Vector3(0, -40, 0));
    after.transform().set_localPosition(Engine::Vector3(0, -80, 0));
    WidgetLabel* const labels[] = {&before, &changing, &after};
    player->Step();
    struct Drawn {
        std::vector<std::tuple<float, float, float, float, uint32_t>> vertices;
        std::vector<uint16_t> indices;
        size_t batches = 0;
        bool operator==(const Drawn&) const = default;
    };
    const auto drawn = [this] {
        Drawn out;
        for (const Engine::Vertex2D& v : List().vertices) {
            const uint32_t color = static_cast<uint32_t>(v.color.r) << 24 | static_cast<uint32_t>(v.color.g) << 16 |
                                   static_cast<uint32_t>(v.color.b) << 8 | v.color.a;
            out.vertices.emplace_back(v.position.x, v.position.y, v.uv.x, v.uv.y, color);
        }
        out.indices = List().indices;
        out.batches = List().batches.size();
        return out;
    };
    // Every label built again by its fill: each leaves its panel and joins it again, in order.
    const auto fresh = [&] {
        for (WidgetLabel* label : labels) label->set_enabled(false);
        player->Step();
        for (WidgetLabel* label : labels) label->set_enabled(true);
        player->Step();
        return drawn();
    };
    struct Case {
        const char* what;
        std::vector<std::function<void()>> frames;
    };
    const Case cases[] = {
        {"the same shape", {[&] { changing.set_text("90:12"); }}},
        {"then a later label changes shape in the same frame",
         {[&] { changing.set_text("11:11"); },
          [&] {
              changing.set_text("12:12");
              after.set_text("5:6");
          }}},
        {"moved as its text changes", {[&] {
             changing.set_text("34:56");
             changing.transform().set_localPosition(Engine::Vector3(7, -47, 0));
         }}},
        {"then moved alone",
         {[&] { changing.set_text("78:90"); },
          [&] { changing.transform().set_localPosition(Engine::Vector3(-9, -33, 0)); }}},
        {"then recoloured", {[&] { changing.set_text("21:43"); }, [&] { changing.set_color(Engine::Color::red); }}},
        {"then its panel fades", {[&] { changing.set_text("65:87"); }, [&] { panel->set_alpha(0.5f); }}},
        // (the label after it joins again too, so the three keep their order)
        {"then it leaves and joins again",
         {[&] { changing.set_text("10:01"); }, [&] { changing.set_enabled(false); },
          [&] {
              changing.set_enabled(true);
              after.set_enabled(false);
          },
          [&] { after.set_enabled(true); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& frame : c.frames) {
            frame();
            player->Step();
        }
        const Drawn inPlace = drawn();
        EXPECT_GE(inPlace.vertices.size(), 48u);
        EXPECT_EQ(inPlace, fresh());
    }
}

TEST_F(WidgetLabelTest, GlyphsRasteriseAtTheSizeTheyTakeOnScreen) {
    WidgetLabel& label = AddLabel("Corvel");
    player->Step();
    EXPECT_EQ(label.rasterSize(), 16);  // 24 virtual pixels at 1.5 per screen pixel
    SetScreen(2560, 1440);
    player->Step();
    EXPECT_EQ(label.rasterSize(), 32);
    const int32_t rebuilt = panel->rebuildCount();
    player->Step();
    EXPECT_EQ(panel->rebuildCount(), rebuilt);  // nothing changes once rasterised
}

// The root a label's pixel size comes from is looked up again when it changes: the label
// rasterises anew at the size the new root gives it. Each label's own root sits under an
// outer root of 1.8 virtual pixels per screen pixel.
TEST_F(WidgetLabelTest, ALabelRasterisesAtTheSizeOfTheRootItIsUnderNow) {
    struct Case {
        const char* name;
        int32_t raster;  // 24 virtual pixels at the new root's pixels per screen pixel
        void (*change)(Engine::SceneNode& label, Engine::WidgetRoot& root);
    };
    const Case cases[] = {
        {"moved under another root", 8,
         [](Engine::SceneNode& label, Engine::WidgetRoot&) {
             auto& other = Engine::SceneNode::Create("OtherRoot").AddComponent<Engine::WidgetRoot>();
             other.set_manualHeight(2160);  // 3 virtual pixels per screen pixel
             label.transform().SetParent(&AddPanel(other.sceneNode(), "OtherPanel").transform(), false);
         }},
        {"a nearer root added above it", 11,
         [](Engine::SceneNode& label, Engine::WidgetRoot&) {
             label.transform().parent()->sceneNode().AddComponent<Engine::WidgetRoot>().set_manualHeight(1620);
         }},
        {"its root destroyed, the outer one stays", 13,
         [](Engine::SceneNode&, Engine::WidgetRoot& root) {
             Engine::Object::Destroy(Engine::Ref<Engine::Object>(&root));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& outer = Engine::SceneNode::Create("OuterRoot").AddComponent<Engine::WidgetRoot>();
        outer.set_manualHeight(1296);
        Engine::SceneNode& rootNode = Engine::SceneNode::Create("CaseRoot");
        rootNode.transform().SetParent(&outer.transform(), false);
        auto& root = rootNode.AddComponent<Engine::WidgetRoot>();
        Engine::SceneNode& node = Engine::SceneNode::Create("Label");
        node.transform().SetParent(&AddPanel(rootNode, "CasePanel").transform(), false);
        auto& label = node.AddComponent<WidgetLabel>();
        label.set_text("Corvel 0123");
        player->Step();
        ASSERT_EQ(label.rasterSize(), 16);
        c.change(node, root);
        player->Frames(2);  // a destroyed root is gone after its frame
        EXPECT_EQ(label.rasterSize(), c.raster);
        // Drawn at that size: its first glyph is in the atlas at it already.
        Engine::GlyphAtlas& glyphs = player->context().widgets().glyphs();
        const Engine::LaidGlyph& first = label.layout().glyphs().front();
        const int64_t rasterised = glyphs.rasterCount();
        glyphs.Get(*first.face, first.glyph, c.raster);
        EXPECT_EQ(glyphs.rasterCount(), rasterised);
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&outer.sceneNode()));
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node));
        player->Step();
    }
}

TEST_F(WidgetLabelTest, AnEvictedSizesLabelRasterisesAgainAndDrawsTheSame) {
    AddLabel("Corvel", 300, 40);
    player->Step();
    const std::vector<Engine::Vertex2D> before = List().vertices;
    Engine::GlyphAtlas& atlas = player->context().widgets().glyphs();
    const uint64_t generation = atlas.generation();
    const Engine::FontFace& face = *Engine::Resources::Load<Engine::Font>("Fonts/Default")->face(false);
    for (int32_t size = 40; atlas.generation() == generation && size < 200; ++size) {
        for (uint32_t glyph = 1; glyph <= 300; ++glyph) atlas.Get(face, glyph, size);
        atlas.Upload();
    }
    ASSERT_GT(atlas.generation(), generation);
    const int32_t rebuilt = panel->rebuildCount();
    player->Step();
    EXPECT_GT(panel->rebuildCount(), rebuilt);
    const auto& after = List().vertices;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].position, before[i].position) << i;
}

// A label whose text opens the atlas's second page while it is drawn: each glyph is drawn
// with the texture of the page it sits on, not the page the label started on.
TEST_F(WidgetLabelTest, AGlyphOnANewAtlasPageDrawsFromThatPage) {
    WidgetLabel& label = AddLabel("", 300, 200);
    label.set_markup(true);
    label.set_overflow(WidgetLabel::Overflow::ResizeFreely);
    const Engine::FontFace& face = *Engine::Resources::Load<Engine::Font>("Fonts/Default")->face(false);
    std::vector<Engine::ShapedGlyph> shaped;
    face.Shape(u"M", 0, 1, shaped);
    ASSERT_EQ(shaped.size(), 1u);
    const uint32_t m = shaped[0].glyph;
    const int32_t small = label.rasterSize();
    const int32_t large = static_cast<int32_t>(std::lround(96.0f / (24.0f / static_cast<float>(small))));
    // The label's own size first, then one shelf a size: how many of them leave the first
    // page with no room for a shelf of the large size (found on a scratch atlas).
    const auto fill = [&](Engine::GlyphAtlas& atlas, int32_t shelves) {
        atlas.Get(face, m, small);
        for (int32_t s = 0; s < shelves; ++s) atlas.Get(face, m, 6 + s);
    };
    int32_t shelves = -1;
    for (int32_t n = 0; n < 200 && shelves < 0; ++n) {
        Engine::GlyphAtlas scratch;
        fill(scratch, n);
        if (scratch.pageCount() != 1) break;
        scratch.Get(face, m, large);
        if (scratch.pageCount() == 2) shelves = n;
    }
    ASSERT_GE(shelves, 0);
    Engine::GlyphAtlas& atlas = player->context().widgets().glyphs();
    ASSERT_EQ(atlas.pageCount(), 0);
    fill(atlas, shelves);
    ASSERT_EQ(atlas.pageCount(), 1);

    label.set_text("M<size=96>M</size>");
    player->Step();
    ASSERT_EQ(atlas.pageCount(), 2);
    const Engine::DrawList2D& list = List();
    ASSERT_EQ(list.vertices.size(), 8u);
    // The glyphs in their order: the small one, then the large one (which is taller).
    const auto height = [&](size_t quad) {
        return list.vertices[4 * quad].position.y - list.vertices[4 * quad + 3].position.y;
    };
    EXPECT_GT(height(1), 2 * height(0));
    const int32_t sizes[2] = {small, large};
    for (size_t quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE(quad);
        const Engine::GlyphAtlas::Entry entry = *atlas.Get(face, m, sizes[quad]);
        const Engine::Batch2D* drawnIn = nullptr;
        for (const Engine::Batch2D& batch : list.batches) {
            const auto first = static_cast<size_t>(batch.firstVertex);
            if (4 * quad >= first && 4 * quad < first + static_cast<size_t>(batch.vertexCount)) drawnIn = &batch;
        }
        ASSERT_NE(drawnIn, nullptr);
        EXPECT_EQ(drawnIn->texture, atlas.page(entry.page));
        const Vector2 topLeft(static_cast<float>(entry.x) / Engine::GlyphAtlas::kPageSize,
                              1.0f - static_cast<float>(entry.y) / Engine::GlyphAtlas::kPageSize);
        EXPECT_EQ(list.vertices[4 * quad].uv, topLeft);
    }
}

TEST_F(WidgetLabelTest, ALongTextIsCutWithOneWarning) {
    WidgetLabel& label = AddLabel("");
    label.set_text(std::string(100000, 'x'));
    label.set_text(std::string(100001, 'y'));
    EXPECT_EQ(label.text().size(), static_cast<size_t>(WidgetLabel::kMaxTextUnits));
    EXPECT_EQ(label.text()[0], 'y');
    EXPECT_EQ(player->log().Count(Engine::LogType::Warning), 1u);
    // Written through the registry, as bindings do, the same limit holds.
    const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<WidgetLabel>();
    const Engine::Reflect::FieldInfo* field = type->GetField("text");
    ASSERT_NE(field, nullptr);
    field->SetValue(Engine::Reflect::Instance::Of(&label), Engine::Any(std::string(20000, 'z')));
    EXPECT_EQ(label.text().size(), static_cast<size_t>(WidgetLabel::kMaxTextUnits));
    EXPECT_EQ(label.text()[0], 'z');
}

}  // namespace

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
namespace {

// Race timers: once their glyphs are cached, re-set texts are shaped, laid out and listed
// without touching the heap.
TEST_F(WidgetLabelTest, TimerLabelsAllocateNothingOnceTheirGlyphsAreCached) {
    std::vector<WidgetLabel*> labels;
    for (int i = 0; i < 100; ++i) {
        labels.push_back(&AddLabel("00:00.00", 140, 30));
        labels.back()->set_overflow(WidgetLabel::Overflow::ClampContent);
    }
    Engine::RenderFrame frame;
    size_t vertices = 0;
    std::string text = "00:00.00";
    auto one = [&](int f) {
        for (int i = 0; i < 100; ++i) {
            const int centis = (i * 7919 + f * 17) % 360000;
            const int parts[3] = {centis / 6000 % 60, centis / 100 % 60, centis % 100};
            for (int p = 0; p < 3; ++p) {
                text[static_cast<size_t>(p * 3)] = static_cast<char>('0' + parts[p] / 10);
                text[static_cast<size_t>(p * 3 + 1)] = static_cast<char>('0' + parts[p] % 10);
            }
            labels[static_cast<size_t>(i)]->set_text(text);
        }
        // The render step's hook fills the camera's list, handed over with the frame.
        Engine::RenderWorld& world = player->context().render();
        world.onDraw2D().Invoke();
        world.Collect(frame);
        Engine::DrawList2D& list = world.CameraList(*camera);
        vertices = list.vertices.size();
        list.Clear();
    };
    for (int f = 0; f < 400; ++f) one(f);
    const int64_t before = TestSupport::AllocationCount();
    for (int f = 400; f < 410; ++f) one(f);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_GT(vertices, 2000u);
}

}  // namespace
#endif

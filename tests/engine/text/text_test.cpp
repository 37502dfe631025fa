/*
 * Checks text from shaping to layout, markup parsing, font path rules and the glyph atlas, using
 * the real default font. Expected positions are mostly computed from the font's own advances, so
 * they don't depend on exact glyph widths. Lay parses a string into shown and runs and lays it out
 * into layout; Lines and the direct checks then read those same members, so they describe the
 * latest Lay. The markup table needs no font and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/utf.h"
#include "engine/reflect/engine_types.h"
#include "engine/resources/resources.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_markup.h"

namespace {

using Engine::Font;
using Engine::ShapedGlyph;
using Engine::TextLayout;
using Engine::TextMarkup;
using Engine::TextStyleRun;

// The shipped default font (DejaVu Sans and its bold, from fonts-dejavu-core).
class TextTest : public ::testing::Test {
protected:
    // Engine types are registered before the font is loaded as an asset. The fatal assertion here
    // keeps a test body from running with an empty font reference.
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player = std::make_unique<Engine::TestPlayer>();
        font = Engine::Resources::Load<Font>("Fonts/Default");
        ASSERT_TRUE(font) << "Fonts/Default: is fonts-dejavu-core installed?";
    }

    std::vector<ShapedGlyph> Shape(const std::u16string& text, bool bold = false) {
        std::vector<ShapedGlyph> out;
        font->face(bold)->Shape(text, 0, text.size(), out);
        return out;
    }
    // Shaped advances are per unit of font size, so they are scaled here: an advance of 0.5 at
    // size 24 adds 12. Kerning is included because the whole string is shaped at once.
    float Advance(const std::u16string& text, float size = 24, bool bold = false) {
        float sum = 0;
        for (const ShapedGlyph& g : Shape(text, bold)) sum += g.advance * size;
        return sum;
    }
    // Markup is off, so tags in the text would be laid out as plain characters. The returned
    // reference is the fixture's own layout: the next Lay changes what it shows, so copy a value
    // that must outlast it.
    const TextLayout& Lay(const std::string& text, float width, float spacingY = 0) {
        TextMarkup::Parse(text, false, 24, shown, runs);
        TextLayout::Settings settings;
        settings.font = font.get();
        settings.fontSize = 24;
        settings.width = width;
        settings.spacingY = spacingY;
        layout.Run(shown, runs, settings);
        return layout;
    }
    // The text of each laid-out line, from its glyphs' clusters.
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines;
        for (const Engine::TextLine& line : layout.lines()) {
            std::u16string text;
            for (int32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
                // A glyph's cluster is its index into shown. Spaces at a break have glyphs and
                // appear in the result, while a newline doesn't: "a\nb" gives "a" and "b".
                text += shown[layout.glyphs()[static_cast<size_t>(g)].cluster];
            }
            lines.push_back(text);
        }
        return lines;
    }

    // Declared first and so destroyed last, after the font reference and the layout that was run
    // with it.
    std::unique_ptr<Engine::TestPlayer> player;
    Engine::Ref<Font> font;
    std::u16string shown;
    std::vector<TextStyleRun> runs;
    TextLayout layout;
};

TEST_F(TextTest, ShapingKernsCoversCyrillicAndShowsTheMissingBox) {
    // Kerning: the pair is narrower than its letters apart.
    EXPECT_LT(Advance(u"AV"), Advance(u"A") + Advance(u"V") - 0.5f);
    const auto russian = Shape(u"Привет");
    ASSERT_EQ(russian.size(), 6u);
    for (const ShapedGlyph& g : russian) EXPECT_NE(g.glyph, 0u);
    // Thai is not in the font: the missing-glyph box (glyph 0).
    const auto thai = Shape(u"\u0E01");
    ASSERT_EQ(thai.size(), 1u);
    EXPECT_EQ(thai[0].glyph, 0u);
    EXPECT_GT(Advance(u"Corvel", 24, true), Advance(u"Corvel") + 1.0f);
}

TEST_F(TextTest, LinesBreakAtOpportunitiesBetweenCharactersAndAtNewlines) {
    // The expected breaks from the font's own advances: greedy over words at width 100.
    const float word = Advance(u"aaa");
    const float space = Advance(u" ");
    // Counts how many words fit, with spaces between them but not after the last. With a word of
    // 40 and a space of 8, three words need 136 and two need 88, so the answer is 2.
    const int32_t perLine = word * 3 + space * 2 <= 100 ? 3 : (word * 2 + space <= 100 ? 2 : 1);
    Lay("aaa bbb ccc", 100);
    const std::vector<std::u16string> expected = perLine == 2 ? std::vector<std::u16string>{u"aaa bbb ", u"ccc"}
                                                              : std::vector<std::u16string>{u"aaa ", u"bbb ", u"ccc"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_FALSE(layout.brokeWord());
    for (const Engine::TextLine& line : layout.lines()) EXPECT_LE(line.width, 100.0f);

    // A 30-character word breaks between characters, each line as full as it can be.
    Lay(std::string(30, 'm'), 100);
    const float m = Advance(u"m");
    // The cast drops the fraction, giving the number of whole letters that fit: an advance of 24
    // gives 100 / 24 = 4.17, so 4.
    const auto fit = static_cast<size_t>(100.0f / m);
    ASSERT_GE(layout.lines().size(), 2u);
    EXPECT_TRUE(layout.brokeWord());
    EXPECT_EQ(Lines()[0].size(), fit);
    // Breaking inside a word must not lose or repeat a character, so the lines together still hold
    // all 30.
    size_t total = 0;
    for (const auto& line : Lines()) total += line.size();
    EXPECT_EQ(total, 30u);

    Lay("a\nb", 100);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"a", u"b"}));
    const float height = layout.printedSize().y;
    Lay("a\nb", 100, 10);
    // Two lines have one gap, so a spacing of 10 adds 10 to the height once and nothing below the
    // last line.
    EXPECT_FLOAT_EQ(layout.printedSize().y, height + 10);
    EXPECT_FLOAT_EQ(layout.lines()[1].top, layout.lines()[0].height + 10);
}

TEST_F(TextTest, AlignmentShiftsAShortLineByItsFreeWidth) {
    TextMarkup::Parse("ab", false, 24, shown, runs);
    TextLayout::Settings settings;
    settings.font = font.get();
    settings.width = 200;
    float xs[3];
    const Engine::TextAlignment alignments[] = {Engine::TextAlignment::Left, Engine::TextAlignment::Center,
                                                Engine::TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        settings.alignment = alignments[i];
        layout.Run(shown, runs, settings);
        xs[i] = layout.glyphs()[0].x;
    }
    const float free = 200 - layout.lines()[0].width;
    EXPECT_FLOAT_EQ(xs[0], 0);
    EXPECT_NEAR(xs[1], free / 2, 0.01f);
    EXPECT_NEAR(xs[2], free, 0.01f);
}

TEST_F(TextTest, CaretsAndIndicesFollowTheGlyphs) {
    // The indices are a 0, b 1, space 2, c 3, d 4, newline 5, e 6, f 7, and 8 for the end of the
    // text. A width of 0 doesn't wrap: the words stay on one line and just the newline breaks.
    Lay("ab cd\nef", 0);
    ASSERT_EQ(layout.lines().size(), 2u);
    const float a = Advance(u"a");
    EXPECT_FLOAT_EQ(layout.CaretAt(0).x, 0);
    EXPECT_NEAR(layout.CaretAt(1).x, a, 0.01f);
    EXPECT_FLOAT_EQ(layout.CaretAt(6).x, 0);  // "e", first on the second line
    EXPECT_FLOAT_EQ(layout.CaretAt(6).y, layout.lines()[1].top);
    // The middle of a letter decides: at 0.4 of its width the caret goes before "a", at 0.6 after
    // it.
    EXPECT_EQ(layout.IndexAt({a * 0.4f, 1}), 0);
    EXPECT_EQ(layout.IndexAt({a * 0.6f, 1}), 1);
    EXPECT_EQ(layout.IndexAt({1000, 1}), 5);  // past the first line: before its newline
    EXPECT_EQ(layout.IndexAt({1000, layout.lines()[1].top + 1}), 8);
}

TEST(TextMarkup, TagsAreReadOnlyWhenWellFormedAndInOrder) {
    struct Case {
        const char* text;
        bool markup;
        const char16_t* shown;
        size_t runs;
    };
    // Badly formed, out-of-range or crossed tags stay in the text as written and start no new run.
    // A doubled "<" gives one literal "<": "<<b>>x<</b>" becomes "<", "b>>x", "<", "/b>", which
    // reads "<b>>x</b>". Runs count stretches of style, so "a<i>b</i>c" has three.
    const Case cases[] = {
        {"<b>x</b>", false, u"<b>x</b>", 1},
        {"<b>x</b>", true, u"x", 1},
        {"<color=#FF0000>r</color>", true, u"r", 1},
        {"<size=500>a</size>", true, u"<size=500>a</size>", 1},
        {"<size=30>a</size>b", true, u"ab", 2},
        {"<b>x", true, u"<b>x", 1},
        {"<b><i>x</b></i>", true, u"<b><i>x</b></i>", 1},
        {"<<b>", true, u"<b>", 1},
        {"<<b>>x<</b>", true, u"<b>>x</b>", 1},
        {"<color=#12345>x</color>", true, u"<color=#12345>x</color>", 1},
        {"a<i>b</i>c", true, u"abc", 3},
    };
    std::u16string shown;
    std::vector<TextStyleRun> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The two outputs are reused from case to case without being emptied, so Parse has to
        // replace their contents and not append.
        TextMarkup::Parse(c.text, c.markup, 24, shown, runs);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(runs.size(), c.runs);
    }
    TextMarkup::Parse("<b>x</b>", true, 24, shown, runs);
    EXPECT_TRUE(runs[0].bold);
    TextMarkup::Parse("<color=#FF000080>r</color>", true, 24, shown, runs);
    ASSERT_TRUE(runs[0].colored);
    // The last two hex digits are the alpha: 80 is 128.
    EXPECT_EQ(Engine::Color32(runs[0].color), Engine::Color32(255, 0, 0, 128));
    // Escaped text shows as written inside markup.
    TextMarkup::Parse(TextMarkup::Escape("<b>"), true, 24, shown, runs);
    EXPECT_EQ(shown, u"<b>");
}

TEST_F(TextTest, FontPathsStayInsideTheFontFolders) {
    std::string error;
    // An absolute path is refused even for the font that is accepted below by its relative path.
    EXPECT_TRUE(Font::Resolve("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error).empty());
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_TRUE(Font::Resolve("../../etc/passwd", error).empty());
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_TRUE(Font::Resolve("truetype/none/Missing.ttf", error).empty());
    EXPECT_EQ(error, "Font file truetype/none/Missing.ttf not found (Debian package fonts-dejavu-core)");
    EXPECT_FALSE(Font::Resolve("truetype/dejavu/DejaVuSans.ttf", error).empty());
}

TEST_F(TextTest, TheGlyphAtlasStaysWithinItsPagesByEvictingSizes) {
    Engine::GlyphAtlas atlas;
    const Engine::FontFace& face = *font->face(false);
    // 1,000 glyphs at each of 20 sizes: 20,000 distinct, more than 4 pages hold at once.
    int32_t placed = 0;
    // Sizes 12 to 31 are taken in turn, so the low sizes are the ones longest unused when room
    // runs out.
    for (int32_t size = 12; size < 32; ++size) {
        for (uint32_t glyph = 1; glyph <= 1000; ++glyph) {
            if (atlas.Get(face, glyph, size) != nullptr) ++placed;
        }
        atlas.Upload();
    }
    EXPECT_EQ(atlas.pageCount(), Engine::GlyphAtlas::kMaxPages);
    EXPECT_GT(atlas.generation(), 0u);
    // Every request got an entry, so running out of pages leads to eviction and not to a null
    // result.
    EXPECT_EQ(placed, 20000);
    // The size used last is still there: asking again rasterises nothing.
    const int64_t rastered = atlas.rasterCount();
    ASSERT_NE(atlas.Get(face, 999, 31), nullptr);
    EXPECT_EQ(atlas.rasterCount(), rastered);
    // The first size was evicted: it rasterises again, to the same box.
    Engine::GlyphAtlas fresh;
    // Copied by value from a separate atlas that has evicted nothing, as the reference for the box
    // rasterised again.
    const Engine::GlyphAtlas::Entry expected = *fresh.Get(face, 36, 12);
    const Engine::GlyphAtlas::Entry* again = atlas.Get(face, 36, 12);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(atlas.rasterCount(), rastered + 1);
    EXPECT_EQ(again->width, expected.width);
    EXPECT_EQ(again->height, expected.height);
    EXPECT_EQ(again->top, expected.top);
}

}  // namespace

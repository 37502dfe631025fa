/*
 * Lays out styled UTF-16 text as positioned glyphs on lines. Run shapes each style run into
 * items_, walks them to find line ends, and has EndLine place each line's glyphs; it then drops
 * lines past the limits and shifts the rest for alignment. segments_ tells which face and size a
 * stretch of items has. CaretAt and IndexAt read only the glyphs and lines left by the last Run,
 * with y growing downwards from the top.
 */
#include "engine/text/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace Engine {

namespace {

// One iterator for the process, made on first need. It holds the text it was last given, so each
// use must set its own. Null when ICU cannot make one; Run then breaks between clusters only.
icu::BreakIterator* LineBreaks() {
    static std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return iterator.get();
}

// These never start a new line for the width: they may hang past the edge, and at a line's end
// they do not count in its width.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

// Whether the pass below breaks any line for its width: the same walk up to its first break.
// The break opportunities are read only then, so a text that fits needs no line breaker.
// `newline` tells whether the text holds a "\n" (when nothing breaks for the width).
bool BreaksForWidth(std::u16string_view text, const std::vector<ShapedGlyph>& items, float width, float spacingX,
                    bool& newline) {
    newline = false;
    const bool wraps = width > 0.0f;
    size_t lineStart = 0;
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        const ShapedGlyph& item = items[i];
        const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
        if (c == u'\n') {
            newline = true;
            lineStart = i + 1;
            x = 0.0f;
            continue;
        }
        // Must stay the same test as in Run, or Run could take the one-line path for a text that
        // has to break.
        if (wraps && !IsSpace(c) && i > lineStart && x + item.advance > width + 0.001f) return true;
        x += item.advance + spacingX;
    }
    return false;
}

}  // namespace

void TextLayout::Run(std::u16string_view text, const std::vector<TextStyleRun>& runs, const Settings& settings) {
    items_.clear();
    segments_.clear();
    glyphs_.clear();
    lines_.clear();
    runs_ = &runs;
    brokeWord_ = false;
    dropped_ = false;
    printedSize_ = Vector2();
    // The results are already cleared, so without a regular face the layout is empty, a case
    // CaretAt and IndexAt check for.
    if (settings.font == nullptr || settings.font->face(false) == nullptr) return;

    // HarfBuzz's output goes straight into the items, at each run's size.
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextStyleRun& run = runs[r];
        if (run.end <= run.start) continue;
        const FontFace* face = settings.font->face(run.bold);
        // A run without a size takes the settings' one, and the scale applies to both: fontSize 20
        // at scale 0.5 gives 10.
        const float size =
            static_cast<float>(run.size > 0 ? static_cast<float>(run.size) : settings.fontSize) * settings.sizeScale;
        const size_t before = items_.size();
        face->Shape(text, run.start, run.end - run.start, items_, size);
        // Runs that shaped to nothing have no segment, so every segment holds a glyph.
        if (items_.size() > before) {
            // The end is one past the run's last item, and a segment starts where the one before
            // ended: runs of 5 and 3 glyphs have ends 5 and 8.
            segments_.push_back({face, size, static_cast<int32_t>(r), static_cast<int32_t>(items_.size())});
        }
    }

    const auto count = static_cast<int32_t>(items_.size());
    bool newline = false;
    const bool breaks = !text.empty() && BreaksForWidth(text, items_, settings.width, settings.spacingX, newline);
    icu::BreakIterator* iterator = breaks ? LineBreaks() : nullptr;
    if (!breaks && !newline) {
        // Nothing breaks: one line of every glyph.
        EndLine(text, 0, count, settings);
    } else {
        if (iterator != nullptr) {
            // One flag for each UTF-16 index and one more, as the iterator also reports the end of
            // the text.
            breakable_.assign(text.size() + 1, 0);
            // Reads the text's buffer without copying it. The iterator refers to this alias, so it
            // is walked to its end here and its answers are kept in breakable_.
            const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
            iterator->setText(alias);
            for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next()) {
                breakable_[static_cast<size_t>(at)] = 1;
            }
        }
        int32_t lineStart = 0;
        int32_t lastBreak = -1;
        float x = 0.0f;
        for (int32_t i = 0; i < count;) {
            const ShapedGlyph& item = items_[static_cast<size_t>(i)];
            const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
            if (c == u'\n') {
                EndLine(text, lineStart, i, settings);
                // The newline's own index, so a point past the line's end maps before the break:
                // in "ab\ncd" the first line ends at 2.
                lines_.back().end = item.cluster;
                lineStart = i + 1;
                lastBreak = -1;
                x = 0.0f;
                ++i;
                continue;
            }
            // Only the first glyph of a cluster can be an opportunity, since the later ones share
            // its index and flag.
            if (iterator != nullptr && i > lineStart && breakable_[item.cluster] != 0 &&
                items_[static_cast<size_t>(i - 1)].cluster != item.cluster) {
                lastBreak = i;
            }
            // Letter spacing after the last glyph does not count: with width 32, advances of 10
            // and spacing 1, the third glyph ends at 22 + 10 = 32 and fits. The 0.001 absorbs
            // float rounding. The first glyph of a line is always taken, however wide, so the walk
            // moves forward.
            if (settings.width > 0.0f && !IsSpace(c) && i > lineStart && x + item.advance > settings.width + 0.001f) {
                int32_t at = lastBreak > lineStart ? lastBreak : i;
                // Steps back to the first glyph of the cluster: with clusters 0, 1, 2, 2 and i =
                // 3, the break falls at item 2. It stops one past the line's start, so the line
                // keeps a glyph.
                if (at == i && lastBreak <= lineStart) {
                    // No opportunity on this line: between characters, never inside a cluster.
                    while (at > lineStart + 1 &&
                           items_[static_cast<size_t>(at)].cluster == items_[static_cast<size_t>(at - 1)].cluster) {
                        --at;
                    }
                    brokeWord_ = true;
                }
                EndLine(text, lineStart, at, settings);
                lines_.back().end = items_[static_cast<size_t>(at)].cluster;
                lineStart = at;
                lastBreak = -1;
                x = 0.0f;
                // Back to the break, as the glyphs from there to the overflowing one are measured
                // again on the new line.
                i = at;
                continue;
            }
            x += item.advance + settings.spacingX;
            ++i;
        }
        // After a final newline this adds an empty line, where the caret can stand.
        EndLine(text, lineStart, count, settings);
    }
    // Both branches end at least one line, so there is a last one even for empty text.
    lines_.back().end = static_cast<uint32_t>(text.size());

    // Lines past the limits are dropped (always the last ones, so the kept glyphs stay where
    // they are); the rest are aligned in the box (or in the widest line when the box has no
    // width).
    float widest = 0.0f;
    size_t kept = 0;
    for (const TextLine& line : lines_) {
        if (settings.maxLines > 0 && kept >= static_cast<size_t>(settings.maxLines)) break;
        // Only lines that fit whole are kept: at height 50, lines of 20 without spacing end at 20,
        // 40 and 60, and two stay. A first line taller than the box leaves none.
        if (settings.height > 0.0f && kept > 0 && line.top + line.height > settings.height + 0.001f) break;
        if (settings.height > 0.0f && kept == 0 && line.height > settings.height + 0.001f) break;
        widest = std::max(widest, line.width);
        ++kept;
    }
    dropped_ = kept < lines_.size();
    lines_.resize(kept);
    glyphs_.resize(lines_.empty() ? 0 : static_cast<size_t>(lines_.back().firstGlyph + lines_.back().glyphCount));
    const float box = settings.width > 0.0f ? settings.width : widest;
    const float share = settings.alignment == TextAlignment::Left     ? 0.0f
                        : settings.alignment == TextAlignment::Center ? 0.5f
                                                                      : 1.0f;
    if (share != 0.0f) {
        for (const TextLine& line : lines_) {
            // In a box of 100, a line of 60 moves by 20 when centred and by 40 when aligned right.
            const float shift = (box - line.width) * share;
            LaidGlyph* glyph = glyphs_.data() + line.firstGlyph;
            for (int32_t g = 0; g < line.glyphCount; ++g) glyph[g].x += shift;
        }
    }
    if (!lines_.empty()) printedSize_ = Vector2(widest, lines_.back().top + lines_.back().height);
}

// Places the items from `first` up to but not including `end`. Lines must come in order, since
// each top is taken from the line before; the caller sets the line's `end`.
void TextLayout::EndLine(std::u16string_view text, int32_t first, int32_t end, const Settings& settings) {
    TextLine line;
    line.firstGlyph = static_cast<int32_t>(glyphs_.size());
    // The run holding glyph `first`; a run is one face and size, so its extent is read once.
    size_t segment = 0;
    while (segment < segments_.size() && segments_[segment].end <= first) ++segment;
    float ascent = 0.0f;
    float descent = 0.0f;
    // An empty line has no run to measure, so it takes the height of the regular face at the
    // settings' size.
    if (end <= first) {
        const FontFace* regular = settings.font->face(false);
        ascent = regular->ascender() * settings.fontSize * settings.sizeScale;
        descent = -regular->descender() * settings.fontSize * settings.sizeScale;
    } else {
        // The largest ascent and descent among the line's runs: with ascender 0.8 and descender
        // -0.2, sizes 20 and 40 give 32 and 8, a height of 40. All glyphs share one baseline, so
        // mixed sizes line up.
        for (size_t s = segment; s < segments_.size(); ++s) {
            const Segment& run = segments_[s];
            ascent = std::max(ascent, run.face->ascender() * run.size);
            descent = std::max(descent, -run.face->descender() * run.size);
            if (run.end >= end) break;
        }
    }
    line.height = ascent + descent;
    if (!lines_.empty()) line.top = lines_.back().top + lines_.back().height + settings.spacingY;
    const float baseline = line.top + ascent;
    const auto lineIndex = static_cast<int32_t>(lines_.size());
    glyphs_.reserve(glyphs_.size() + static_cast<size_t>(std::max(0, end - first)));
    float x = 0.0f;
    int32_t i = first;
    while (i < end) {
        // Each pass takes the next segment. This relies on the segments covering all items in
        // order with none empty.
        const Segment& run = segments_[segment++];
        const TextStyleRun& style = (*runs_)[static_cast<size_t>(run.run)];
        const int32_t stop = std::min(end, run.end);
        for (; i < stop; ++i) {
            const ShapedGlyph& item = items_[static_cast<size_t>(i)];
            const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
            if (c == u'\n') continue;
            LaidGlyph& laid = glyphs_.emplace_back();
            laid.face = run.face;
            laid.glyph = item.glyph;
            laid.cluster = item.cluster;
            laid.x = x + item.offsetX;
            // HarfBuzz's offsets grow upwards and the layout's y downwards, hence the minus.
            laid.baseline = baseline - item.offsetY;
            laid.size = run.size;
            laid.advance = item.advance;
            laid.line = lineIndex;
            laid.italic = style.italic;
            laid.colored = style.colored;
            laid.color = style.color;
            x += item.advance;
            // Stops at the last glyph that is not a space: "ab " with advances of 10 has width 20,
            // so trailing spaces do not disturb the alignment.
            if (!IsSpace(c)) line.width = x;
            x += settings.spacingX;
        }
    }
    line.glyphCount = static_cast<int32_t>(glyphs_.size()) - line.firstGlyph;
    lines_.push_back(line);
}

// Finds the first glyph at or past `index` and stands after the one before it: in "ab" with
// advances of 10, index 1 gives x 10. An index inside a ligature gives the ligature's right edge.
Vector2 TextLayout::CaretAt(int32_t index) const {
    if (lines_.empty()) return Vector2();
    const LaidGlyph* before = nullptr;
    for (const LaidGlyph& g : glyphs_) {
        if (static_cast<int32_t>(g.cluster) >= index) {
            // At a line's start the caret stands before its first glyph.
            if (before == nullptr || before->line != g.line) {
                return Vector2(g.x, lines_[static_cast<size_t>(g.line)].top);
            }
            break;
        }
        before = &g;
    }
    // Reached only when no glyphs were laid, such as for empty text.
    if (before == nullptr) return Vector2(0.0f, lines_.front().top);
    return Vector2(before->x + before->advance, lines_[static_cast<size_t>(before->line)].top);
}

// Takes the first line whose bottom lies below the point, so a point above the text falls on the
// first line, one in the spacing between two lines on the lower, and one below everything on the
// last.
int32_t TextLayout::IndexAt(const Vector2& point) const {
    if (lines_.empty() || glyphs_.empty()) return 0;
    size_t line = lines_.size() - 1;
    for (size_t l = 0; l < lines_.size(); ++l) {
        if (point.y < lines_[l].top + lines_[l].height) {
            line = l;
            break;
        }
    }
    const TextLine& chosen = lines_[line];
    for (int32_t g = chosen.firstGlyph; g < chosen.firstGlyph + chosen.glyphCount; ++g) {
        const LaidGlyph& glyph = glyphs_[static_cast<size_t>(g)];
        // The left half of a glyph means before it, the right half passes on to the next: for a
        // glyph at 10 with advance 10, x 14 gives its own index and x 16 does not.
        if (point.x < glyph.x + glyph.advance * 0.5f) return static_cast<int32_t>(glyph.cluster);
    }
    // Past the line's last glyph: before its break (its newline, or the next line's first).
    return static_cast<int32_t>(chosen.end);
}

}  // namespace Engine

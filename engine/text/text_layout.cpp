#include "engine/text/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace Engine {

namespace {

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

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

// Whether the pass below breaks any line for its width: the same walk up to its first break.
// The break opportunities are read only there, so a text that fits needs no line breaker.
template <typename Items>
bool BreaksForWidth(std::u16string_view text, const Items& items, float width, float spacingX) {
    if (!(width > 0.0f)) return false;
    size_t lineStart = 0;
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
        if (c == u'\n') {
            lineStart = i + 1;
            x = 0.0f;
            continue;
        }
        if (!IsSpace(c) && i > lineStart && x + item.advance > width + 0.001f) return true;
        x += item.advance + spacingX;
    }
    return false;
}

}  // namespace

void TextLayout::Run(std::u16string_view text, const std::vector<TextStyleRun>& runs, const Settings& settings) {
    items_.clear();
    glyphs_.clear();
    lines_.clear();
    runs_ = &runs;
    brokeWord_ = false;
    dropped_ = false;
    printedSize_ = Vector2();
    if (settings.font == nullptr || settings.font->face(false) == nullptr) return;

    for (size_t r = 0; r < runs.size(); ++r) {
        const TextStyleRun& run = runs[r];
        if (run.end <= run.start) continue;
        const FontFace* face = settings.font->face(run.bold);
        const float size =
            static_cast<float>(run.size > 0 ? static_cast<float>(run.size) : settings.fontSize) * settings.sizeScale;
        shaped_.clear();
        face->Shape(text, run.start, run.end - run.start, shaped_);
        for (const ShapedGlyph& g : shaped_) {
            items_.push_back({face, g.glyph, g.cluster, g.advance * size, g.offsetX * size, g.offsetY * size, size,
                              static_cast<int32_t>(r)});
        }
    }

    breakable_.assign(text.size() + 1, 0);
    if (icu::BreakIterator* breaks = LineBreaks();
        breaks != nullptr && !text.empty() && BreaksForWidth(text, items_, settings.width, settings.spacingX)) {
        const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
        breaks->setText(alias);
        for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) {
            breakable_[static_cast<size_t>(at)] = 1;
        }
    }

    const auto count = static_cast<int32_t>(items_.size());
    int32_t lineStart = 0;
    int32_t lastBreak = -1;
    float x = 0.0f;
    for (int32_t i = 0; i < count;) {
        const Item& item = items_[static_cast<size_t>(i)];
        const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
        if (c == u'\n') {
            EndLine(text, lineStart, i, settings);
            lines_.back().end = item.cluster;
            lineStart = i + 1;
            lastBreak = -1;
            x = 0.0f;
            ++i;
            continue;
        }
        if (i > lineStart && breakable_[item.cluster] != 0 &&
            items_[static_cast<size_t>(i - 1)].cluster != item.cluster) {
            lastBreak = i;
        }
        if (settings.width > 0.0f && !IsSpace(c) && i > lineStart && x + item.advance > settings.width + 0.001f) {
            int32_t at = lastBreak > lineStart ? lastBreak : i;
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
            i = at;
            continue;
        }
        x += item.advance + settings.spacingX;
        ++i;
    }
    EndLine(text, lineStart, count, settings);
    lines_.back().end = static_cast<uint32_t>(text.size());

    // Lines past the limits are dropped; the rest are aligned in the box (or in the widest
    // line when the box has no width).
    float widest = 0.0f;
    size_t kept = 0;
    for (const TextLine& line : lines_) {
        if (settings.maxLines > 0 && kept >= static_cast<size_t>(settings.maxLines)) break;
        if (settings.height > 0.0f && kept > 0 && line.top + line.height > settings.height + 0.001f) break;
        if (settings.height > 0.0f && kept == 0 && line.height > settings.height + 0.001f) break;
        widest = std::max(widest, line.width);
        ++kept;
    }
    dropped_ = kept < lines_.size();
    lines_.resize(kept);
    const float box = settings.width > 0.0f ? settings.width : widest;
    const float share = settings.alignment == TextAlignment::Left     ? 0.0f
                        : settings.alignment == TextAlignment::Center ? 0.5f
                                                                      : 1.0f;
    size_t out = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        TextLine& line = lines_[l];
        const float shift = (box - line.width) * share;
        const int32_t first = static_cast<int32_t>(out);
        for (int32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            LaidGlyph laid = glyphs_[static_cast<size_t>(g)];
            laid.x += shift;
            laid.line = static_cast<int32_t>(l);
            glyphs_[out++] = laid;
        }
        line.firstGlyph = first;
    }
    glyphs_.resize(out);
    if (!lines_.empty()) printedSize_ = Vector2(widest, lines_.back().top + lines_.back().height);
}

void TextLayout::EndLine(std::u16string_view text, int32_t first, int32_t end, const Settings& settings) {
    TextLine line;
    line.firstGlyph = static_cast<int32_t>(glyphs_.size());
    const FontFace* regular = settings.font->face(false);
    float ascent = 0.0f;
    float descent = 0.0f;
    for (int32_t i = first; i < end; ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        ascent = std::max(ascent, item.face->ascender() * item.size);
        descent = std::max(descent, -item.face->descender() * item.size);
    }
    if (end <= first) {
        ascent = regular->ascender() * settings.fontSize * settings.sizeScale;
        descent = -regular->descender() * settings.fontSize * settings.sizeScale;
    }
    line.height = ascent + descent;
    if (!lines_.empty()) line.top = lines_.back().top + lines_.back().height + settings.spacingY;
    float x = 0.0f;
    for (int32_t i = first; i < end; ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        const char16_t c = item.cluster < text.size() ? text[item.cluster] : u' ';
        if (c == u'\n') continue;
        const TextStyleRun& run = (*runs_)[static_cast<size_t>(item.run)];
        LaidGlyph laid;
        laid.face = item.face;
        laid.glyph = item.glyph;
        laid.cluster = item.cluster;
        laid.x = x + item.offsetX;
        laid.baseline = line.top + ascent - item.offsetY;
        laid.size = item.size;
        laid.advance = item.advance;
        laid.line = static_cast<int32_t>(lines_.size());
        laid.italic = run.italic;
        laid.colored = run.colored;
        laid.color = run.color;
        glyphs_.push_back(laid);
        x += item.advance;
        if (!IsSpace(c)) line.width = x;
        x += settings.spacingX;
    }
    line.glyphCount = static_cast<int32_t>(glyphs_.size()) - line.firstGlyph;
    lines_.push_back(line);
}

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
    if (before == nullptr) return Vector2(0.0f, lines_.front().top);
    return Vector2(before->x + before->advance, lines_[static_cast<size_t>(before->line)].top);
}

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
        if (point.x < glyph.x + glyph.advance * 0.5f) return static_cast<int32_t>(glyph.cluster);
    }
    // Past the line's last glyph: before its break (its newline, or the next line's first).
    return static_cast<int32_t>(chosen.end);
}

}  // namespace Engine

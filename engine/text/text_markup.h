#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace Engine {

// A stretch of shown text with one style, in UTF-16 units of the shown text.
struct TextStyleRun {
    uint32_t start = 0;
    uint32_t end = 0;
    bool bold = false;
    bool italic = false;
    int32_t size = 0;  // virtual pixels; 0 for the label's own size
    bool colored = false;
    Color color = Color::white;

    bool SameStyle(const TextStyleRun& other) const {
        return bold == other.bold && italic == other.italic && size == other.size && colored == other.colored &&
               (!colored || color == other.color);
    }
};

// The label's small set of style tags: <b>, <i>, <size=N> (N from 1 to 4 × the font size)
// and <color=#RRGGBB> or <color=#RRGGBBAA>, each with its closing tag. A tag that is not
// well formed, not closed, or closed out of order shows as text; "<<" shows one "<".
class TextMarkup {
public:
    TextMarkup() = delete;

    // The text as shown and its runs (in order, covering it). With `markup` off the text
    // is shown exactly as written, in one run.
    static void Parse(std::string_view text, bool markup, int32_t fontSize, std::u16string& shown,
                      std::vector<TextStyleRun>& runs);
    // Doubles every "<", so the text shows as written inside markup.
    static std::string Escape(std::string_view text);
};

}  // namespace Engine

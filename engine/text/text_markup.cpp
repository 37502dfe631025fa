/*
 * Turns marked-up UTF-8 into UTF-16 text and style runs by way of one token list. Parse first cuts
 * the source into tokens, then pairs closing tags with open ones and flags those that fail as
 * literal, and last walks the tokens with a stack of styles, passing each shown piece to Append.
 * Tokens hold byte offsets into the source, so a failed tag can still be shown as written, while
 * runs count UTF-16 units of the output. Pairing has to finish before text is emitted: whether an
 * open tag takes effect may depend on the very end of the source.
 */
#include "engine/text/text_markup.h"

#include "engine/lang/utf.h"

namespace Engine {

namespace {

enum class Tag : uint8_t { Bold, Italic, Size, Color };

// `begin` and `end` are byte offsets into the source, `end` exclusive. `tag` matters only for Open
// and Close, `size` only for an opening size tag and `color` only for an opening color tag.
struct Token {
    enum class Kind : uint8_t { Text, Less, Open, Close };
    Kind kind = Kind::Text;
    size_t begin = 0;
    size_t end = 0;
    Tag tag = Tag::Bold;
    int32_t size = 0;
    Color color;
    bool literal = false;  // a tag shown as written
};

// Gives -1 for a character that is no hex digit, which the scan in MatchTag uses as its stop test.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// substr cuts the piece short near the end of the text, so a prefix that does not fit compares
// unequal. `at` must not lie past the end, or substr throws.
bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// A well-formed tag at `at` (which holds '<'): its token and where it ends.
bool MatchTag(std::string_view text, size_t at, int32_t fontSize, Token& token) {
    struct Fixed {
        std::string_view text;
        Token::Kind kind;
        Tag tag;
    };
    // These match byte for byte: "<B>" or "<b >" finds no entry and stays plain text.
    static constexpr Fixed kFixed[] = {
        {"<b>", Token::Kind::Open, Tag::Bold},      {"</b>", Token::Kind::Close, Tag::Bold},
        {"<i>", Token::Kind::Open, Tag::Italic},    {"</i>", Token::Kind::Close, Tag::Italic},
        {"</size>", Token::Kind::Close, Tag::Size}, {"</color>", Token::Kind::Close, Tag::Color},
    };
    for (const Fixed& fixed : kFixed) {
        if (StartsWith(text, at, fixed.text)) {
            token.kind = fixed.kind;
            token.tag = fixed.tag;
            token.end = at + fixed.text.size();
            return true;
        }
    }
    if (StartsWith(text, at, "<size=")) {
        size_t i = at + 6;
        int64_t value = 0;
        const size_t digits = i;
        // At most six digits are read, so the value stays small. A seventh digit then stands where
        // '>' is expected, and the tag is refused.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 6)
            value = value * 10 + (text[i++] - '0');
        if (i == digits || i >= text.size() || text[i] != '>') return false;
        // With a font size of 24 the sizes 1 to 96 pass. Zero must be refused because a run's size
        // of 0 means the label's own size. The product is taken in 64 bits so that a large font
        // size cannot overflow it.
        if (value < 1 || value > 4 * static_cast<int64_t>(fontSize)) return false;
        token.kind = Token::Kind::Open;
        token.tag = Tag::Size;
        token.size = static_cast<int32_t>(value);
        token.end = i + 1;
        return true;
    }
    if (StartsWith(text, at, "<color=#")) {
        size_t i = at + 8;
        const size_t digits = i;
        while (i < text.size() && HexDigit(text[i]) >= 0 && i - digits < 8) ++i;
        const size_t count = i - digits;
        if ((count != 6 && count != 8) || i >= text.size() || text[i] != '>') return false;
        // Six digits fill only the first three channels, so alpha keeps its 1 and the colour is
        // opaque.
        float channels[4] = {1, 1, 1, 1};
        for (size_t c = 0; c < count / 2; ++c) {
            // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about
            // 0.502.
            const int32_t byte = HexDigit(text[digits + 2 * c]) * 16 + HexDigit(text[digits + 2 * c + 1]);
            channels[c] = static_cast<float>(byte) / 255.0f;
        }
        token.kind = Token::Kind::Open;
        token.tag = Tag::Color;
        token.color = Color(channels[0], channels[1], channels[2], channels[3]);
        token.end = i + 1;
        return true;
    }
    return false;
}

// Adds `piece` to the shown text and makes the runs cover it, either by stretching the last run or
// by adding one. An empty piece returns at once, so no run is ever empty.
void Append(std::u16string& shown, std::vector<TextStyleRun>& runs, std::string_view piece, const TextStyleRun& style) {
    if (piece.empty()) return;
    const auto start = static_cast<uint32_t>(shown.size());
    // Each UTF-8 byte gives at most one UTF-16 unit (four bytes give a pair at most), so the
    // piece is written in place and the rest cut off.
    shown.resize(start + piece.size());
    char16_t* out = shown.data() + start;
    size_t pos = 0;
    while (pos < piece.size()) {
        const auto lead = static_cast<unsigned char>(piece[pos]);
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++pos;
            continue;
        }
        // The loop ends only because DecodeNext moves `pos` past what it read.
        const char32_t cp = Utf::DecodeNext(piece, pos);
        if (cp >= 0x10000) {
            // A surrogate pair: U+1F600 leaves v = 0xF600, whose upper bits give 0xD83D and lower
            // ten bits 0xDE00.
            const char32_t v = cp - 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (v >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    shown.resize(static_cast<size_t>(out - shown.data()));
    const auto end = static_cast<uint32_t>(shown.size());
    // Neighbouring pieces of one style share a run: "a<<b" arrives as three pieces but gives a
    // single run from 0 to 3.
    if (!runs.empty() && runs.back().end == start && runs.back().SameStyle(style)) {
        runs.back().end = end;
        return;
    }
    // Only the style fields of `style` count; its bounds are replaced here.
    TextStyleRun run = style;
    run.start = start;
    run.end = end;
    runs.push_back(run);
}

}  // namespace

void TextMarkup::Parse(std::string_view text, bool markup, int32_t fontSize, std::u16string& shown,
                       std::vector<TextStyleRun>& runs) {
    shown.clear();
    runs.clear();
    if (!markup) {
        Append(shown, runs, text, TextStyleRun{});
        return;
    }
    // Tokens: plain text, "<<", and well-formed tags.
    std::vector<Token> tokens;
    size_t textStart = 0;
    // Closes the plain stretch before a token, if there is one. It leaves `textStart` alone, so
    // the callers in the loop move it past their token themselves.
    auto flush = [&](size_t until) {
        if (until > textStart) {
            Token token;
            token.begin = textStart;
            token.end = until;
            tokens.push_back(token);
        }
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // Checked before the tags, so "<<b>" becomes "<" and the text "b>", not a bold tag.
        if (i + 1 < text.size() && text[i + 1] == '<') {
            flush(i);
            Token less;
            less.kind = Token::Kind::Less;
            less.begin = i;
            less.end = i + 2;
            tokens.push_back(less);
            i += 2;
            textStart = i;
            continue;
        }
        Token tag;
        if (MatchTag(text, i, fontSize, tag)) {
            flush(i);
            tag.begin = i;
            tokens.push_back(tag);
            i = tag.end;
            textStart = i;
        } else {
            // A '<' that begins no tag stays in the current plain stretch, since `textStart` does
            // not move.
            ++i;
        }
    }
    flush(text.size());

    // Pairing: a close matches the innermost open of its kind. One that closes across other
    // open tags shows as text, and so do that open tag and the ones inside it; unclosed
    // tags show as text.
    std::vector<size_t> open;
    for (size_t t = 0; t < tokens.size(); ++t) {
        Token& token = tokens[t];
        if (token.kind == Token::Kind::Open) {
            open.push_back(t);
        } else if (token.kind == Token::Kind::Close) {
            // `depth` ends one past the matching entry in `open`, or at 0 when nothing matches. In
            // "<b>x<i>y</b>z</i>" the "</b>" finds depth 1 of 2, so it, "<b>" and "<i>" turn
            // literal and leave the stack. "</i>" then finds no open tag and turns literal too, so
            // the whole string shows as written. Tags opened outside the crossed ones stay open.
            size_t depth = open.size();
            while (depth > 0 && tokens[open[depth - 1]].tag != token.tag) --depth;
            if (depth == 0) {
                token.literal = true;
            } else if (depth == open.size()) {
                open.pop_back();
            } else {
                token.literal = true;
                for (size_t k = depth - 1; k < open.size(); ++k) tokens[open[k]].literal = true;
                open.resize(depth - 1);
            }
        }
    }
    for (const size_t t : open) tokens[t].literal = true;

    // The top is the style in force, and the first entry is the plain style beneath all tags. An
    // opening tag copies the top and changes one property, so nested tags add up; its closing tag
    // uncovers the style from before.
    std::vector<TextStyleRun> styles{TextStyleRun{}};
    for (const Token& token : tokens) {
        const std::string_view written = text.substr(token.begin, token.end - token.begin);
        if (token.kind == Token::Kind::Text || token.literal) {
            Append(shown, runs, written, styles.back());
        } else if (token.kind == Token::Kind::Less) {
            Append(shown, runs, "<", styles.back());
        } else if (token.kind == Token::Kind::Open) {
            TextStyleRun style = styles.back();
            switch (token.tag) {
                case Tag::Bold:
                    style.bold = true;
                    break;
                case Tag::Italic:
                    style.italic = true;
                    break;
                case Tag::Size:
                    style.size = token.size;
                    break;
                case Tag::Color:
                    style.colored = true;
                    style.color = token.color;
                    break;
            }
            // Tags that are not literal nest properly by now, so each pop removes the style its
            // own opening tag pushed. The size check keeps the plain style in place, as back()
            // needs an entry.
            styles.push_back(style);
        } else if (styles.size() > 1) {
            styles.pop_back();
        }
    }
}

// "<b>" becomes "<<b>", which Parse with markup on shows as "<b>" again. The reservation covers
// text without '<'; each doubled one may make the string grow.
std::string TextMarkup::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '<') escaped.push_back('<');
    }
    return escaped;
}

}  // namespace Engine

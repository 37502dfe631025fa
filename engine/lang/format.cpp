/*
 * Builds text from a pattern with placeholders and a list of type-erased arguments. FormatList
 * walks the pattern once, copying literal text and passing each placeholder's format to
 * FormatArg::AppendTo, which renders by the argument's kind. Arguments are written straight into
 * the result, so padding is worked out afterwards from what was appended. A malformed pattern
 * throws, and the text built so far is lost with the local string.
 */
#include "engine/lang/format.h"

#include "engine/lang/errors.h"
#include "engine/lang/number_text.h"
#include "engine/lang/utf.h"

namespace Engine {

// Appends to out instead of replacing it, which lets FormatList measure just the new part. The
// payload sits in unions (text_ shares storage with object_, size_ with thunk_), so kind_ alone
// tells which member may be read.
void FormatArg::AppendTo(std::string& out, std::string_view format, const CultureInfo& culture) const {
    switch (kind_) {
        case Kind::Null:
            return;
        case Kind::Bool:
            out += integer_ != 0 ? "True" : "False";
            return;
        case Kind::Char16:
            Utf::AppendCodePoint(out, static_cast<char32_t>(unsigned_));
            return;
        case Kind::Char:
            out += static_cast<char>(unsigned_);
            return;
        case Kind::Signed:
            Number::AppendTo(out, integer_, bits_, format, culture);
            return;
        case Kind::Unsigned:
            Number::AppendTo(out, unsigned_, format, culture);
            return;
        case Kind::Float:
            Number::AppendTo(out, float_, format, culture);
            return;
        case Kind::Double:
            Number::AppendTo(out, double_, format, culture);
            return;
        case Kind::String:
            out.append(text_, size_);
            return;
        case Kind::Object:
            out += thunk_(object_, format);
            return;
    }
}

std::string FormatArg::ToString(std::string_view format, const CultureInfo& culture) const {
    std::string out;
    AppendTo(out, format, culture);
    return out;
}

std::string FormatArg::ToString(std::string_view format) const {
    return ToString(format, CultureInfo::CurrentCulture());
}

namespace {

[[noreturn]] void FormatError() { throw FormatException(); }

// Widths count UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but one unit, and a character
// beyond U+FFFF takes four bytes and two units.
size_t Utf16Length(std::string_view text) {
    size_t count = 0;
    Utf::ForEachUtf16Unit(text, [&](char16_t) {
        ++count;
        return true;
    });
    return count;
}

}  // namespace

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args, const CultureInfo& culture) {
    std::string out;
    // A short pattern's text most often fits the string's own storage; reserving for it
    // would take the heap every time.
    if (pattern.size() > out.capacity()) out.reserve(pattern.size() + 8 * args.size());
    std::string format;  // a placeholder's format, unescaped
    const size_t len = pattern.size();
    size_t pos = 0;
    while (true) {
        // Literal text up to the next placeholder.
        char ch = 0;
        while (pos < len) {
            ch = pattern[pos++];
            if (ch == '}') {
                if (pos < len && pattern[pos] == '}') {
                    ++pos;
                } else {
                    FormatError();
                }
            } else if (ch == '{') {
                if (pos < len && pattern[pos] == '{') {
                    ++pos;
                } else {
                    // Steps back onto the brace so that pos stays below len even when "{" ends the
                    // pattern. The end test after the loop then lets it through as a placeholder,
                    // and the next check rejects it.
                    --pos;
                    break;
                }
            }
            out += ch;
        }
        if (pos == len) break;

        // "{" index [spaces] ["," [spaces] ["-"] width] [spaces] [":" format] "}"
        ++pos;
        if (pos == len || (ch = pattern[pos]) < '0' || ch > '9') FormatError();
        size_t index = 0;
        // The bound keeps the number from overflowing: the last step starts from at most 999999
        // and so gives at most 9999999. Leading zeros do not use it up.
        do {
            index = index * 10 + static_cast<size_t>(ch - '0');
            if (++pos == len) FormatError();
            ch = pattern[pos];
        } while (ch >= '0' && ch <= '9' && index < 1000000);
        if (index >= args.size()) FormatError();
        while (pos < len && (ch = pattern[pos]) == ' ') ++pos;
        bool leftAlign = false;
        size_t width = 0;
        if (ch == ',') {
            ++pos;
            while (pos < len && pattern[pos] == ' ') ++pos;
            if (pos == len) FormatError();
            ch = pattern[pos];
            if (ch == '-') {
                leftAlign = true;
                if (++pos == len) FormatError();
                ch = pattern[pos];
            }
            if (ch < '0' || ch > '9') FormatError();
            // Same bound as for the index. In "{0,12345678}" the loop stops at 1234567, and the 8
            // left over fails the closing brace test.
            do {
                width = width * 10 + static_cast<size_t>(ch - '0');
                if (++pos == len) FormatError();
                ch = pattern[pos];
            } while (ch >= '0' && ch <= '9' && width < 1000000);
        }
        while (pos < len && (ch = pattern[pos]) == ' ') ++pos;
        format.clear();
        if (ch == ':') {
            ++pos;
            while (true) {
                if (pos == len) FormatError();
                // Doubled braces are taken first, so "{0:a}}b}" yields the format "a}b" and only
                // the last brace closes the placeholder.
                ch = pattern[pos++];
                if (ch == '{') {
                    if (pos < len && pattern[pos] == '{') {
                        ++pos;
                    } else {
                        FormatError();
                    }
                } else if (ch == '}') {
                    if (pos < len && pattern[pos] == '}') {
                        ++pos;
                    } else {
                        --pos;
                        break;
                    }
                }
                format += ch;
            }
        }
        if (pos == len || ch != '}') FormatError();
        ++pos;

        const size_t start = out.size();
        args[index].AppendTo(out, format, culture);
        if (width > 0) {
            // With 42 and width 5 the length is 2, so three spaces go in: before the text for
            // "{0,5}", after it for "{0,-5}". Text that already fills the width is kept whole.
            const size_t length = Utf16Length(std::string_view(out).substr(start));
            if (length < width) {
                if (leftAlign) {
                    out.append(width - length, ' ');
                } else {
                    out.insert(start, width - length, ' ');
                }
            }
        }
    }
    return out;
}

std::string FormatList(std::string_view pattern, std::span<const FormatArg> args) {
    // The local handle is held until formatting returns, because the culture is passed on by
    // reference.
    const auto culture = CultureInfo::CurrentCultureHandle();
    return FormatList(pattern, args, *culture);
}

}  // namespace Engine

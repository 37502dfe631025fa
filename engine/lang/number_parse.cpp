#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/lang/number_text.h"

namespace Engine::Number {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool MatchLong(std::string_view text, size_t& pos, const std::string& symbol) {
    if (symbol.empty() || text.compare(pos, symbol.size(), symbol) != 0) return false;
    pos += symbol.size();
    return true;
}

// Symbols are nearly always one character, so that case stays inline.
inline bool Match(std::string_view text, size_t& pos, const std::string& symbol) {
    if (symbol.size() != 1) return MatchLong(text, pos, symbol);
    if (pos >= text.size() || text[pos] != symbol[0]) return false;
    ++pos;
    return true;
}

// Trailing white space, then trailing NULs (left over from fixed-size buffers), then the end.
bool AtEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    while (pos < text.size() && text[pos] == '\0') ++pos;
    return pos == text.size();
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

size_t SkipWhite(std::string_view text, size_t pos) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    return pos;
}

// [white][sign]digits[white]: the sign and the magnitude; BadFormat for other text,
// Overflow when the magnitude does not fit 64 bits.
ParseStatus ScanInteger(std::string_view text, const NumberFormatInfo& info, bool& negative, uint64_t& magnitude) {
    size_t pos = SkipWhite(text, 0);
    negative = false;
    if (Match(text, pos, info.negativeSign)) {
        negative = true;
    } else {
        Match(text, pos, info.positiveSign);
    }
    const size_t first = pos;
    const size_t last = SkipDigits(text, pos);
    // Nineteen digits always fit; only longer runs need the overflow test.
    uint64_t total = 0;
    const size_t safe = std::min(last, first + 19);
    for (; pos < safe; ++pos) total = total * 10 + static_cast<uint64_t>(text[pos] - '0');
    bool overflow = false;
    for (; pos < last; ++pos) {
        overflow = overflow || __builtin_mul_overflow(total, uint64_t{10}, &total) ||
                   __builtin_add_overflow(total, static_cast<uint64_t>(text[pos] - '0'), &total);
    }
    magnitude = total;
    if (pos == first || !AtEnd(text, pos)) return ParseStatus::BadFormat;
    return overflow ? ParseStatus::Overflow : ParseStatus::Ok;
}

template <typename T>
ParseStatus ParseSigned(std::string_view text, T& value, const NumberFormatInfo& info) {
    value = 0;
    bool negative;
    uint64_t magnitude;
    const ParseStatus status = ScanInteger(text, info, negative, magnitude);
    if (status != ParseStatus::Ok) return status;
    const auto limit = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
        if (magnitude > limit + 1) return ParseStatus::Overflow;
        value = static_cast<T>(0 - static_cast<int64_t>(magnitude - 1) - 1);
    } else {
        if (magnitude > limit) return ParseStatus::Overflow;
        value = static_cast<T>(magnitude);
    }
    return ParseStatus::Ok;
}

template <typename T>
ParseStatus ParseUnsigned(std::string_view text, T& value, const NumberFormatInfo& info) {
    value = 0;
    bool negative;
    uint64_t magnitude;
    const ParseStatus status = ScanInteger(text, info, negative, magnitude);
    if (status != ParseStatus::Ok) return status;
    // "-0" is zero; any other negative number is out of range.
    if (magnitude > std::numeric_limits<T>::max() || (negative && magnitude != 0)) return ParseStatus::Overflow;
    value = static_cast<T>(magnitude);
    return ParseStatus::Ok;
}

// The named values, accepted with white space around them and an optional positive sign.
template <typename F>
bool ParseSymbol(std::string_view text, F& value, const NumberFormatInfo& info) {
    size_t first = SkipWhite(text, 0);
    size_t last = text.size();
    while (last > first && (IsWhite(text[last - 1]) || text[last - 1] == '\0')) --last;
    std::string_view word = text.substr(first, last - first);
    if (word == info.positiveInfinitySymbol) {
        value = std::numeric_limits<F>::infinity();
        return true;
    }
    if (word == info.negativeInfinitySymbol) {
        value = -std::numeric_limits<F>::infinity();
        return true;
    }
    if (word == info.nanSymbol) {
        value = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    for (const std::string* sign : {&info.positiveSign, &info.negativeSign}) {
        if (!sign->empty() && word.substr(0, sign->size()) == *sign) {
            const std::string_view rest = word.substr(sign->size());
            if (rest == info.nanSymbol) {
                value = std::numeric_limits<F>::quiet_NaN();
                return true;
            }
            if (sign == &info.positiveSign && rest == info.positiveInfinitySymbol) {
                value = std::numeric_limits<F>::infinity();
                return true;
            }
        }
    }
    return false;
}

// The number as from_chars reads it ("123.45e-6", the sign applied afterwards). The
// text itself serves while it is already in that form (always, for invariant text
// without group separators); from the first symbol that differs, a copy is made.
class PlainNumber {
public:
    PlainNumber(std::string_view text, size_t start) : text_(text), start_(start) {}

    // The text from `start` up to `pos` is in plain form; what follows may not be.
    void Diverge(size_t pos) {
        if (copy_ != nullptr) return;
        copy_ = stack_;
        if (text_.size() > sizeof stack_) {
            heap_.resize(text_.size());  // the plain form is never longer than the text
            copy_ = heap_.data();
        }
        length_ = pos - start_;
        text_.copy(copy_, length_, start_);
    }
    void Put(std::string_view part) {
        if (copy_ == nullptr) return;
        part.copy(copy_ + length_, part.size());
        length_ += part.size();
    }
    const char* begin() const { return copy_ != nullptr ? copy_ : text_.data() + start_; }
    const char* end(size_t pos) const { return copy_ != nullptr ? copy_ + length_ : text_.data() + pos; }

private:
    std::string_view text_;
    size_t start_;
    char* copy_ = nullptr;
    size_t length_ = 0;
    char stack_[64];
    std::string heap_;
};

// [white][sign]digits[group digits...][.digits][(e|E)[sign]digits][white], with at
// least one digit before or after the point.
template <typename F>
ParseStatus ParseFloating(std::string_view text, F& value, const NumberFormatInfo& info) {
    value = 0;
    size_t pos = SkipWhite(text, 0);
    bool negative = false;
    if (Match(text, pos, info.negativeSign)) {
        negative = true;
    } else {
        Match(text, pos, info.positiveSign);
    }
    PlainNumber plain(text, pos);
    int64_t integralDigits = 0;  // counted from the first non-zero digit
    int64_t leadingFractionZeros = 0;
    bool anyDigit = false;
    bool nonZero = false;
    while (true) {
        const size_t run = pos;
        pos = SkipDigits(text, pos);
        if (pos > run) {
            anyDigit = true;
            size_t first = run;
            if (!nonZero) {
                while (first < pos && text[first] == '0') ++first;
                nonZero = first < pos;
            }
            integralDigits += static_cast<int64_t>(pos - first);
            plain.Put(text.substr(run, pos - run));
        }
        const size_t at = pos;
        if (!anyDigit || !Match(text, pos, info.groupSeparator)) break;
        plain.Diverge(at);
    }
    if (const size_t at = pos; Match(text, pos, info.decimalSeparator)) {
        if (pos - at != 1 || text[at] != '.') plain.Diverge(at);
        plain.Put(".");
        const size_t run = pos;
        pos = SkipDigits(text, pos);
        if (pos > run) {
            anyDigit = true;
            if (!nonZero) {
                size_t first = run;
                while (first < pos && text[first] == '0') ++first;
                leadingFractionZeros = static_cast<int64_t>(first - run);
                nonZero = first < pos;
            }
            plain.Put(text.substr(run, pos - run));
        }
    }
    int64_t exponent = 0;
    if (anyDigit && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t p = pos + 1;
        bool negativeExponent = false;
        if (Match(text, p, info.negativeSign)) {
            negativeExponent = true;
        } else {
            Match(text, p, info.positiveSign);
        }
        // An "e" without digits is not part of the number (and so fails below).
        if (p < text.size() && IsDigit(text[p])) {
            const std::string_view sign = text.substr(pos + 1, p - pos - 1);
            if (!sign.empty() && sign != (negativeExponent ? "-" : "+")) plain.Diverge(pos);
            plain.Put(negativeExponent ? "e-" : "e");
            const size_t run = p;
            for (; p < text.size() && IsDigit(text[p]); ++p) {
                // Far past any float's range; the cap only keeps the count from wrapping.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[p] - '0');
            }
            plain.Put(text.substr(run, p - run));
            if (negativeExponent) exponent = -exponent;
            pos = p;
        }
    }
    if (!anyDigit || !AtEnd(text, pos)) {
        return ParseSymbol(text, value, info) ? ParseStatus::Ok : ParseStatus::BadFormat;
    }
    F result{};
    if (nonZero) {
        const char* last = plain.end(pos);
        const auto read = std::from_chars(plain.begin(), last, result, std::chars_format::general);
        if (read.ec == std::errc::result_out_of_range) {
            // A huge number overflows; a tiny one is zero.
            const int64_t magnitude = (integralDigits > 0 ? integralDigits : -leadingFractionZeros) + exponent;
            if (magnitude > 0) return ParseStatus::Overflow;
            result = 0;
        } else if (read.ec != std::errc{} || read.ptr != last) {
            return ParseStatus::BadFormat;
        }
    }
    value = negative ? -result : result;
    return ParseStatus::Ok;
}

}  // namespace

ParseStatus ParseInto(std::string_view text, int8_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint8_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int16_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint16_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int32_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint32_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, int64_t& value, const CultureInfo& culture) {
    return ParseSigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, uint64_t& value, const CultureInfo& culture) {
    return ParseUnsigned(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, float& value, const CultureInfo& culture) {
    return ParseFloating(text, value, culture.NumberFormat());
}
ParseStatus ParseInto(std::string_view text, double& value, const CultureInfo& culture) {
    return ParseFloating(text, value, culture.NumberFormat());
}

namespace {
template <typename T>
bool TryParseInvariant(std::string_view text, T& value) {
    if (ParseInto(text, value, CultureInfo::InvariantCulture()) == ParseStatus::Ok) return true;
    value = 0;
    return false;
}
}  // namespace

bool TryParse(std::string_view text, int8_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint8_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int16_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint16_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int32_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint32_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, int64_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, uint64_t& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, float& value) { return TryParseInvariant(text, value); }
bool TryParse(std::string_view text, double& value) { return TryParseInvariant(text, value); }

}  // namespace Engine::Number

/*
 * Converts enumeration values between number and text for every underlying width, using one int64
 * form. Normalize defines that form, and lookup, parsing and printing pass their numbers through
 * it before comparing or returning them. Parse and TryParse share ParseInto and differ only in how
 * they report a failure. Value lookup and printing read the sorted copy made by SortByValue, while
 * name lookup reads the members in declaration order.
 */
#include "engine/reflect/enum_info.h"

#include <algorithm>
#include <charconv>

#include "engine/lang/errors.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Folds A to Z only; other bytes, including those of multi-byte characters, must match exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NamesEqual(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    if (!ignoreCase) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::string NumberText(int64_t value, bool isSigned) {
    // Twenty characters is the longest 64-bit result, sign included. to_chars writes no
    // terminator, so the string is built up to result.ptr.
    char buffer[24];
    auto result = isSigned ? std::to_chars(buffer, buffer + sizeof(buffer), value)
                           : std::to_chars(buffer, buffer + sizeof(buffer), static_cast<uint64_t>(value));
    return std::string(buffer, result.ptr);
}

}  // namespace

// Cuts the value to the underlying width, then extends it again. With one byte, -1 masks to 255; a
// signed type has its top bit set and gets the upper bits back, giving -1, while an unsigned type
// keeps 255.
int64_t EnumInfo::Normalize(int64_t value) const {
    // Eight-byte values need no change, and a shift by 64 below would be undefined.
    if (size_ >= 8) return value;
    const unsigned bits = size_ * 8;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    uint64_t raw = static_cast<uint64_t>(value) & mask;
    if (signed_ && (raw >> (bits - 1)) != 0) raw |= ~mask;
    return static_cast<int64_t>(raw);
}

// The exact pass runs first, so when names differ only in case the exact spelling wins even if
// another one was declared earlier.
const EnumInfo::Member* EnumInfo::FindByName(std::string_view name, bool ignoreCase) const {
    for (const Member& member : members_) {
        if (member.name == name) return &member;
    }
    if (ignoreCase) {
        for (const Member& member : members_) {
            if (NamesEqual(member.name, name, true)) return &member;
        }
    }
    return nullptr;
}

const EnumInfo::Member* EnumInfo::FindByValue(int64_t value) const {
    // Lets a caller pass either extension: -1 finds the member 255 of an unsigned one-byte
    // enumeration.
    value = Normalize(value);
    for (const Member& member : byValue_) {
        if (member.value == value) return &member;
    }
    return nullptr;
}

// Reports failure by code instead of throwing. `value` stays 0 unless every part succeeds, and
// `badPart` is a view into the caller's text, so it must not outlive that text.
EnumInfo::ParseError EnumInfo::ParseInto(std::string_view text, bool ignoreCase, int64_t& value,
                                         std::string_view& badPart) const {
    value = 0;
    text = Trim(text);
    if (text.empty()) return ParseError::Empty;
    uint64_t bits = 0;
    size_t start = 0;
    // The `<=` gives a trailing comma one more round: for "A," start becomes 2, equal to the size,
    // and the empty part found there is rejected.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view part = Trim(text.substr(start, comma - start));
        start = comma + 1;
        badPart = part;
        if (part.empty()) return ParseError::NotFound;
        const char first = part.front();
        if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
            std::string_view digits = part;
            // from_chars accepts a minus but no plus, so the plus is removed here; a second sign,
            // as in "+-5", is refused.
            if (first == '+') {
                digits.remove_prefix(1);
                if (digits.empty() || digits.front() == '-' || digits.front() == '+') return ParseError::NotFound;
            }
            int64_t number = 0;
            // A minus sends even an unsigned type through the signed read, so "-1" counts as out
            // of range while "-x" is still an unknown name.
            if (signed_ || digits.front() == '-') {
                auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
                if (result.ec == std::errc::result_out_of_range) return ParseError::Overflow;
                if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
                    return ParseError::NotFound;
                }
                if (!signed_) return ParseError::Overflow;  // a negative number for an unsigned type
            } else {
                uint64_t unsignedNumber = 0;
                auto result = std::from_chars(digits.data(), digits.data() + digits.size(), unsignedNumber);
                if (result.ec == std::errc::result_out_of_range) return ParseError::Overflow;
                if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
                    return ParseError::NotFound;
                }
                number = static_cast<int64_t>(unsignedNumber);
            }
            // A number that changes when cut to the underlying width does not fit: 300 in an
            // unsigned byte becomes 44, so it is an overflow.
            if (Normalize(number) != number) return ParseError::Overflow;
            bits |= static_cast<uint64_t>(number);
        } else {
            const Member* member = FindByName(part, ignoreCase);
            if (member == nullptr) return ParseError::NotFound;
            bits |= static_cast<uint64_t>(member->value);
        }
        // The last part ends at the end of the text; leaving here keeps valid text from getting an
        // extra empty part.
        if (comma == text.size()) break;
    }
    value = Normalize(static_cast<int64_t>(bits));
    return ParseError::None;
}

std::optional<int64_t> EnumInfo::TryParse(std::string_view text, bool ignoreCase) const {
    int64_t value = 0;
    std::string_view bad;
    if (ParseInto(text, ignoreCase, value, bad) != ParseError::None) return std::nullopt;
    return value;
}

int64_t EnumInfo::Parse(std::string_view text, bool ignoreCase) const {
    int64_t value = 0;
    std::string_view bad;
    switch (ParseInto(text, ignoreCase, value, bad)) {
        case ParseError::None:
            return value;
        case ParseError::Empty:
            throw ArgumentException("Must specify valid information for parsing in the string.");
        case ParseError::Overflow:
            throw OverflowException("Value was either too large or too small for an " +
                                    std::string(underlying_ ? underlying_->Name() : "integer") + ".");
        case ParseError::NotFound:
            break;
    }
    // Quotes the whole trimmed text, not just the part that failed.
    throw ArgumentException("Requested value '" + std::string(Trim(text)) + "' was not found.");
}

// Tries an exact member, then a combination of flags, then the plain number. With A=1, B=2, AB=3
// and C=4, the value 7 takes C, leaving 3, then AB, leaving 0, and prints "AB, C".
std::string EnumInfo::ToText(int64_t value) const {
    value = Normalize(value);
    if (const Member* exact = FindByValue(value)) return exact->name;
    // Zero without a member of its own has no bits to split, so it prints as "0".
    if (!flags_ || value == 0) return NumberText(value, signed_);
    // Take the largest members that fit first, so a member that combines others wins over them.
    uint64_t remaining = static_cast<uint64_t>(value);
    std::vector<const Member*> parts;
    for (auto it = byValue_.rbegin(); it != byValue_.rend() && remaining != 0; ++it) {
        const uint64_t bits = static_cast<uint64_t>(it->value);
        // All of a member's bits must still be unclaimed, so overlapping members are not listed
        // twice over the same bit. Zero members are skipped because they would match everything.
        if (bits != 0 && (remaining & bits) == bits) {
            parts.push_back(&*it);
            remaining &= ~bits;
        }
    }
    // Bits that no member covers discard the names found so far: with the members above, 9 prints
    // as "9", not as "A" plus a rest.
    if (remaining != 0) return NumberText(value, signed_);
    std::string text;
    // Parts were collected from the largest down, so walking them backwards gives ascending order.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += (*it)->name;
    }
    return text;
}

int64_t EnumInfo::Unbox(const Any& value) const {
    int64_t number = 0;
    if (value.IsNull()) throw NullReferenceException();
    if (!unbox_(value, number)) throw InvalidCastException();
    return number;
}

// Must run again after members_ changes, since byValue_ is a separate copy. The stable sort keeps
// aliases in declaration order, which makes the first declared name the one printed.
void EnumInfo::SortByValue() {
    byValue_ = members_;
    std::stable_sort(byValue_.begin(), byValue_.end(), [](const Member& a, const Member& b) {
        return static_cast<uint64_t>(a.value) < static_cast<uint64_t>(b.value);
    });
}

}  // namespace Engine::Reflect

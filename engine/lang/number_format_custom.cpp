#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/lang/number_buffer.h"

// Custom numeric formats: "0" and "#" digit places, "." the decimal point, "," group
// separators (or, right before the point, scaling by 1000 each), "%" and "‰" scale and
// show their symbol, "E+0"-style exponents, "\" escapes, quoted literals, and up to
// three ";"-separated sections for positive, negative and zero values. The format is
// UTF-8: only ASCII bytes and the three bytes of "‰" are special, so any other
// character passes through whole.
namespace Engine::Number::Detail {

namespace {

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

bool IsPerMille(std::string_view format, size_t at) { return format.substr(at, kPerMille.size()) == kPerMille; }

// The start of section `section` (0 positive, 1 negative, 2 zero); 0 when that section
// is missing or empty, so the first section serves.
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < format.size() && format[src] != 0 && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != 0) ++src;
                break;
            case ';':
                if (--section != 0) break;
                if (src < format.size() && format[src] != 0 && format[src] != ';') return src;
                return 0;
            case '\0':
                return 0;
            default:
                break;
        }
    }
    return 0;
}

// What one pass over a section learns about its digit places.
struct SectionShape {
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = 0x7FFFFFFF;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    int scaleAdjust = 0;
};

SectionShape ScanSection(std::string_view format, size_t src) {
    SectionShape s;
    while (src < format.size()) {
        const char ch = format[src++];
        if (ch == 0 || ch == ';') break;
        switch (ch) {
            case '#':
                ++s.digitCount;
                break;
            case '0':
                if (s.firstDigit == 0x7FFFFFFF) s.firstDigit = s.digitCount;
                ++s.digitCount;
                s.lastDigit = s.digitCount;
                break;
            case '.':
                if (s.decimalPos < 0) s.decimalPos = s.digitCount;
                break;
            case ',':
                if (s.digitCount > 0 && s.decimalPos < 0) {
                    if (s.thousandPos >= 0) {
                        if (s.thousandPos == s.digitCount) {
                            ++s.thousandCount;
                            break;
                        }
                        s.thousandSeps = true;
                    }
                    s.thousandPos = s.digitCount;
                    s.thousandCount = 1;
                }
                break;
            case '%':
                s.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != 0 && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != 0) ++src;
                break;
            case 'E':
            case 'e':
                if ((src < format.size() && format[src] == '0') ||
                    (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                    while (++src < format.size() && format[src] == '0') {
                    }
                    s.scientific = true;
                }
                break;
            default:
                if (IsPerMille(format, src - 1)) {
                    s.scaleAdjust += 3;
                    src += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (s.decimalPos < 0) s.decimalPos = s.digitCount;
    if (s.thousandPos >= 0) {
        if (s.thousandPos == s.decimalPos) {
            s.scaleAdjust -= s.thousandCount * 3;
        } else {
            s.thousandSeps = true;
        }
    }
    return s;
}

// A section's output as a list of steps, so each pattern is read once rather than on
// every call. Digit places and points stay steps of their own; every other character
// that shows unchanged joins a literal run. The culture's symbols are looked up when
// the steps run, so one compiled pattern serves every culture.
enum class StepKind : uint8_t { Digits, Point, Literal, Percent, PerMille, Exponent };

struct Step {
    StepKind kind;
    // Exponent: its letter and whether the positive sign shows.
    char letter = 0;
    bool positiveSign = false;
    // Digits: the number of places; Literal: the run's length; Exponent: least digits.
    int count = 0;
    // Literal: where the run starts in the compiled pattern's text.
    uint32_t offset = 0;
};

struct CompiledSection {
    size_t start = 0;  // where the section starts in the pattern (0 for the first)
    SectionShape shape;
    uint32_t firstStep = 0;
    uint32_t stepCount = 0;
};

struct CompiledFormat {
    std::string pattern;
    CompiledSection sections[3];  // positive, negative, zero; missing ones copy the first
    std::vector<Step> steps;
    std::string literals;
    // One section of digit places around at most one point and nothing else ("0.000",
    // "#0.##"): rendered straight from the digits, without running the steps.
    bool plain = false;
};

// Steps join the one before only within their own section (from `first` on).
void AddLiteral(CompiledFormat& compiled, size_t first, std::string_view text) {
    if (text.empty()) return;
    auto& steps = compiled.steps;
    if (steps.size() <= first || steps.back().kind != StepKind::Literal ||
        steps.back().offset + steps.back().count != compiled.literals.size()) {
        Step step{StepKind::Literal};
        step.offset = static_cast<uint32_t>(compiled.literals.size());
        steps.push_back(step);
    }
    compiled.literals += text;
    steps.back().count += static_cast<int>(text.size());
}

void AddStep(CompiledFormat& compiled, size_t first, StepKind kind) {
    auto& steps = compiled.steps;
    if (kind == StepKind::Digits && steps.size() > first && steps.back().kind == StepKind::Digits) {
        ++steps.back().count;
        return;
    }
    Step step{kind};
    step.count = kind == StepKind::Digits ? 1 : 0;
    steps.push_back(step);
}

// The steps of the section at `src`, read as the output would read it.
void CompileSteps(CompiledFormat& compiled, std::string_view format, size_t src, bool scientific) {
    const size_t first = compiled.steps.size();
    while (src < format.size()) {
        const char ch = format[src++];
        if (ch == 0 || ch == ';') break;
        switch (ch) {
            case '#':
            case '0':
                AddStep(compiled, first, StepKind::Digits);
                break;
            case '.':
                AddStep(compiled, first, StepKind::Point);
                break;
            case '%':
                AddStep(compiled, first, StepKind::Percent);
                break;
            case ',':
                break;
            case '\'':
            case '"': {
                const size_t from = src;
                while (src < format.size() && format[src] != 0 && format[src] != ch) ++src;
                AddLiteral(compiled, first, format.substr(from, src - from));
                if (src < format.size() && format[src] != 0) ++src;
                break;
            }
            case '\\':
                if (src < format.size() && format[src] != 0) AddLiteral(compiled, first, format.substr(src++, 1));
                break;
            case 'E':
            case 'e': {
                if (!scientific) {
                    const size_t from = src - 1;
                    if (src < format.size()) {
                        if (format[src] == '+' || format[src] == '-') ++src;
                        while (src < format.size() && format[src] == '0') ++src;
                    }
                    AddLiteral(compiled, first, format.substr(from, src - from));
                    break;
                }
                bool positiveSign = false;
                int minDigits = 0;
                if (src < format.size() && format[src] == '0') {
                    ++minDigits;  // "E0" reads as "E-0"
                } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
                } else {
                    AddLiteral(compiled, first, format.substr(src - 1, 1));
                    break;
                }
                while (++src < format.size() && format[src] == '0') ++minDigits;
                Step step{StepKind::Exponent};
                step.letter = ch;
                step.positiveSign = positiveSign;
                step.count = std::min(minDigits, 10);
                compiled.steps.push_back(step);
                scientific = false;
                break;
            }
            default:
                if (IsPerMille(format, src - 1)) {
                    AddStep(compiled, first, StepKind::PerMille);
                    src += kPerMille.size() - 1;
                } else {
                    AddLiteral(compiled, first, format.substr(src - 1, 1));
                }
                break;
        }
    }
}

// Digit places, then at most one point and the places after it.
bool IsPlainSteps(const std::vector<Step>& steps) {
    size_t i = 0;
    if (i < steps.size() && steps[i].kind == StepKind::Digits) ++i;
    if (i < steps.size() && steps[i].kind == StepKind::Point) {
        ++i;
        if (i < steps.size() && steps[i].kind == StepKind::Digits) ++i;
    }
    return i == steps.size() && !steps.empty();
}

void Compile(CompiledFormat& compiled, std::string_view format) {
    compiled.pattern.assign(format);
    compiled.steps.clear();
    compiled.literals.clear();
    const size_t starts[3] = {0, FindSection(format, 1), FindSection(format, 2)};
    for (int i = 0; i < 3; ++i) {
        CompiledSection& section = compiled.sections[i];
        if (i > 0 && starts[i] == 0) {
            section = compiled.sections[0];
            continue;
        }
        section.start = starts[i];
        section.shape = ScanSection(format, starts[i]);
        section.firstStep = static_cast<uint32_t>(compiled.steps.size());
        CompileSteps(compiled, format, starts[i], section.shape.scientific);
        section.stepCount = static_cast<uint32_t>(compiled.steps.size()) - section.firstStep;
    }
    const SectionShape& shape = compiled.sections[0].shape;
    compiled.plain = starts[1] == 0 && starts[2] == 0 && shape.scaleAdjust == 0 && !shape.thousandSeps &&
                     !shape.scientific && IsPlainSteps(compiled.steps);
}

// Patterns a thread used last, compiled. Formats come from code and data files, so the
// cache holds a few and only short ones; a longer pattern is compiled on each use.
constexpr size_t kCachedFormats = 8;
constexpr size_t kCachedPatternLength = 64;

struct FormatCache {
    CompiledFormat entries[kCachedFormats];
    size_t used = 0;
    size_t last = 0;
    size_t victim = 0;
};

// The cached compiled form of `format`, or null for a pattern too long to cache.
const CompiledFormat* Cached(std::string_view format) {
    if (format.size() > kCachedPatternLength) return nullptr;
    thread_local FormatCache cache;
    if (cache.used > 0 && cache.entries[cache.last].pattern == format) return &cache.entries[cache.last];
    for (size_t i = 0; i < cache.used; ++i) {
        if (cache.entries[i].pattern == format) {
            cache.last = i;
            return &cache.entries[i];
        }
    }
    size_t slot;
    if (cache.used < kCachedFormats) {
        slot = cache.used++;
    } else {
        slot = cache.victim;
        cache.victim = (cache.victim + 1) % kCachedFormats;
    }
    Compile(cache.entries[slot], format);
    cache.last = slot;
    return &cache.entries[slot];
}

// Output gathered on the stack and appended in a few pieces, not a character at a time.
class Sink {
public:
    explicit Sink(std::string& out) : out_(out) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void Put(char ch) {
        if (size_ == sizeof buffer_) Flush();
        buffer_[size_++] = ch;
    }
    // Culture symbols are mostly one byte: those stay inline, longer texts take a call.
    void Put(std::string_view text) {
        if (text.size() == 1) {
            Put(text[0]);
            return;
        }
        PutText(text);
    }
    [[gnu::noinline]] void PutText(std::string_view text) {
        if (text.size() > sizeof buffer_ - size_) {
            Flush();
            if (text.size() > sizeof buffer_) {
                out_.append(text);
                return;
            }
        }
        std::memcpy(buffer_ + size_, text.data(), text.size());
        size_ += text.size();
    }
    void Flush() {
        out_.append(buffer_, size_);
        size_ = 0;
    }

private:
    std::string& out_;
    size_t size_ = 0;
    char buffer_[96];
};

void PutExponent(Sink& sink, int value, char letter, int minDigits, bool positiveSign, const NumberFormatInfo& info) {
    sink.Put(letter);
    if (value < 0) {
        sink.Put(info.negativeSign);
    } else if (positiveSign) {
        sink.Put(info.positiveSign);
    }
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    for (auto length = end - buffer; length < minDigits; ++length) sink.Put('0');
    sink.Put(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// A plain pattern's text, the digits already rounded to its places: what the steps would
// write, in one pass. Runs of digits and zeros are written a fixed width at a time into a
// buffer with room past the end, then the end moves by the run's true length. False
// (nothing written) when the text would not fit.
bool RenderPlain(std::string& out, const NumberBuffer& number, const SectionShape& shape,
                 const NumberFormatInfo& info) {
    constexpr int kMaxRun = 32;
    constexpr size_t kMaxSymbol = 8;
    const int places = shape.decimalPos;
    const int fractionPlaces = shape.digitCount - places;
    const int shownIntegral = shape.firstDigit < places ? places - shape.firstDigit : 0;
    const int shownFraction = shape.lastDigit > places ? shape.lastDigit - places : 0;
    const int scale = number.scale;
    if (scale > kMaxRun || places > kMaxRun || fractionPlaces > kMaxRun || info.negativeSign.size() > kMaxSymbol ||
        info.decimalSeparator.size() > kMaxSymbol)
        return false;
    // The digits with zero bytes behind them, so that a fixed-width copy stays inside.
    char digits[NumberBuffer::kCapacity + 1 + kMaxRun] = {};
    std::memcpy(digits, number.digits, sizeof number.digits);
    const int count = static_cast<int>(std::strlen(digits));
    char text[2 * (kMaxSymbol + kMaxRun) + 2 * kMaxRun];
    char* at = text;
    const auto put = [&at](const std::string& symbol) {
        if (symbol.size() == 1) {
            *at++ = symbol[0];
        } else {
            std::memcpy(at, symbol.data(), symbol.size());
            at += symbol.size();
        }
    };
    const auto zeros = [&at](int n) {
        if (n <= 0) return;
        std::memset(at, '0', kMaxRun);
        at += n;
    };
    if (number.negative) put(info.negativeSign);
    // Integral places that must show and hold no digit, then the integral digits (zeros once
    // the significant ones run out).
    const int integral = std::max(scale, 0);
    zeros(shownIntegral - integral);
    const int integralDigits = std::min(integral, count);
    std::memcpy(at, digits, kMaxRun);
    at += integralDigits;
    zeros(integral - integralDigits);
    // Rounding left no more digits than places: zeros up to the first digit, the digits,
    // then zeros up to the places that must show.
    const int rest = count - integralDigits;
    if (shownFraction > 0 || rest > 0) {
        put(info.decimalSeparator);
        const int lead = rest > 0 ? std::max(-scale, 0) : 0;
        zeros(lead);
        std::memcpy(at, digits + integralDigits, kMaxRun);
        at += rest;
        zeros(shownFraction - lead - rest);
    }
    out.append(text, static_cast<size_t>(at - text));
    return true;
}

void Render(std::string& out, NumberBuffer& number, const CompiledFormat& compiled, const NumberFormatInfo& info) {
    const char* dig = number.digits;
    const CompiledSection* section = &compiled.sections[dig[0] == 0 ? 2 : number.negative ? 1 : 0];
    while (true) {
        if (dig[0] != 0) {
            number.scale += section->shape.scaleAdjust;
            const SectionShape& shape = section->shape;
            const int pos = shape.scientific ? shape.digitCount : number.scale + shape.digitCount - shape.decimalPos;
            RoundNumber(number, pos);
            if (dig[0] == 0) {
                // Rounded away to zero: the zero section takes over when there is one.
                const CompiledSection* zeroSection = &compiled.sections[2];
                if (zeroSection->start != section->start) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            number.scale = 0;
            number.negative = false;
        }
        break;
    }

    if (compiled.plain && RenderPlain(out, number, section->shape, info)) return;

    const SectionShape& shape = section->shape;
    const int decimalPos = shape.decimalPos;
    const int firstDigit = shape.firstDigit < decimalPos ? decimalPos - shape.firstDigit : 0;
    const int lastDigit = shape.lastDigit > decimalPos ? decimalPos - shape.lastDigit : 0;
    int digPos;
    int adjust;
    if (shape.scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = std::max(number.scale, decimalPos);
        adjust = number.scale - decimalPos;
    }
    // Group separators go after the integral digit places 3, 6, 9, ... below the
    // highest place written.
    const bool thousandSeps = shape.thousandSeps && !info.groupSeparator.empty();
    const int totalDigits = digPos + std::min(adjust, 0);
    const int groupedDigits = std::max(firstDigit, totalDigits);
    // The steps run in one of two forms, so the ungrouped form tests nothing per digit.
    auto emit = [&](auto grouped) {
        Sink sink(out);
        const char* cur = dig;
        auto putDigit = [&](char ch) {
            sink.Put(ch);
            if constexpr (decltype(grouped)::value) {
                const int below = digPos - 1;
                if (below >= 3 && below % 3 == 0 && below < groupedDigits) sink.Put(info.groupSeparator);
            }
        };
        // More integral digits than places: all of them go before the first place.
        auto putExtraDigits = [&] {
            while (adjust > 0) {
                putDigit(*cur != 0 ? *cur++ : '0');
                --digPos;
                --adjust;
            }
        };

        if (number.negative && section->start == 0) sink.Put(info.negativeSign);

        bool decimalWritten = false;
        const Step* step = compiled.steps.data() + section->firstStep;
        const Step* const end = step + section->stepCount;
        for (; step != end; ++step) {
            switch (step->kind) {
                case StepKind::Digits:
                    if (adjust > 0) putExtraDigits();
                    for (int place = 0; place < step->count; ++place) {
                        char digit;
                        if (adjust < 0) {
                            ++adjust;
                            digit = digPos <= firstDigit ? '0' : '\0';
                        } else {
                            digit = *cur != 0 ? *cur++ : digPos > lastDigit ? '0' : '\0';
                        }
                        if (digit != 0) putDigit(digit);
                        --digPos;
                    }
                    break;
                case StepKind::Point:
                    if (adjust > 0) putExtraDigits();
                    // Repeated points are not echoed; the point shows when the format has
                    // places that must show or digits remain for optional places.
                    if (digPos != 0 || decimalWritten) break;
                    if (lastDigit < 0 || (decimalPos < shape.digitCount && *cur != 0)) {
                        sink.Put(info.decimalSeparator);
                        decimalWritten = true;
                    }
                    break;
                case StepKind::Literal:
                    sink.PutText(
                        std::string_view(compiled.literals).substr(step->offset, static_cast<size_t>(step->count)));
                    break;
                case StepKind::Percent:
                    sink.Put(info.percentSymbol);
                    break;
                case StepKind::PerMille:
                    sink.Put(info.perMilleSymbol);
                    break;
                case StepKind::Exponent: {
                    const int exponent = dig[0] == 0 ? 0 : number.scale - decimalPos;
                    PutExponent(sink, exponent, step->letter, step->count, step->positiveSign, info);
                    break;
                }
            }
        }
        sink.Flush();
    };
    if (thousandSeps) {
        emit(std::true_type{});
    } else {
        emit(std::false_type{});
    }
}

}  // namespace

void FormatCustom(std::string& out, NumberBuffer& number, std::string_view format, const NumberFormatInfo& info) {
    if (const CompiledFormat* compiled = Cached(format)) {
        Render(out, number, *compiled, info);
        return;
    }
    CompiledFormat compiled;
    Compile(compiled, format);
    Render(out, number, compiled, info);
}

}  // namespace Engine::Number::Detail

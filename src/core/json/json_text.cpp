#include "core/json/json_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/json/hash.h"
#include "core/json/json_dictionary_view.h"
#include "core/json/json_list.h"
#include "core/json/json_number_text.h"
#include "core/json/json_write_log.h"
#include "engine/lang/utf.h"

namespace Corvel::Json {

namespace {

constexpr bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsWordBreak(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
        case ':':
        case '"':
            return true;
        default:
            return false;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Eight bytes at a time: whether a word holds a byte below `n` (n <= 128), above `n`
// (n <= 127) or equal to `c`. Exact for the question "is there any such byte".
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uint64_t HasLess(uint64_t w, uint64_t n) { return (w - kOnes * n) & ~w & kHighs; }
constexpr uint64_t HasMore(uint64_t w, uint64_t n) { return ((w + kOnes * (127 - n)) | w) & kHighs; }
constexpr uint64_t HasByte(uint64_t w, uint64_t c) {
    const uint64_t x = w ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}
static_assert(std::endian::native == std::endian::little, "word scans read bytes in memory order");
inline uint64_t LoadWord(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Index of the first quote, backslash or non-ASCII byte at or after `i`, or `n`.
size_t SkipPlainTextBytes(const char* p, size_t i, size_t n) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a quote or backslash compares to all ones, and the mask
    // takes the top bit of each byte, which a non-ASCII byte has of itself.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), bytes);
        if (const int mask = _mm_movemask_epi8(stops); mask != 0) {
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        }
    }
#endif
    for (; i + 8 <= n; i += 8) {
        const uint64_t w = LoadWord(p + i);
        // The lowest flagged byte of each test is exact, so the lowest of all three is
        // the first stop (bytes in memory order on this little-endian target).
        const uint64_t stops = HasByte(w, '"') | HasByte(w, '\\') | (w & kHighs);
        if (stops != 0) return i + static_cast<size_t>(std::countr_zero(stops) / 8);
    }
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\' || c >= 0x80) break;
    }
    return i;
}

constexpr bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Builds one text from UTF-16 code units and verified UTF-8 runs: a high surrogate
// waits for the unit after it, so a pair becomes one code point and a lone half its
// WTF-8 form.
class UnitBuilder {
public:
    explicit UnitBuilder(std::string& out) : out_(out) {}
    ~UnitBuilder() { Flush(); }

    void Unit(char32_t unit) {
        if (pendingHigh_ != 0) {
            if (IsLowSurrogate(unit)) {
                Engine::Utf::AppendCodePoint(out_, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
                pendingHigh_ = 0;
                return;
            }
            Flush();
        }
        if (IsHighSurrogate(unit)) {
            pendingHigh_ = unit;
        } else if (unit < 0x80) {
            out_.push_back(static_cast<char>(unit));
        } else {
            Engine::Utf::AppendCodePoint(out_, unit);
        }
    }
    void Bytes(std::string_view bytes) {
        Flush();
        out_.append(bytes);
    }
    void Replacement() {
        Flush();
        out_.append("\xEF\xBF\xBD");
    }
    void Flush() {
        if (pendingHigh_ != 0) {
            Engine::Utf::AppendCodePoint(out_, pendingHigh_);
            pendingHigh_ = 0;
        }
    }

private:
    std::string& out_;
    char32_t pendingHigh_ = 0;
};

// The outcome of reading the character at `pos` of foreign UTF-8 text as UTF-16 units.
struct Decoded {
    enum Kind { Valid, Invalid } kind;
    char32_t codePoint;
    size_t end;  // one past the bytes it covers
};

// Strict UTF-8: encoded surrogates (ED A0..BF xx) and every other ill-formed subpart
// read as U+FFFD, one per maximal subpart (one per byte for an encoded surrogate).
Decoded DecodeForeign(std::string_view text, size_t pos) {
    size_t next = pos;
    const char32_t cp = Engine::Utf::DecodeNext(text, next);
    if (cp >= 0xD800 && cp <= 0xDFFF) return {Decoded::Invalid, Engine::Utf::kReplacement, pos + 1};
    if (cp == Engine::Utf::kReplacement && !(next - pos == 3 && static_cast<unsigned char>(text[pos]) == 0xEF)) {
        return {Decoded::Invalid, cp, next};
    }
    return {Decoded::Valid, cp, next};
}

// --- Numbers ---

// sign? digits ("." digits?)? ([eE] sign? digits)?, at least one mantissa digit; and
// the decimal exponent of its first significant digit, to tell overflow from underflow.
bool ScanFloat(std::string_view word, bool& hasDot, bool& hasExponent, int64_t& leadExponent, bool& allZero) {
    size_t i = 0;
    const size_t n = word.size();
    if (i < n && (word[i] == '-' || word[i] == '+')) ++i;
    int64_t intDigits = 0;
    int64_t leadingFractionZeros = 0;
    bool seenNonZero = false;
    int64_t firstNonZeroInt = -1;
    size_t digits = 0;
    for (; i < n && word[i] >= '0' && word[i] <= '9'; ++i, ++digits) {
        if (word[i] != '0' && firstNonZeroInt < 0) firstNonZeroInt = intDigits;
        ++intDigits;
    }
    if (firstNonZeroInt >= 0) seenNonZero = true;
    hasDot = false;
    if (i < n && word[i] == '.') {
        hasDot = true;
        ++i;
        for (; i < n && word[i] >= '0' && word[i] <= '9'; ++i, ++digits) {
            if (!seenNonZero) {
                if (word[i] == '0') {
                    ++leadingFractionZeros;
                } else {
                    seenNonZero = true;
                }
            }
        }
    }
    if (digits == 0) return false;
    hasExponent = false;
    int64_t exponent = 0;
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        hasExponent = true;
        ++i;
        bool negative = false;
        if (i < n && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
        size_t expDigits = 0;
        for (; i < n && word[i] >= '0' && word[i] <= '9'; ++i, ++expDigits) {
            if (exponent < 1000000000) exponent = exponent * 10 + (word[i] - '0');
        }
        if (expDigits == 0) return false;
        if (negative) exponent = -exponent;
    }
    if (i != n) return false;
    allZero = !seenNonZero;
    if (firstNonZeroInt >= 0) {
        leadExponent = exponent + (intDigits - firstNonZeroInt - 1);
    } else {
        leadExponent = exponent - leadingFractionZeros - 1;
    }
    return true;
}

// Eight ASCII digits in one word (bytes in memory order): whether they all are digits,
// and their value, the first byte the most significant.
constexpr bool AreEightDigits(uint64_t w) {
    return (((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & kHighs) == 0;
}
constexpr uint64_t EightDigitsValue(uint64_t w) {
    w -= 0x3030303030303030ull;
    w = (w * 10) + (w >> 8);  // pairs of digits in every other byte
    constexpr uint64_t kMask = 0x000000FF000000FFull;
    constexpr uint64_t kHundredAndMillion = 100 + (uint64_t{1000000} << 32);
    constexpr uint64_t kOneAndTenThousand = 1 + (uint64_t{10000} << 32);
    return (((w & kMask) * kHundredAndMillion) + (((w >> 16) & kMask) * kOneAndTenThousand)) >> 32;
}
static_assert(AreEightDigits(0x3938373635343332ull) && EightDigitsValue(0x3938373635343332ull) == 23456789);
static_assert(!AreEightDigits(0x393837362E343332ull) && !AreEightDigits(0x3A38373635343332ull));

// Takes the digits at `i` into `mantissa` while they fit `room` (which counts down): a
// word at a time, eight digits or the digits that start the word at once, and one by
// one near the text's end or where the room ends inside a word.
constexpr uint64_t kDigitScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
inline void TakeDigits(const char* p, size_t& i, size_t n, uint64_t& mantissa, size_t& room) {
    while (i + 8 <= n) {
        const uint64_t w = LoadWord(p + i);
        // The lowest flagged byte is the first that is no digit (no carry or borrow
        // reaches it from the digits below).
        const uint64_t stops = ((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & kHighs;
        const size_t count = stops == 0 ? 8 : static_cast<size_t>(std::countr_zero(stops)) / 8;
        if (count > room) break;
        if (count == 0) return;
        // The digits moved to the word's last bytes, with '0's before them.
        const uint64_t digits = count == 8 ? w : (w << (8 * (8 - count))) | (0x3030303030303030ull >> (8 * count));
        mantissa = mantissa * kDigitScales[count] + EightDigitsValue(digits);
        i += count;
        room -= count;
        if (count < 8) return;
    }
    for (; i < n && room > 0 && IsDigit(p[i]); ++i, --room)
        mantissa = mantissa * 10 + static_cast<uint64_t>(p[i] - '0');
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// White space the integer and float readers allow after the digits; only these two can
// sit inside a word.
std::string_view TrimTrailingSpace(std::string_view word) {
    while (!word.empty() && (word.back() == '\v' || word.back() == '\f')) word.remove_suffix(1);
    return word;
}

bool ReadDouble(std::string_view word, double& value) {
    bool hasDot = false;
    bool hasExponent = false;
    int64_t leadExponent = 0;
    bool allZero = false;
    if (!ScanFloat(word, hasDot, hasExponent, leadExponent, allZero)) return false;
    const bool negative = word[0] == '-';
    const char* first = word.data() + ((word[0] == '-' || word[0] == '+') ? 1 : 0);
    const auto result = std::from_chars(first, word.data() + word.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Past the finite range a number reads as the largest double, so that no text
        // puts an infinity into game state and the writer's own 15-digit text of the
        // largest doubles reads back as a number.
        value = (allZero || leadExponent < 0) ? 0.0 : std::numeric_limits<double>::max();
    } else if (result.ec != std::errc() || result.ptr != word.data() + word.size()) {
        return false;
    }
    if (negative) value = -value;
    return true;
}

}  // namespace

// --- Parser ---

// Bump allocation in blocks that grow, freed all at once when the last value made in
// it lets go. References: the parse holds a large bias while it runs, during which
// values count theirs plainly (one thread); the sum is settled when the parse ends, so a
// parse pays no atomic operation per value.
class JsonText::Parser::Arena final : public Engine::AnyBoxArena {
public:
    explicit Arena(size_t textSize) : nextSize_(std::clamp<size_t>(textSize * 8 + 1024, 2048, kMaxBlock)) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* Allocate(size_t size, size_t align) {
        auto p = (reinterpret_cast<uintptr_t>(cursor_) + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
        if (cursor_ == nullptr || p + size > reinterpret_cast<uintptr_t>(end_)) return AllocateBlock(size, align);
        cursor_ = reinterpret_cast<char*>(p + size);
        return reinterpret_cast<void*>(p);
    }
    // One reference for each value made in the arena, taken during the parse only.
    void Retain() noexcept { ++counted_; }
    void Release() noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    void ReleaseBox() noexcept override { Release(); }
    // The bytes of all blocks of the arenas alive in the process.
    static inline std::atomic<int64_t> bytesInUse{0};
    // The parse lets go: the values' references replace its bias.
    void EndParse() noexcept {
        const int64_t change = counted_ - kParseHold;
        if (refs_.fetch_add(change, std::memory_order_acq_rel) + change == 0) delete this;
    }

private:
    static constexpr size_t kMaxBlock = size_t{256} << 10;
    static constexpr int64_t kParseHold = int64_t{1} << 48;
    struct Block {
        Block* next;
        size_t bytes;
    };

    ~Arena() {
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            bytesInUse.fetch_sub(static_cast<int64_t>(blocks_->bytes), std::memory_order_relaxed);
            ::operator delete(blocks_);
            blocks_ = next;
        }
    }

    void* AllocateBlock(size_t size, size_t align) {
        const size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        const size_t bytes = std::max(nextSize_, header + size + align);
        auto* block = static_cast<Block*>(::operator new(bytes));
        bytesInUse.fetch_add(static_cast<int64_t>(bytes), std::memory_order_relaxed);
        block->next = blocks_;
        block->bytes = bytes;
        blocks_ = block;
        cursor_ = reinterpret_cast<char*>(block) + header;
        end_ = reinterpret_cast<char*>(block) + bytes;
        nextSize_ = std::min(nextSize_ * 2, kMaxBlock);
        return Allocate(size, align);
    }

    std::atomic<int64_t> refs_{kParseHold};
    int64_t counted_ = 0;
    Block* blocks_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    size_t nextSize_;
};

namespace {

// Puts the control block and the object of a std::allocate_shared into the arena; the
// object's reference to the arena is let go with its control block.
template <typename T>
struct ArenaAllocator {
    using value_type = T;
    JsonText::Parser::Arena* arena;

    explicit ArenaAllocator(JsonText::Parser::Arena* owner) : arena(owner) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT: rebinding

    T* allocate(size_t n) {
        void* p = arena->Allocate(n * sizeof(T), alignof(T));
        arena->Retain();
        return static_cast<T*>(p);
    }
    void deallocate(T*, size_t) noexcept { arena->Release(); }
    template <typename U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }
};

}  // namespace

int64_t JsonText::Parser::ArenaBytesInUse() { return Arena::bytesInUse.load(std::memory_order_relaxed); }

JsonText::Parser::~Parser() {
    if (arena_ != nullptr) arena_->EndParse();
}

JsonText::Parser::Arena& JsonText::Parser::TheArena() {
    if (arena_ == nullptr) arena_ = new Arena(text_.size());
    return *arena_;
}

struct JsonText::Parser::Scratch {
    // Member names are views of the text, or of arena copies where they were decoded.
    std::vector<std::pair<std::string_view, Engine::Any>> members;
    std::vector<Engine::Any> items;
    std::string text;
};

Engine::Any JsonText::Parser::Parse(std::string_view jsonString) {
    thread_local Scratch scratch;
    Engine::Any root;
    {
        Parser parser(jsonString, scratch);
        root = parser.ParseRoot();
    }
    // A huge object or list leaves no huge buffers behind.
    constexpr size_t kKeep = 4096;
    if (scratch.members.empty() && scratch.members.capacity() > kKeep) scratch.members = {};
    if (scratch.items.empty() && scratch.items.capacity() > kKeep) scratch.items = {};
    if (scratch.text.capacity() > kKeep * 16) scratch.text = {};
    return root;
}

Engine::Any JsonText::Parser::ParseRoot() {
    Engine::Any value = ParseValue();
    if (failed_) return {};
    return value;
}

inline void JsonText::Parser::EatWhitespace() {
    while (pos_ < text_.size() && IsWhiteSpace(text_[pos_])) ++pos_;
}

std::string_view JsonText::Parser::NextWord() {
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsWordBreak(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
}

// The punctuation and number cases are inline in the loops; words are the rare case.
inline JsonText::TOKEN JsonText::Parser::NextToken() {
    EatWhitespace();
    if (pos_ >= text_.size()) return TOKEN::NONE;
    switch (text_[pos_]) {
        case '{':
            return TOKEN::CURLY_OPEN;
        case '}':
            ++pos_;
            return TOKEN::CURLY_CLOSE;
        case '[':
            return TOKEN::SQUARED_OPEN;
        case ']':
            ++pos_;
            return TOKEN::SQUARED_CLOSE;
        case ',':
            ++pos_;
            return TOKEN::COMMA;
        case '"':
            return TOKEN::STRING;
        case ':':
            return TOKEN::COLON;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return TOKEN::NUMBER;
        default:
            return NextWordToken();
    }
}

JsonText::TOKEN JsonText::Parser::NextWordToken() {
    // The three words, each followed by a break or the end, without scanning for the break.
    const std::string_view rest = text_.substr(pos_);
    auto isWord = [&](std::string_view word) {
        return rest.starts_with(word) && (rest.size() == word.size() || IsWordBreak(rest[word.size()]));
    };
    if (isWord("true")) {
        pos_ += 4;
        return TOKEN::TRUE;
    }
    if (isWord("false")) {
        pos_ += 5;
        return TOKEN::FALSE;
    }
    if (isWord("null")) {
        pos_ += 4;
        return TOKEN::NULL_;
    }
    const std::string_view word = NextWord();
    if (word == "false") return TOKEN::FALSE;
    if (word == "true") return TOKEN::TRUE;
    if (word == "null") return TOKEN::NULL_;
    return TOKEN::NONE;
}

Engine::Any JsonText::Parser::ParseByToken(TOKEN token) {
    switch (token) {
        case TOKEN::STRING: {
            const std::string_view text = ReadString();
            if (text.size() > UINT32_MAX) return Engine::Any(std::string(text));  // past what an arena text holds
            Arena& arena = TheArena();
            void* memory = arena.Allocate(Engine::Any::ArenaTextBytes(text.size()), Engine::Any::kArenaTextAlign);
            Engine::Any value = Engine::Any::StringInArena(text, memory, arena);
            arena.Retain();
            return value;
        }
        case TOKEN::NUMBER:
            return ParseNumber();
        case TOKEN::CURLY_OPEN:
            return ParseObject();
        case TOKEN::SQUARED_OPEN:
            return ParseList();
        case TOKEN::TRUE:
            return Engine::Any(true);
        case TOKEN::FALSE:
            return Engine::Any(false);
        default:
            return {};
    }
}

bool JsonText::Parser::Enter() {
    if (++depth_ > kMaxDepth) {
        failed_ = true;
        return false;
    }
    return true;
}

Engine::Any JsonText::Parser::ParseObject() {
    struct Leave {
        Parser& parser;
        size_t base;
        ~Leave() {
            --parser.depth_;
            parser.scratch_.members.resize(base);
        }
    } leave{*this, scratch_.members.size()};
    if (!Enter()) return {};
    ++pos_;  // the opening brace
    while (true) {
        switch (NextToken()) {
            case TOKEN::NONE:
                return {};
            case TOKEN::COMMA:
                continue;
            case TOKEN::CURLY_CLOSE: {
                Arena& arena = TheArena();
                auto hash = std::allocate_shared<Hash>(ArenaAllocator<Hash>(&arena));
                const auto count = static_cast<int32_t>(scratch_.members.size() - leave.base);
                if (count > 0) {
                    hash->EnsureCapacityIn(count, arena.Allocate(Hash::StorageBytes(count), Hash::kStorageAlign));
                }
                for (size_t i = leave.base; i < scratch_.members.size(); ++i) {
                    hash->Set(scratch_.members[i].first, std::move(scratch_.members[i].second));
                }
                return Engine::Any(std::move(hash));
            }
            default: {
                std::string_view name = ReadString();
                if (failed_) return {};
                if (!name.empty() && name.data() == scratch_.text.data()) {
                    // Decoded into the scratch text, which the next string overwrites.
                    auto* copy = static_cast<char*>(TheArena().Allocate(name.size(), 1));
                    std::memcpy(copy, name.data(), name.size());
                    name = std::string_view(copy, name.size());
                }
                // The colon, usually right after the name.
                if (pos_ >= text_.size() || text_[pos_] != ':') {
                    if (NextToken() != TOKEN::COLON) return {};
                }
                ++pos_;
                Engine::Any value = ParseValue();
                if (failed_) return {};
                scratch_.members.emplace_back(name, std::move(value));
                break;
            }
        }
    }
}

Engine::Any JsonText::Parser::ParseList() {
    struct Leave {
        Parser& parser;
        size_t base;
        ~Leave() {
            --parser.depth_;
            parser.scratch_.items.resize(base);
        }
    } leave{*this, scratch_.items.size()};
    if (!Enter()) return {};
    ++pos_;  // the opening bracket
    while (true) {
        const TOKEN token = NextToken();
        switch (token) {
            case TOKEN::NONE:
                return {};
            case TOKEN::COMMA:
                continue;
            case TOKEN::SQUARED_CLOSE: {
                Arena& arena = TheArena();
                const size_t count = scratch_.items.size() - leave.base;
                std::shared_ptr<JsonList> list;
                if (count == 0) {
                    list = std::allocate_shared<JsonList>(ArenaAllocator<JsonList>(&arena));
                } else {
                    // The items' storage too, holding a reference of its own.
                    using Storage = JsonList::allocator_type;
                    void* block = arena.Allocate(Storage::BlockBytes(count), Storage::kBlockAlign);
                    arena.Retain();
                    list =
                        std::allocate_shared<JsonList>(ArenaAllocator<JsonList>(&arena), Storage(block, count, arena));
                    list->reserve(count);
                }
                for (size_t i = leave.base; i < scratch_.items.size(); ++i)
                    list->push_back(std::move(scratch_.items[i]));
                return Engine::Any(std::move(list));
            }
            case TOKEN::COLON:
                // A colon is no value and the token reader leaves it in place; taking it
                // here as a null item keeps the loop moving through text like "[:".
                ++pos_;
                scratch_.items.emplace_back();
                break;
            default: {
                Engine::Any value = ParseByToken(token);
                if (failed_) return {};
                scratch_.items.push_back(std::move(value));
                break;
            }
        }
    }
}

std::string_view JsonText::Parser::ReadString() {
    // The opening unit is taken whatever it is (the object reader relies on that).
    scratch_.text.clear();
    if (pos_ < text_.size()) {
        if (static_cast<unsigned char>(text_[pos_]) < 0x80) {
            ++pos_;
        } else {
            // A character of two UTF-16 units loses only its first.
            const Decoded d = DecodeForeign(text_, pos_);
            pos_ = d.end;
            if (d.kind == Decoded::Valid && d.codePoint >= 0x10000) {
                Engine::Utf::AppendCodePoint(scratch_.text, 0xDC00 + ((d.codePoint - 0x10000) & 0x3FF));
            }
        }
    }
    if (scratch_.text.empty()) {
        // Plain ASCII up to the closing quote needs no builder.
        const size_t start = pos_;
        const char* p = text_.data();
        const size_t i = SkipPlainTextBytes(p, start, text_.size());
        if (i < text_.size() && p[i] == '"') {
            pos_ = i + 1;
            return std::string_view(p + start, i - start);
        }
        scratch_.text.assign(p + start, i - start);
        pos_ = i;
    }
    ReadStringInto(scratch_.text);
    return scratch_.text;
}

void JsonText::Parser::ReadStringInto(std::string& out) {
    UnitBuilder builder(out);
    const size_t n = text_.size();
    while (pos_ < n) {
        // A run of plain ASCII goes in at once.
        const size_t run = SkipPlainTextBytes(text_.data(), pos_, n);
        if (run > pos_) {
            builder.Bytes(text_.substr(pos_, run - pos_));
            pos_ = run;
            if (pos_ == n) return;
        }
        const char c = text_[pos_];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            ++pos_;
            return;
        }
        if (byte >= 0x80) {
            const Decoded d = DecodeForeign(text_, pos_);
            if (d.kind == Decoded::Invalid) {
                builder.Replacement();
            } else {
                builder.Bytes(text_.substr(pos_, d.end - pos_));
            }
            pos_ = d.end;
            continue;
        }
        ++pos_;
        if (c != '\\') {
            builder.Unit(byte);
            continue;
        }
        if (pos_ >= n) return;
        const char e = text_[pos_];
        switch (e) {
            case '"':
            case '\\':
            case '/':
                builder.Unit(static_cast<unsigned char>(e));
                ++pos_;
                break;
            case 'b':
                builder.Unit('\b');
                ++pos_;
                break;
            case 'f':
                builder.Unit('\f');
                ++pos_;
                break;
            case 'n':
                builder.Unit('\n');
                ++pos_;
                break;
            case 'r':
                builder.Unit('\r');
                ++pos_;
                break;
            case 't':
                builder.Unit('\t');
                ++pos_;
                break;
            case 'u': {
                ++pos_;
                char32_t unit = 0;
                for (int k = 0; k < 4; ++k) {
                    if (pos_ >= n) return;  // the text ends inside the escape
                    const int digit = HexValue(text_[pos_]);
                    if (digit < 0) {
                        failed_ = true;
                        return;
                    }
                    unit = (unit << 4) | static_cast<char32_t>(digit);
                    ++pos_;
                }
                builder.Unit(unit);
                break;
            }
            default:
                // Any other escaped unit is dropped with its backslash; of a character
                // of two UTF-16 units only the first goes.
                if (static_cast<unsigned char>(e) < 0x80) {
                    ++pos_;
                } else {
                    const Decoded d = DecodeForeign(text_, pos_);
                    pos_ = d.end;
                    if (d.kind == Decoded::Valid && d.codePoint >= 0x10000) {
                        builder.Unit(0xDC00 + ((d.codePoint - 0x10000) & 0x3FF));
                    }
                }
                break;
        }
    }
}

Engine::Any JsonText::Parser::ParseNumber() {
    // The usual forms, ended by a word break, are read in one pass over the text: an
    // integer of up to 19 digits, and digits with a point, an exponent or both. Every
    // other word (more digits, signs in odd places, trailing letters) goes the general way.
    const char* p = text_.data();
    const size_t n = text_.size();
    size_t i = pos_;
    const bool negative = i < n && p[i] == '-';
    if (negative) ++i;
    const size_t digits = i;
    constexpr size_t kExactDigits = 19;  // any 19 digits fit in 64 bits
    uint64_t mantissa = 0;
    size_t room = kExactDigits;
    TakeDigits(p, i, n, mantissa, room);
    const size_t intDigits = i - digits;
    if (intDigits == 0) return ParseNumberWord();
    if (i == n || IsWordBreak(p[i])) {
        constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;
        if (mantissa > (negative ? kMinMagnitude : kMinMagnitude - 1)) return ParseNumberWord();
        pos_ = i;
        return Engine::Any(negative ? static_cast<int64_t>(0 - mantissa) : static_cast<int64_t>(mantissa));
    }
    // The mantissa holds every digit while there are at most 19 of them.
    bool exact = !IsDigit(p[i]);
    while (i < n && IsDigit(p[i])) ++i;
    bool isDouble = false;
    int64_t power = 0;  // of ten, applied to the mantissa
    if (i < n && p[i] == '.') {
        isDouble = true;
        const size_t fraction = ++i;
        if (exact) TakeDigits(p, i, n, mantissa, room);
        // Digits past the exact mantissa's room.
        if (i < n && IsDigit(p[i])) exact = false;
        while (i < n && IsDigit(p[i])) ++i;
        if (i == fraction) return ParseNumberWord();
        power = -static_cast<int64_t>(i - fraction);
    }
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        isDouble = true;
        ++i;
        bool negativeExponent = false;
        if (i < n && (p[i] == '-' || p[i] == '+')) negativeExponent = p[i++] == '-';
        const size_t exponentDigits = i;
        int64_t exponent = 0;
        for (; i < n && i - exponentDigits < 6 && IsDigit(p[i]); ++i) exponent = exponent * 10 + (p[i] - '0');
        // No digits, or so many that the range is in question: the general way decides.
        if (i == exponentDigits || (i < n && IsDigit(p[i]))) return ParseNumberWord();
        power += negativeExponent ? -exponent : exponent;
    }
    if (!isDouble || (i < n && !IsWordBreak(p[i]))) return ParseNumberWord();
    double number = 0;
    if (exact && mantissa <= (uint64_t{1} << 53) && power >= -22 && power <= 22) {
        // Both operands are exact doubles, so the one rounding of the product or quotient
        // gives the correctly rounded value, as from_chars would.
        number = power < 0 ? static_cast<double>(mantissa) / kPowersOfTen[-power]
                           : static_cast<double>(mantissa) * kPowersOfTen[power];
    } else {
        const auto result = std::from_chars(p + digits, p + i, number, std::chars_format::general);
        // Past the double range the general way gives the limit of its sign, or zero.
        if (result.ec != std::errc() || result.ptr != p + i) return ParseNumberWord();
    }
    pos_ = i;
    return Engine::Any(negative ? -number : number);
}

// A number word of any form: integers beyond the usual digits, the double range's limits.
Engine::Any JsonText::Parser::ParseNumberWord() {
    const std::string_view word = TrimTrailingSpace(NextWord());
    if (word.find('.') == std::string_view::npos) {
        int64_t integer = 0;
        const auto result = std::from_chars(word.data(), word.data() + word.size(), integer);
        if (result.ec == std::errc() && result.ptr == word.data() + word.size()) return Engine::Any(integer);
        // Above the int64 range, the uint64 range stays exact (the writer writes uint64 values).
        uint64_t large = 0;
        const auto unsignedResult = std::from_chars(word.data(), word.data() + word.size(), large);
        if (unsignedResult.ec == std::errc() && unsignedResult.ptr == word.data() + word.size()) {
            return Engine::Any(large);
        }
        // An exponent form or an integer beyond 64 bits is the double it stands for.
        double number = 0;
        if (ReadDouble(word, number)) return Engine::Any(number);
        return Engine::Any(int64_t{0});
    }
    double number = 0;
    if (!ReadDouble(word, number)) number = 0;
    return Engine::Any(number);
}

// --- Serializer ---

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// What each ASCII byte becomes inside a text: 0 itself, 'u' a \u escape, another
// letter its two-character escape. Bytes from 0x80 on are the UTF-8 of non-ASCII text.
constexpr std::array<char, 128> MakeEscapes() {
    std::array<char, 128> escapes{};
    for (int c = 0; c < 32; ++c) escapes[static_cast<size_t>(c)] = 'u';
    escapes['\b'] = 'b';
    escapes['\t'] = 't';
    escapes['\n'] = 'n';
    escapes['\f'] = 'f';
    escapes['\r'] = 'r';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    escapes[0x7F] = 'u';
    return escapes;
}
constexpr std::array<char, 128> kEscapes = MakeEscapes();

// Eight bytes at a time: whether a word holds a byte that is not written as it is (a
// control, a quote, a backslash, DEL or a non-ASCII byte).
constexpr uint64_t kWordOnes = 0x0101010101010101ull;
constexpr uint64_t kWordHighs = 0x8080808080808080ull;
constexpr uint64_t WordHasByte(uint64_t w, uint64_t c) {
    const uint64_t x = w ^ (kWordOnes * c);
    return (x - kWordOnes) & ~x & kWordHighs;
}
constexpr bool WordNeedsEscapes(uint64_t w) {
    const uint64_t below = (w - kWordOnes * 0x20) & ~w & kWordHighs;
    const uint64_t above = ((w + kWordOnes * (127 - 0x7E)) | w) & kWordHighs;
    return (below | above | WordHasByte(w, '"') | WordHasByte(w, '\\')) != 0;
}

// Each thread writes its texts into a buffer of its own that it keeps between texts (up
// to kKeptScratch bytes), and copies each finished text out once. Growing the result
// string itself would take a new, never-touched block of memory at every doubling, and
// faulting in and filling those fresh pages costs more than writing the text. A text
// written while another is being written on the same thread (a value's text form that
// is itself written as JSON) takes a buffer of its own.
constexpr size_t kKeptScratch = size_t{4} << 20;
thread_local std::string scratch;
thread_local bool scratchInUse = false;

// The text is written through a cursor into the buffer, grown ahead of each piece (one
// check per value or text instead of one per byte).
class TextWriter {
public:
    TextWriter() : buffer_(scratchInUse ? own_ : scratch), holdsScratch_(!scratchInUse) {
        scratchInUse = true;
        if (buffer_.size() < 256) buffer_.resize(256);
        p_ = buffer_.data();
        end_ = p_ + buffer_.size();
    }
    ~TextWriter() {
        if (!holdsScratch_) return;
        scratchInUse = false;
        if (scratch.size() > kKeptScratch) std::string().swap(scratch);
    }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Appends the text written so far to `out`.
    void AppendTo(std::string& out) const { out.append(buffer_.data(), static_cast<size_t>(p_ - buffer_.data())); }

    void WriteValue(const Engine::Any& value, int level);
    void WriteObject(const JsonObject& object, int level);

private:
    void Reserve(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) Grow(n);
    }
    void Grow(size_t n) {
        const size_t used = static_cast<size_t>(p_ - buffer_.data());
        buffer_.resize(std::max(buffer_.size() * 2, used + n));
        p_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }
    void Put(char c) {
        Reserve(1);
        *p_++ = c;
    }
    void PutLiteral(std::string_view text) {
        Reserve(text.size());
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }
    static char* PutUnitEscape(char* p, char32_t unit) {
        p[0] = '\\';
        p[1] = 'u';
        p[2] = kHexDigits[(unit >> 12) & 0xF];
        p[3] = kHexDigits[(unit >> 8) & 0xF];
        p[4] = kHexDigits[(unit >> 4) & 0xF];
        p[5] = kHexDigits[unit & 0xF];
        return p + 6;
    }
    template <typename I>
    void WriteInteger(I value) {
        Reserve(24);
        p_ = std::to_chars(p_, end_, value).ptr;
    }
    void WriteDouble(double value) {
        Reserve(JsonNumberText::kMaxLength);
        p_ = JsonNumberText::WriteDouble(p_, value);
    }
    void WriteFloat(float value) {
        Reserve(JsonNumberText::kMaxLength);
        p_ = JsonNumberText::WriteFloat(p_, value);
    }
    // The quoted, escaped text, after `before` and followed by `after` where those are set.
    void WriteString(std::string_view text, char before = 0, char after = 0);
    void WriteChar(char16_t c);
    void WriteList(const JsonListView& list, int level);
    void WritePlainList(const JsonList& list, int level);
    void WriteDictionary(const JsonDictionaryView& dictionary, int level);
    void WriteOther(const Engine::Any& value);
    static void Enter(int level) {
        if (level > JsonText::kMaxDepth) throw Engine::DepthLimitException();
    }

    std::string own_;
    std::string& buffer_;
    bool holdsScratch_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};

void TextWriter::WriteString(std::string_view text, char before, char after) {
    const char* s = text.data();
    const size_t n = text.size();
    // Room for every remaining byte written as it is, the quotes and the separators; an
    // escape asks for its own extra room. The cursor is kept in a local while bytes are
    // stored, since a store through char* could otherwise be the member itself.
    Reserve(n + 4);
    char* p = p_;
    if (before != 0) *p++ = before;
    *p++ = '"';
    size_t i = 0;
    while (true) {
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, s + i, sizeof w);
            if (WordNeedsEscapes(w)) break;
            std::memcpy(p, &w, sizeof w);
            p += 8;
        }
        for (; i < n; ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80 || kEscapes[c] != 0) break;
            *p++ = static_cast<char>(c);
        }
        if (i >= n) break;
        p_ = p;
        Reserve(n - i + 14);
        p = p_;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            const char escape = kEscapes[c];
            if (escape == 'u') {
                p = PutUnitEscape(p, c);
            } else {
                p[0] = '\\';
                p[1] = escape;
                p += 2;
            }
            ++i;
            continue;
        }
        // Every non-ASCII UTF-16 unit (surrogates included) as \u; a byte that is not
        // UTF-8 as U+FFFD.
        size_t next = i;  // a copy, so that `i` can stay in a register in the loops above
        char32_t cp = Engine::Utf::DecodeNext(text, next);
        i = next;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            p = PutUnitEscape(p, 0xD800 + (cp >> 10));
            p = PutUnitEscape(p, 0xDC00 + (cp & 0x3FF));
        } else {
            p = PutUnitEscape(p, cp);
        }
    }
    *p++ = '"';
    if (after != 0) *p++ = after;
    p_ = p;
}

void TextWriter::WriteChar(char16_t c) {
    Reserve(8);
    *p_++ = '"';
    if (c >= 0x80) {
        p_ = PutUnitEscape(p_, c);
    } else if (const char escape = kEscapes[c]; escape == 0) {
        *p_++ = static_cast<char>(c);
    } else if (escape == 'u') {
        p_ = PutUnitEscape(p_, c);
    } else {
        p_[0] = '\\';
        p_[1] = escape;
        p_ += 2;
    }
    *p_++ = '"';
}

void TextWriter::WriteObject(const JsonObject& object, int level) {
    Enter(level);
    Put('{');
    char before = 0;
    for (const auto& [key, item] : object) {
        WriteString(key, before, ':');
        before = ',';
        WriteValue(item, level + 1);
    }
    Put('}');
}

void TextWriter::WritePlainList(const JsonList& list, int level) {
    Enter(level);
    Put('[');
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) Put(',');
        WriteValue(list[i], level + 1);
    }
    Put(']');
}

void TextWriter::WriteList(const JsonListView& list, int level) {
    if (const JsonList* plain = list.Plain()) {
        WritePlainList(*plain, level);
        return;
    }
    Enter(level);
    Put('[');
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) Put(',');
        WriteValue(list.Get(i), level + 1);
    }
    Put(']');
}

void TextWriter::WriteDictionary(const JsonDictionaryView& dictionary, int level) {
    Enter(level);
    Put('{');
    char before = 0;
    auto entry = [&](const Engine::Any& key, const Engine::Any& item) {
        WriteString(JsonDictionaryView::KeyText(key), before, ':');
        before = ',';
        WriteValue(item, level + 1);
    };
    dictionary.ForEach(entry);
    Put('}');
}

// A value of no JSON kind is written as its text form (enumerations, dates, objects with
// a text of their own), unless that text would only name its type: such a value has no
// JSON form, and is refused with an error in the log and written as null.
void TextWriter::WriteOther(const Engine::Any& value) {
    std::string text = value.ToString();
    bool typeName = false;
    if (value.Kind() == Engine::AnyKind::Object) {
        const auto object = value.As<std::shared_ptr<Engine::SharedObject>>();
        typeName = text == object->Engine::SharedObject::ToString();
    } else if (value.Kind() == Engine::AnyKind::Value || value.Kind() == Engine::AnyKind::Pointer) {
        const Engine::TypeIdentity* type = value.Type();
        typeName = type != nullptr && text == type->name;
    }
    if (typeName) {
        Detail::LogUnwritableValue(text);
        PutLiteral("null");
        return;
    }
    WriteString(text);
}

void TextWriter::WriteValue(const Engine::Any& value, int level) {
    using Engine::AnyKind;
    switch (value.Kind()) {
        case AnyKind::Null:
            PutLiteral("null");
            return;
        case AnyKind::Bool:
            if (*value.GetIf<bool>()) {
                PutLiteral("true");
            } else {
                PutLiteral("false");
            }
            return;
        case AnyKind::Char:
            WriteChar(*value.GetIf<char16_t>());
            return;
        case AnyKind::Int8:
            WriteInteger(*value.GetIf<int8_t>());
            return;
        case AnyKind::UInt8:
            WriteInteger(*value.GetIf<uint8_t>());
            return;
        case AnyKind::Int16:
            WriteInteger(*value.GetIf<int16_t>());
            return;
        case AnyKind::UInt16:
            WriteInteger(*value.GetIf<uint16_t>());
            return;
        case AnyKind::Int32:
            WriteInteger(*value.GetIf<int32_t>());
            return;
        case AnyKind::UInt32:
            WriteInteger(*value.GetIf<uint32_t>());
            return;
        case AnyKind::Int64:
            WriteInteger(*value.GetIf<int64_t>());
            return;
        case AnyKind::UInt64:
            WriteInteger(*value.GetIf<uint64_t>());
            return;
        case AnyKind::Float:
            WriteFloat(*value.GetIf<float>());
            return;
        case AnyKind::Double:
            WriteDouble(*value.GetIf<double>());
            return;
        case AnyKind::String:
            WriteString(*value.TextView());
            return;
        case AnyKind::Object:
            if (const JsonObject* object = AsJsonObject(value)) {
                WriteObject(*object, level);
                return;
            }
            break;
        case AnyKind::Value:
        case AnyKind::Pointer: {
            if (const JsonList* plain = value.GetIfShared<JsonList>()) {
                WritePlainList(*plain, level);
                return;
            }
            JsonListView list;
            if (JsonListView::TryFrom(value, list)) {
                WriteList(list, level);
                return;
            }
            JsonDictionaryView dictionary;
            if (JsonDictionaryView::TryFrom(value, dictionary)) {
                WriteDictionary(dictionary, level);
                return;
            }
            break;
        }
        case AnyKind::Enum:
        case AnyKind::Handle:
            break;
    }
    WriteOther(value);
}

}  // namespace

std::string JsonText::Serializer::Serialize(const Engine::Any& obj) {
    std::string out;
    SerializeTo(out, obj);
    return out;
}

std::string JsonText::Serializer::Serialize(const JsonObject& obj) {
    std::string out;
    SerializeTo(out, obj);
    return out;
}

void JsonText::Serializer::SerializeTo(std::string& out, const Engine::Any& obj) {
    TextWriter writer;
    writer.WriteValue(obj, 1);
    writer.AppendTo(out);
}

void JsonText::Serializer::SerializeTo(std::string& out, const JsonObject& obj) {
    TextWriter writer;
    writer.WriteObject(obj, 1);
    writer.AppendTo(out);
}

}  // namespace Corvel::Json

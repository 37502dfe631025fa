#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_object.h"
#include "engine/lang/any.h"

namespace Corvel::Json {

// The system's JSON text: a lenient reader that turns text into Hash objects, JsonLists
// and values, and a writer of compact text. Text the writer makes reads back with the
// reader; ordinary JSON from other software reads correctly.
//
// The reader never raises. It reads the first value of the text and ignores the rest;
// what it does not understand becomes null (an unknown word, a broken member), and an
// unfinished object or list is null. Text nested deeper than kMaxDepth, or a \u escape
// with a unit that is not a hexadecimal digit, makes the whole text read as none, so
// outside input can neither blow the stack nor smuggle a half-read value in. Numbers
// without "." or an exponent are int64 (uint64 above the int64 range, up to its own), all
// others double; an integer beyond both reads as a double, one past the double range as the
// largest double of its sign (one too small as zero), so no text reads as an infinity. Texts
// are kept as UTF-8: invalid bytes become U+FFFD, a \u surrogate pair one code point, a lone
// surrogate its WTF-8 form.
//
// The writer puts no white space anywhere; integers are plain digits, floats have 7 and
// doubles 15 significant digits (the "G" text of engine/lang/number_text.h), NaN and
// the infinities are written null (they have no JSON form); non-ASCII text is written
// as \u escapes, so the output is pure ASCII. Every list or array (JsonList, and any
// other the JsonListView reaches) is a JSON list; every string-keyed dictionary an
// object, as are dictionaries of other keys, each key by its text form
// (JsonDictionaryView). Values of no JSON kind (enums, dates, objects with a text of
// their own) are written as their quoted text form; a value whose text form is only its
// type name (a record) has no JSON form: it is refused with an error in the log and
// written as null. Containers nested deeper than kMaxDepth, which the reader would not
// read back, raise DepthLimitException.
class JsonText {
public:
    JsonText() = delete;

    // The deepest nesting of objects and lists that is read and written.
    static constexpr int kMaxDepth = 512;

    enum class TOKEN {
        NONE = 0,
        CURLY_OPEN = 1,
        CURLY_CLOSE = 2,
        SQUARED_OPEN = 3,
        SQUARED_CLOSE = 4,
        COLON = 5,
        COMMA = 6,
        STRING = 7,
        NUMBER = 8,
        TRUE = 9,
        FALSE = 10,
        NULL_ = 11,
    };

    static constexpr std::string_view WHITE_SPACE = " \t\n\r";
    static constexpr std::string_view WORD_BREAK = " \t\n\r{}[],:\"";

    // Reads one text. A parser is used for one Parse only.
    //
    // The objects, lists (with their items) and texts (with their bytes) one parse makes
    // sit in one arena, a few large blocks instead of allocations one by one. Each of them holds a reference to the
    // arena, so it stays alive as long as any value from it, whichever thread drops the last one; the arena is only
    // written during the parse, and what changes later (a Hash that grows, a list appended to) takes its memory from
    // the heap, so the values are as free to change and to cross threads as any others. A kept value keeps the whole
    // parse's memory (ArenaBytesInUse); to keep a small part of a large text, take a deep
    // copy (JsonConvertUtils), which holds nothing of the parse.
    class Parser {
    public:
        // The first value of the text, or none (see above).
        static Engine::Any Parse(std::string_view jsonString);

        // Where one parse's values live (json_text.cpp).
        class Arena;
        // The memory that the arenas of all parses still alive hold, in bytes: what the
        // values kept from parses cost.
        static int64_t ArenaBytesInUse();

    private:
        struct Scratch;
        Parser(std::string_view text, Scratch& scratch) : text_(text), scratch_(scratch) {}
        ~Parser();
        Parser(const Parser&) = delete;
        Parser& operator=(const Parser&) = delete;

        Engine::Any ParseRoot();
        Engine::Any ParseByToken(TOKEN token);
        Engine::Any ParseValue() { return ParseByToken(NextToken()); }
        Engine::Any ParseObject();
        Engine::Any ParseList();
        // The text of a string token: a view of the input when it needs no decoding,
        // else of the scratch text (valid until the next string is read).
        std::string_view ReadString();
        void ReadStringInto(std::string& out);
        Arena& TheArena();
        Engine::Any ParseNumber();
        Engine::Any ParseNumberWord();
        TOKEN NextToken();
        TOKEN NextWordToken();
        std::string_view NextWord();
        void EatWhitespace();
        bool Enter();

        std::string_view text_;
        size_t pos_ = 0;
        int depth_ = 0;
        bool failed_ = false;
        Arena* arena_ = nullptr;  // made at the first object, list or text
        // The members and items of the open objects and lists, kept per thread and
        // moved into each container once it is complete, so that containers are
        // allocated at their final size and a parse allocates no stacks of its own.
        Scratch& scratch_;
    };

    // Writes one value.
    class Serializer {
    public:
        static std::string Serialize(const Engine::Any& obj);
        static std::string Serialize(const JsonObject& obj);
        // Appends the text to `out`; on an error `out` is left as it was.
        static void SerializeTo(std::string& out, const Engine::Any& obj);
        static void SerializeTo(std::string& out, const JsonObject& obj);
    };

    static Engine::Any Deserialize(std::string_view json) { return Parser::Parse(json); }
    static Engine::Any jsonDecode(std::string_view json) { return Parser::Parse(json); }
    static std::string Serialize(const Engine::Any& obj) { return Serializer::Serialize(obj); }
    static std::string jsonEncode(const Engine::Any& obj) { return Serializer::Serialize(obj); }
};

}  // namespace Corvel::Json

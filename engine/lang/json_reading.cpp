/*
 * Builds a rapidjson document by running the event reader through a handler that counts nesting
 * and forwards each accepted event to the document. The two entry points differ in their stream
 * and parse flags and share ParseFrom, which runs the reader inside Populate and turns a failure
 * into an offset and a reason. A handler that returns false ends the parse, which is how excess
 * nesting stops it.
 */
#include "engine/lang/json_reading.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Engine::JsonReading {

namespace {

// Hands the reader's events on to the document and stops the parse at the first array or
// object past the limit, before the reader descends into it.
class DepthGuard {
public:
    explicit DepthGuard(rapidjson::Document& target) : target_(target) {}

    bool tooDeep() const { return tooDeep_; }

    bool Null() { return target_.Null(); }
    bool Bool(bool b) { return target_.Bool(b); }
    bool Int(int i) { return target_.Int(i); }
    bool Uint(unsigned i) { return target_.Uint(i); }
    bool Int64(int64_t i) { return target_.Int64(i); }
    bool Uint64(uint64_t i) { return target_.Uint64(i); }
    bool Double(double d) { return target_.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return target_.RawNumber(text, length, copy);
    }
    // An in-situ parse passes `copy` as false, and forwarding it unchanged lets the document point
    // into the caller's buffer.
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return target_.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return target_.Key(text, length, copy); }
    bool StartObject() { return Open() && target_.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --depth_;
        return target_.EndObject(count);
    }
    bool StartArray() { return Open() && target_.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --depth_;
        return target_.EndArray(count);
    }

private:
    // Counts first, then compares: level 512 passes, level 513 sets the flag, and the callers' &&
    // keeps that bracket from the document.
    bool Open() {
        if (++depth_ <= kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& target_;
    int depth_ = 0;
    // Needed because the reader reports a handler's refusal only as a general termination error.
    bool tooDeep_ = false;
};

template <unsigned Flags, typename Stream>
bool ParseFrom(rapidjson::Document& document, Stream& stream, ParseError& error) {
    rapidjson::Reader reader;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generate = [&](rapidjson::Document& target) {
        DepthGuard guard(target);
        result = reader.Parse<Flags>(stream, guard);
        tooDeep = guard.tooDeep();
        return !result.IsError();
    };
    // Populate stores a value only when the generator returns true, so a failed parse leaves null
    // here, not the earlier content.
    document.SetNull();
    document.Populate(generate);
    if (!result.IsError()) return true;
    // Past the limit the reader has taken the bracket that opened one level too many.
    error.offset = tooDeep ? result.Offset() - 1 : result.Offset();
    error.reason = tooDeep ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                           : std::string(rapidjson::GetParseError_En(result.Code()));
    return false;
}

}  // namespace

bool Parse(rapidjson::Document& document, std::string_view text, ParseError& error) {
    // Bounded by the length, so `text` needs no terminating NUL.
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);  // skips a BOM
    return ParseFrom<rapidjson::kParseDefaultFlags>(document, stream, error);
}

bool ParseInsitu(rapidjson::Document& document, char* text, ParseError& error) {
    // Strings are unescaped over the source, so the buffer must outlive the document's use of
    // them.
    rapidjson::InsituStringStream stream(text);
    return ParseFrom<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag |
                     rapidjson::kParseFullPrecisionFlag>(document, stream, error);
}

}  // namespace Engine::JsonReading

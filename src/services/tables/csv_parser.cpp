#include "services/tables/csv_parser.h"

#include <streambuf>
#include <utility>

#include "engine/lang/utf.h"
#include "services/tables/csv_reader.h"

namespace Corvel::CSV {

void CsvDiagnostics::Add(int32_t line, std::string message) {
    if (entries_.size() < kMaxEntries) {
        entries_.push_back({line, std::move(message)});
    } else {
        ++dropped_;
    }
}

namespace {

// Collects whole records; `ready` holds those finished since it was last emptied.
struct RecordSink {
    Record current;
    std::vector<Record>* ready;

    bool Field(const std::string& text) {
        current.push_back(text);
        return true;
    }
    bool EndRecord() {
        ready->push_back(std::move(current));
        current.clear();
        return true;
    }
};

// Reads one character from the stream's buffer: its bytes into `bytes`, its code point
// (CsvMachine::kInvalid for bytes that are not UTF-8) into `cp`. False at the end.
// Only the bytes a well-formed sequence could take are consumed, so a bad sequence never
// swallows the character after it.
bool ReadCharacter(std::streambuf& buffer, char32_t& cp, std::string& bytes) {
    using Traits = std::streambuf::traits_type;
    const auto first = buffer.sbumpc();
    if (Traits::eq_int_type(first, Traits::eof())) return false;
    const auto lead = static_cast<unsigned char>(Traits::to_char_type(first));
    bytes.assign(1, static_cast<char>(lead));
    if (lead < 0x80) {
        cp = lead;
        return true;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    while (bytes.size() < length) {
        const auto next = buffer.sgetc();
        if (Traits::eq_int_type(next, Traits::eof())) break;
        const auto byte = static_cast<unsigned char>(Traits::to_char_type(next));
        if ((byte & 0xC0) != 0x80) break;
        bytes.push_back(static_cast<char>(byte));
        buffer.sbumpc();
    }
    size_t pos = 0;
    cp = Engine::Utf::DecodeNext(bytes, pos);
    // A decoded sequence shorter than what was read is ill-formed too (an overlong form or
    // a surrogate): the bytes stay one ordinary character either way.
    if (pos != bytes.size() || (cp == Engine::Utf::kReplacement && bytes != "\xEF\xBF\xBD")) {
        cp = CsvMachine<RecordSink>::kInvalid;
    }
    return true;
}

Engine::Generator<Record> ParseStream(std::istream* reader, char32_t delimiter, char32_t qualifier,
                                      CsvDiagnostics* diagnostics) {
    std::vector<Record> ready;
    RecordSink sink{{}, &ready};
    CsvMachine<RecordSink> machine(delimiter, qualifier, sink, diagnostics);
    std::streambuf* buffer = reader->rdbuf();
    std::string bytes;
    char32_t cp = 0;
    while (buffer != nullptr && ReadCharacter(*buffer, cp, bytes)) {
        machine.Feed(cp, bytes);
        for (Record& record : ready) co_yield std::move(record);
        ready.clear();
    }
    machine.Finish();
    for (Record& record : ready) co_yield std::move(record);
}

}  // namespace

std::vector<Record> CsvParser::Parse(std::string_view content, char32_t delimiter, char32_t qualifier,
                                     CsvDiagnostics* diagnostics) {
    std::vector<Record> records;
    RecordSink sink{{}, &records};
    CsvMachine<RecordSink> machine(delimiter, qualifier, sink, diagnostics);
    machine.FeedText(content);
    machine.Finish();
    return records;
}

Engine::Enumerable<Record> CsvParser::Parse(std::istream& reader, char32_t delimiter, char32_t qualifier,
                                            CsvDiagnostics* diagnostics) {
    return Engine::Enumerable<Record>::FromGenerator(&ParseStream, &reader, delimiter, qualifier, diagnostics);
}

HeadAndTail<Record> CsvParser::ParseHeadAndTail(std::istream& reader, char32_t delimiter, char32_t qualifier) {
    return HeadAndTail<Record>(Parse(reader, delimiter, qualifier));
}

}  // namespace Corvel::CSV

#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lang/enumerable.h"
#include "engine/lang/errors.h"

namespace Corvel::CSV {

// What the reader noticed in text it accepted anyway. Lines count from 1; every line end
// counts, inside quotes too.
struct CsvDiagnostic {
    int32_t line = 0;
    std::string message;
};

// A bounded list of diagnostics: the first kMaxEntries are kept, the rest only counted.
class CsvDiagnostics {
public:
    static constexpr size_t kMaxEntries = 100;

    void Add(int32_t line, std::string message);
    const std::vector<CsvDiagnostic>& entries() const { return entries_; }
    // Diagnostics past the kept ones.
    int64_t dropped() const { return dropped_; }
    int64_t total() const { return static_cast<int64_t>(entries_.size()) + dropped_; }

private:
    std::vector<CsvDiagnostic> entries_;
    int64_t dropped_ = 0;
};

// The first element of a sequence (T{} when it is empty) and the rest of that same
// enumeration: the source is enumerated once, and the tail goes on from where the head
// was taken, so enumerating the tail a second time yields nothing more.
template <typename T>
class HeadAndTail {
public:
    explicit HeadAndTail(const Engine::Enumerable<T>& source) {
        if (source.IsNull()) throw Engine::ArgumentNullException("source");
        auto cursor = std::make_shared<Engine::Enumerator<T>>(source.GetEnumerator());
        if (cursor->MoveNext()) head = cursor->Current();
        tail = Engine::Enumerable<T>::FromGenerator(&HeadAndTail::Rest, std::move(cursor));
    }

    T head{};
    Engine::Enumerable<T> tail;

private:
    static Engine::Generator<T> Rest(std::shared_ptr<Engine::Enumerator<T>> cursor) {
        while (cursor->MoveNext()) co_yield cursor->Current();
    }
};

using Record = std::vector<std::string>;

// Reads delimited records (CSV and its kin). Input is UTF-8, read by code points; the
// delimiter and the qualifier are one code point each. Any input is accepted: quotes left
// open simply end with the input, text after a closing qualifier joins the field, and bytes
// that are not UTF-8 pass into the field unchanged. Such places are reported to the
// optional diagnostics list.
//
// Rules: a line end is LF or CR LF (a lone CR is white space at a field's start and text
// elsewhere). At a field's start white space is skipped and the qualifier opens quotes;
// inside quotes two qualifiers give one and a single one closes them. Blank lines give no
// record, and no record is ever empty.
class CsvParser {
public:
    CsvParser() = delete;

    static std::vector<Record> Parse(std::string_view content, char32_t delimiter, char32_t qualifier,
                                     CsvDiagnostics* diagnostics = nullptr);
    // The records of `reader`, read lazily one by one from where the stream stands when the
    // enumeration starts. The sequence borrows the stream (and the diagnostics list): both
    // must outlive every enumeration of it. An error thrown by the stream's buffer comes out
    // of the step that met it, after the records before it were yielded.
    static Engine::Enumerable<Record> Parse(std::istream& reader, char32_t delimiter, char32_t qualifier,
                                            CsvDiagnostics* diagnostics = nullptr);
    // The first record and the others, over one pass of the stream (borrowed as above).
    static HeadAndTail<Record> ParseHeadAndTail(std::istream& reader, char32_t delimiter, char32_t qualifier);
};

}  // namespace Corvel::CSV

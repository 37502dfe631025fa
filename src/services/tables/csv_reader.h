#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/lang/text.h"
#include "engine/lang/utf.h"
#include "services/tables/csv_parser.h"

namespace Corvel::CSV {

// The record reader's state machine, shared by the whole-text and the stream forms and by
// the page import. It is fed one character at a time (its code point and its bytes) or, by
// the whole-text form, runs of ordinary characters; it hands finished fields and records to
// a sink:
//   bool Field(const std::string& text);  // false stops the reading
//   bool EndRecord();                     // likewise
// The field's buffer is reused from field to field, so a sink that copies the text makes
// one allocation of the exact size for a long field and none for a short one.
// Two characters need one of look-ahead (CR before LF, a qualifier inside quotes before a
// second one); the machine keeps them pending instead of peeking, so any source can feed it.
template <typename Sink>
class CsvMachine {
public:
    // A code point that stands for bytes that are not UTF-8: an ordinary character.
    static constexpr char32_t kInvalid = 0xFFFFFFFFu;

    CsvMachine(char32_t delimiter, char32_t qualifier, Sink& sink, CsvDiagnostics* diagnostics)
        : delimiter_(delimiter), qualifier_(qualifier), sink_(sink), diagnostics_(diagnostics) {}

    bool stopped() const { return stopped_; }

    void Feed(char32_t cp, std::string_view bytes) {
        if (crPending_) {
            crPending_ = false;
            if (cp == U'\n') {
                EndLine();
                return;
            }
            LoneCarriageReturn();
            if (stopped_) return;
        }
        switch (state_) {
            case State::Start:
                if (cp == qualifier_) {
                    state_ = State::Quoted;
                    quoteLine_ = line_;
                } else if (cp == delimiter_) {
                    EndField();
                } else if (cp == U'\n') {
                    EndLine();
                } else if (cp == U'\r') {
                    crPending_ = true;
                } else if (cp != kInvalid && IsSpace(cp)) {
                    // Skipped: white space before a field's text.
                } else {
                    Append(bytes);
                    state_ = State::Field;
                }
                break;
            case State::Field:
                if (cp == delimiter_) {
                    EndField();
                } else if (cp == U'\n') {
                    EndLine();
                } else if (cp == U'\r') {
                    crPending_ = true;
                } else {
                    Append(bytes);
                }
                break;
            case State::Quoted:
                if (cp == qualifier_) {
                    state_ = State::QuotePending;
                } else {
                    if (cp == U'\n') ++line_;
                    buffer_.append(bytes);
                }
                break;
            case State::QuotePending:
                if (cp == qualifier_) {
                    buffer_.append(bytes);
                    state_ = State::Quoted;
                } else {
                    CloseQuotes();
                    Feed(cp, bytes);
                }
                break;
        }
    }

    // Feeds a whole text, taking runs of ordinary characters at once where the delimiter
    // and the qualifier are ASCII (then no byte of a multi-byte character can be mistaken
    // for either).
    void FeedText(std::string_view text) {
        const bool ascii = delimiter_ < 0x80 && qualifier_ < 0x80;
        const char delimiter = static_cast<char>(delimiter_);
        const char qualifier = static_cast<char>(qualifier_);
        size_t pos = 0;
        while (pos < text.size() && !stopped_) {
            if (ascii && !crPending_) {
                if (state_ == State::Field) {
                    const size_t end = ScanField(text, pos, delimiter, qualifier);
                    if (end > pos) {
                        Append(text.substr(pos, end - pos));
                        pos = end;
                        continue;
                    }
                } else if (state_ == State::Quoted) {
                    size_t end = pos;
                    while (end < text.size() && text[end] != qualifier) {
                        if (text[end] == '\n') ++line_;
                        ++end;
                    }
                    if (end > pos) {
                        buffer_.append(text.data() + pos, end - pos);
                        pos = end;
                        continue;
                    }
                }
            }
            const size_t start = pos;
            const unsigned char lead = static_cast<unsigned char>(text[pos]);
            char32_t cp;
            if (lead < 0x80) {
                cp = lead;
                ++pos;
            } else {
                cp = Engine::Utf::DecodeNext(text, pos);
                if (cp == Engine::Utf::kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD") cp = kInvalid;
            }
            Feed(cp, text.substr(start, pos - start));
        }
    }

    // The end of the input.
    void Finish() {
        if (stopped_) return;
        if (crPending_) {
            crPending_ = false;
            LoneCarriageReturn();
            if (stopped_) return;
        }
        if (state_ == State::QuotePending) CloseQuotes();
        if (state_ == State::Quoted) {
            Diagnose(quoteLine_, "Quoted field not closed");
            state_ = State::Field;
        }
        EndRecord();
    }

private:
    enum class State { Start, Field, Quoted, QuotePending };

    static bool IsSpace(char32_t cp) {
        if (cp < 0x80) return cp == U' ' || (cp >= U'\t' && cp <= U'\r');
        return Engine::Text::IsWhiteSpace(cp);
    }

    // The end of an ordinary run inside an unquoted field.
    static size_t ScanField(std::string_view text, size_t pos, char delimiter, char qualifier) {
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == delimiter || c == qualifier || c == '\n' || c == '\r') break;
            ++pos;
        }
        return pos;
    }

    // A CR that no LF follows, outside quotes: white space at a field's start, text after it.
    void LoneCarriageReturn() {
        if (state_ == State::Field) Append("\r");
    }

    void Append(std::string_view bytes) {
        if (closedQuote_ && !reported_) {
            reported_ = true;
            Diagnose(line_, "Text after closing quote");
        }
        buffer_.append(bytes);
    }

    void CloseQuotes() {
        state_ = buffer_.empty() ? State::Start : State::Field;
        closedQuote_ = true;
    }

    void EndField() {
        ++fields_;
        closedQuote_ = false;
        reported_ = false;
        state_ = State::Start;
        if (!sink_.Field(buffer_)) stopped_ = true;
        buffer_.clear();
    }

    void EndRecord() {
        if (fields_ > 0 || !buffer_.empty()) {
            EndField();
            if (stopped_) return;
            if (!sink_.EndRecord()) stopped_ = true;
        }
        fields_ = 0;
        closedQuote_ = false;
        reported_ = false;
        state_ = State::Start;
    }

    void EndLine() {
        EndRecord();
        ++line_;
    }

    void Diagnose(int32_t line, const char* message) {
        if (diagnostics_ != nullptr) diagnostics_->Add(line, message);
    }

    const char32_t delimiter_;
    const char32_t qualifier_;
    Sink& sink_;
    CsvDiagnostics* diagnostics_;
    std::string buffer_;
    State state_ = State::Start;
    int64_t fields_ = 0;
    int32_t line_ = 1;
    int32_t quoteLine_ = 1;
    bool crPending_ = false;
    bool closedQuote_ = false;  // the field's quotes have closed
    bool reported_ = false;     // the field's text after them was reported
    bool stopped_ = false;
};

}  // namespace Corvel::CSV

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvel::Json {

// Walks a text one code unit at a time, knowing whether the unit it stands on is
// escaped by a backslash. Works on the UTF-8 bytes: the only units it looks at (quote
// and backslash) are single bytes, and no byte of a multi-byte character equals them.
class StringWalker {
public:
    explicit StringWalker(std::string_view s) : text_(s) {}

    // Advances to the next unit; false at the end.
    bool MoveNext();

    int32_t Index() const { return index_; }
    bool IsEscaped() const { return isEscaped_; }
    char CurrentChar() const { return text_[static_cast<size_t>(index_)]; }

private:
    std::string_view text_;
    int32_t index_ = -1;
    bool isEscaped_ = false;
};

// Builds the printed text line by line, one tab per indent level.
class IndentWriter {
public:
    void Indent() { ++indent_; }
    void UnIndent() {
        if (indent_ > 0) --indent_;
    }
    void WriteLine(std::string_view line);
    std::string ToString() const { return out_; }

private:
    std::string out_;
    int32_t indent_ = 0;
};

// Pretty-prints compact JSON text for logs: every bracket and member on its own line,
// indented by tabs, each line ended by a line feed; quoted texts are left alone.
// Printing printed text again gives the same text.
class JsonFormatter {
public:
    explicit JsonFormatter(std::string_view json) : walker_(json) {}

    std::string Format();

private:
    void WriteCurrentLine();

    StringWalker walker_;
    IndentWriter writer_;
    std::string line_;
    bool _quoted = false;
};

}  // namespace Corvel::Json

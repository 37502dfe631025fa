/*
 * Splits JSON text into indented lines in one pass, collecting characters in line_ until a
 * bracket, comma or the end flushes them. For {"a":[1,2]} the lines are {, "a":, [, 1,, 2, ] and
 * }, at depths 0, 1, 1, 2, 2, 1 and 0.
 */
#include "core/json/json_formatter.h"

#include "engine/lang/text.h"

namespace Corvel::Json {

bool StringWalker::MoveNext() {
    if (index_ + 1 >= static_cast<int32_t>(text_.size())) return false;
    // Runs before the index moves, so it tests the unit being left. An escaped backslash escapes
    // nothing: in \\" the quote still ends the text.
    isEscaped_ = index_ >= 0 && text_[static_cast<size_t>(index_)] == '\\' && !isEscaped_;
    ++index_;
    return true;
}

void IndentWriter::WriteLine(std::string_view line) {
    out_.append(static_cast<size_t>(indent_), '\t');
    out_.append(line);
    out_.push_back('\n');
}

std::string JsonFormatter::Format() {
    while (walker_.MoveNext()) {
        const char c = walker_.CurrentChar();
        if (c == '"' && !walker_.IsEscaped()) _quoted = !_quoted;
        if (_quoted) {
            line_.push_back(c);
            continue;
        }
        switch (c) {
            case '{':
            case '[':
                WriteCurrentLine();
                line_.push_back(c);
                WriteCurrentLine();
                writer_.Indent();
                break;
            case '}':
            case ']':
                WriteCurrentLine();
                writer_.UnIndent();
                // The closer stays in line_ so that a following comma joins it, as in "],".
                line_.push_back(c);
                break;
            case ',':
                line_.push_back(c);
                WriteCurrentLine();
                break;
            default:
                line_.push_back(c);
                break;
        }
    }
    WriteCurrentLine();
    return writer_.ToString();
}

void JsonFormatter::WriteCurrentLine() {
    // Drops the old indentation when the input was already printed.
    const std::string trimmed = Engine::Text::Trim(line_);
    if (!trimmed.empty()) writer_.WriteLine(trimmed);
    line_.clear();
}

}  // namespace Corvel::Json

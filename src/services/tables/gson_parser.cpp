#include "services/tables/gson_parser.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/lang/dictionary.h"

namespace Corvel::Gson {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsBracket(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool tooDeep() const { return tooDeep_; }

    // The value at the cursor; the caller has skipped blanks and is not at the end.
    Engine::Any Value(int depth) {
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            if (depth >= GsonParser::kMaxDepth) {
                tooDeep_ = true;
                return nullptr;
            }
            ++pos_;
            return c == '{' ? Object(depth + 1) : Array(depth + 1);
        }
        if (c == '}' || c == ']') {
            Engine::Log::Error(c == '}' ? "Unexpected start token: CURLY_CLOSE"
                                        : "Unexpected start token: SQUARED_CLOSE");
            ++pos_;
            SkipBlanks();
            return nullptr;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && !IsBracket(text_[pos_])) ++pos_;
        std::string word(text_.substr(start, pos_ - start));
        SkipBlanks();
        return word;
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    // Values up to `close` or the end of the input.
    template <typename Add>
    void Sequence(int depth, char close, Add&& add) {
        while (!tooDeep_) {
            SkipBlanks();
            if (AtEnd()) return;
            if (text_[pos_] == close) {
                ++pos_;
                SkipBlanks();
                return;
            }
            add(Value(depth));
        }
    }

    Engine::Any Object(int depth) {
        Engine::Dictionary<std::string, Engine::Any> members;
        Sequence(depth, '}',
                 [&members](Engine::Any value) { members.Add(std::to_string(members.Count()), std::move(value)); });
        return members;
    }

    Engine::Any Array(int depth) {
        std::vector<Engine::Any> items;
        Sequence(depth, ']', [&items](Engine::Any value) { items.push_back(std::move(value)); });
        return items;
    }

    std::string_view text_;
    size_t pos_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

Engine::Any GsonParser::Decode(std::string_view text) {
    Reader reader(text);
    reader.SkipBlanks();
    if (reader.AtEnd()) return nullptr;
    const size_t start = text.find_first_not_of(" \t\n\r");
    if (!IsBracket(text[start])) return std::string(text.substr(start));
    Engine::Any value = reader.Value(0);
    if (reader.tooDeep()) {
        Engine::Log::Error("Nesting too deep");
        return nullptr;
    }
    return value;
}

}  // namespace Corvel::Gson

/*
 * Builds text keys for data items, looks them up in DBText and formats the results. The GetText
 * overloads make a key with GetTextKey and hand it to the matching Localize, and a Localize with
 * arguments passes the looked-up text on to FormatText. The one state kept here is the pattern
 * reported last, which FormatText updates and ResetReports clears.
 */
#include "app/db/db_text_utils.h"

#include <string>

#include "app/db/db_text.h"
#include "engine/core/log.h"
#include "engine/lang/culture.h"
#include "engine/lang/errors.h"
#include "engine/reflect/type.h"

namespace Corvel::DB {

namespace {

// The pattern that failed last: a text that keeps failing on every binding pass is
// reported once, a new failing pattern again.
std::string& LastReportedPattern() {
    static std::string pattern;
    return pattern;
}

std::vector<Engine::FormatArg> ToArgs(std::span<const Engine::Any> args) {
    return std::vector<Engine::FormatArg>(args.begin(), args.end());
}

}  // namespace

// A null item counts as an empty name: item "Sword" with key "Title" gives "Sword@Title", no item
// gives "@Title", and no item with an empty key gives an empty string.
std::string DBTextUtils::GetTextKey(const IDBItem* item, std::string_view key) {
    std::string textKey = item == nullptr ? std::string() : item->name();
    if (!key.empty()) {
        textKey += DBText::Separator;
        textKey += key;
    }
    return textKey;
}

std::string DBTextUtils::FormatText(std::string_view text, std::span<const Engine::FormatArg> args) {
    try {
        return Engine::FormatList(text, args, Engine::CultureInfo::InvariantCulture());
    } catch (const Engine::FormatException& error) {
        std::string& reported = LastReportedPattern();
        // One pattern is remembered, so two broken texts that fail in turn are logged each time
        // they alternate.
        if (reported != text) {
            reported = std::string(text);
            Engine::Log::Error("Invalid format \"" + reported + "\" of a localized text: " + error.what());
        }
        // The placeholders stay visible in the result, as in "Level {0}".
        return std::string(text);
    }
}

void DBTextUtils::ResetReports() { LastReportedPattern().clear(); }

std::string DBTextUtils::Localize(std::string_view key) {
    // An empty key skips the look-up and comes back as an empty string.
    if (const std::string* text = key.empty() ? nullptr : DBText::FindText(key)) return *text;
    return std::string(key);
}

std::string DBTextUtils::Localize(std::string_view key, const Engine::Any& arg) {
    const Engine::FormatArg args[] = {Engine::FormatArg(arg)};
    // For a missing text the key itself becomes the pattern; a key without braces passes through
    // formatting unchanged.
    return FormatText(Localize(key), args);
}

std::string DBTextUtils::Localize(std::string_view key, std::span<const Engine::Any> args) {
    const std::vector<Engine::FormatArg> list = ToArgs(args);
    return FormatText(Localize(key), list);
}

std::string DBTextUtils::GetText(const IDBItem* item, std::string_view key) { return Localize(GetTextKey(item, key)); }

std::string DBTextUtils::GetText(const IDBItem* item, std::string_view key, const Engine::Any& arg) {
    return Localize(GetTextKey(item, key), arg);
}

std::string DBTextUtils::GetText(const IDBItem* item, std::string_view key, std::span<const Engine::Any> args) {
    return Localize(GetTextKey(item, key), args);
}

bool DBTextUtils::IsLocalized(std::string_view key) { return !key.empty() && DBText::FindText(key) != nullptr; }

bool DBTextUtils::HasLocale(const IDBItem* item, std::string_view key) { return IsLocalized(GetTextKey(item, key)); }

bool DBTextUtils::TryLocalize(std::string_view key, std::string& text) { return TryLocalize(key, text, key); }

// `text` is written in both outcomes, so the return value alone tells a found text from the
// default.
bool DBTextUtils::TryLocalize(std::string_view key, std::string& text, std::string_view defaultText) {
    if (const std::string* found = key.empty() ? nullptr : DBText::FindText(key)) {
        text = *found;
        return true;
    }
    text = std::string(defaultText);
    return false;
}

std::string DBTextUtils::EnumTextKey(const Engine::Any& value, std::string_view key) {
    std::string typeName;
    // A value without a type leaves the type name empty, so the key then starts with the dot.
    if (const Engine::TypeIdentity* identity = value.Type()) {
        const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
        // The reflected name is preferred; the identity's own name serves types that have no
        // descriptor. A type named "Color" with value "Red" and key "Title" gives
        // "Color.Red@Title".
        typeName = type != nullptr ? std::string(type->Name()) : std::string(identity->name);
    }
    return Engine::Format("{0}.{1}@{2}", typeName, value.ToString(), key);
}

}  // namespace Corvel::DB

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "engine/reflect/enum_info.h"

namespace Corvel::DB {

// Text keys of items and look-ups in the text table. A missing text shows its key, so a
// missing translation is visible on screen and never an error.
//
// Formatted texts come from authors and the server: a malformed pattern (or one asking for
// more arguments than given) gives the looked-up text unformatted, with the error logged
// once for as long as the same pattern keeps failing. Numbers are written in the invariant
// culture whatever the thread's culture, so every device shows the same digits.
class DBTextUtils {
public:
    DBTextUtils() = delete;

    // The item's name when `key` is empty, else name, "@", key.
    static std::string GetTextKey(const IDBItem* item, std::string_view key);

    static std::string Localize(std::string_view key);
    static std::string Localize(std::string_view key, const Engine::Any& arg);
    static std::string Localize(std::string_view key, std::span<const Engine::Any> args);
    static std::string GetText(const IDBItem* item, std::string_view key);
    static std::string GetText(const IDBItem* item, std::string_view key, const Engine::Any& arg);
    static std::string GetText(const IDBItem* item, std::string_view key, std::span<const Engine::Any> args);

    static bool IsLocalized(std::string_view key);
    static bool HasLocale(const IDBItem* item, std::string_view key);
    static bool TryLocalize(std::string_view key, std::string& text);
    static bool TryLocalize(std::string_view key, std::string& text, std::string_view defaultText);

    static std::string GetTitle(const IDBItem* item) { return GetText(item, "Title"); }
    static bool HasTitle(const IDBItem* item) { return HasLocale(item, "Title"); }
    static std::string GetDescription(const IDBItem* item) { return GetText(item, "Description"); }
    static bool HasDescription(const IDBItem* item) { return HasLocale(item, "Description"); }

    // The key "{type}.{value}@{key}" of an enumeration value (the value's number when it
    // has no member name); not looked up.
    template <typename E>
    requires std::is_enum_v<E>
    static std::string Localize(E value, std::string_view key) { return EnumTextKey(Engine::Any(value), key); }
    // The same for a boxed enumeration value; a value that is no enumeration uses its text form.
    static std::string EnumTextKey(const Engine::Any& value, std::string_view key);

    // Composite formatting of a looked-up text, never raising (see above).
    static std::string FormatText(std::string_view text, std::span<const Engine::FormatArg> args);
    // Forgets the failing pattern last reported (DBText::Reset calls it).
    static void ResetReports();
};

}  // namespace Corvel::DB

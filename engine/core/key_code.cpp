/*
 * Translates between key codes and the names data uses for them, in both directions, from a single
 * constant table. Both lookups scan that table from the top and stop at the first match, so a name
 * and its code convert back to each other as long as neither appears twice. KeyCodeEntries exposes
 * the same rows to other code. A new key code needs a row here as well as its enumerator, or it
 * will have no name and cannot be found by one.
 */
#include "engine/core/key_code.h"

namespace Engine {

namespace {

// Every defined code with its data name, in code order; the registry's enumeration is
// made from this table too, so names in data and KeyCodeName never disagree.
constexpr KeyCodeEntry kKeyNames[] = {
    {"None", KeyCode::None},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Clear", KeyCode::Clear},
    {"Return", KeyCode::Return},
    {"Pause", KeyCode::Pause},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Quote", KeyCode::Quote},
    {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Alpha0", KeyCode::Alpha0},
    {"Alpha1", KeyCode::Alpha1},
    {"Alpha2", KeyCode::Alpha2},
    {"Alpha3", KeyCode::Alpha3},
    {"Alpha4", KeyCode::Alpha4},
    {"Alpha5", KeyCode::Alpha5},
    {"Alpha6", KeyCode::Alpha6},
    {"Alpha7", KeyCode::Alpha7},
    {"Alpha8", KeyCode::Alpha8},
    {"Alpha9", KeyCode::Alpha9},
    {"Semicolon", KeyCode::Semicolon},
    {"Equals", KeyCode::Equals},
    {"LeftBracket", KeyCode::LeftBracket},
    {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket},
    {"BackQuote", KeyCode::BackQuote},
    {"A", KeyCode::A},
    {"B", KeyCode::B},
    {"C", KeyCode::C},
    {"D", KeyCode::D},
    {"E", KeyCode::E},
    {"F", KeyCode::F},
    {"G", KeyCode::G},
    {"H", KeyCode::H},
    {"I", KeyCode::I},
    {"J", KeyCode::J},
    {"K", KeyCode::K},
    {"L", KeyCode::L},
    {"M", KeyCode::M},
    {"N", KeyCode::N},
    {"O", KeyCode::O},
    {"P", KeyCode::P},
    {"Q", KeyCode::Q},
    {"R", KeyCode::R},
    {"S", KeyCode::S},
    {"T", KeyCode::T},
    {"U", KeyCode::U},
    {"V", KeyCode::V},
    {"W", KeyCode::W},
    {"X", KeyCode::X},
    {"Y", KeyCode::Y},
    {"Z", KeyCode::Z},
    {"Delete", KeyCode::Delete},
    {"Keypad0", KeyCode::Keypad0},
    {"Keypad1", KeyCode::Keypad1},
    {"Keypad2", KeyCode::Keypad2},
    {"Keypad3", KeyCode::Keypad3},
    {"Keypad4", KeyCode::Keypad4},
    {"Keypad5", KeyCode::Keypad5},
    {"Keypad6", KeyCode::Keypad6},
    {"Keypad7", KeyCode::Keypad7},
    {"Keypad8", KeyCode::Keypad8},
    {"Keypad9", KeyCode::Keypad9},
    {"KeypadEnter", KeyCode::KeypadEnter},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
    {"F13", KeyCode::F13},
    {"F14", KeyCode::F14},
    {"F15", KeyCode::F15},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
    {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},
    {"Mouse2", KeyCode::Mouse2},
    {"Mouse3", KeyCode::Mouse3},
    {"Mouse4", KeyCode::Mouse4},
    {"Mouse5", KeyCode::Mouse5},
    {"Mouse6", KeyCode::Mouse6},
};

}  // namespace

// The span refers to the table itself, which has static storage, so it stays valid for the whole
// run and callers need not copy it.
std::span<const KeyCodeEntry> KeyCodeEntries() { return kKeyNames; }

// The returned view points at a string literal and does not expire. None has a row of its own, so
// it gives "None" rather than an empty view.
std::string_view KeyCodeName(KeyCode key) {
    for (const KeyCodeEntry& entry : kKeyNames) {
        if (entry.key == key) return entry.name;
    }
    // Reached for a number that has no enumerator, such as 10, which can arise from casting an
    // integer to KeyCode.
    return {};
}

// The comparison is exact and case-sensitive: "Alpha1" gives code 49, while "alpha1" or "Alpha1 "
// gives no result.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const KeyCodeEntry& entry : kKeyNames) {
        if (entry.name == name) return entry.key;
    }
    // Differs from the answer for "None", which is an optional that holds KeyCode::None. Callers
    // must test the optional itself, not compare the key with None, to detect an unknown name.
    return std::nullopt;
}

}  // namespace Engine

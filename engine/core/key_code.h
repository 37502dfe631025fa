#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Engine {

// Keyboard keys and mouse buttons, with the classic engine numbering: printable keys
// are their lower-case ASCII codes, the rest follow from 256.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B = 98,
    C = 99,
    D = 100,
    E = 101,
    F = 102,
    G = 103,
    H = 104,
    I = 105,
    J = 106,
    K = 107,
    L = 108,
    M = 109,
    N = 110,
    O = 111,
    P = 112,
    Q = 113,
    R = 114,
    S = 115,
    T = 116,
    U = 117,
    V = 118,
    W = 119,
    X = 120,
    Y = 121,
    Z = 122,
    Delete = 127,
    Keypad0 = 256,
    Keypad1 = 257,
    Keypad2 = 258,
    Keypad3 = 259,
    Keypad4 = 260,
    Keypad5 = 261,
    Keypad6 = 262,
    Keypad7 = 263,
    Keypad8 = 264,
    Keypad9 = 265,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2 = 283,
    F3 = 284,
    F4 = 285,
    F5 = 286,
    F6 = 287,
    F7 = 288,
    F8 = 289,
    F9 = 290,
    F10 = 291,
    F11 = 292,
    F12 = 293,
    F13 = 294,
    F14 = 295,
    F15 = 296,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    // Mouse buttons count as keys: Mouse0 is the primary button.
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
};

inline constexpr int32_t kMouseButtonCount = 7;

constexpr bool IsMouseButton(KeyCode key) {
    return static_cast<int32_t>(key) >= static_cast<int32_t>(KeyCode::Mouse0) &&
           static_cast<int32_t>(key) <= static_cast<int32_t>(KeyCode::Mouse6);
}

// A code's name as data writes it ("Alpha1", "Escape"); empty for a value that is no code.
std::string_view KeyCodeName(KeyCode key);
// The code of a name; none for a name that is no code.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

struct KeyCodeEntry {
    std::string_view name;
    KeyCode key;
};
// Every defined code with its name, in code order.
std::span<const KeyCodeEntry> KeyCodeEntries();

}  // namespace Engine

#pragma once
// The engine's key codes as script code names them: what ZorvoEngine.Input's key queries take and
// what a GUI event's keyCode holds. A printable key's code is its character (the letter a is 97).

#include <cstdint>

namespace ZorvoEngine
{
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha9 = 57,
    A = 97,
    C = 99,
    R = 114,
    V = 118,
    X = 120,
    Z = 122,
    Delete = 127,
    Keypad0 = 256,
    Keypad9 = 265,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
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
    F15 = 296,
    Mouse0 = 323,
    Mouse6 = 329
};

constexpr int32_t KeyCodeValue(KeyCode key) { return int32_t(key); }

// The characters a key event carries beside its code that text fields treat apart.
namespace KeyChar
{
constexpr char16_t EndOfText = 3; // the keypad's enter on some keyboards
constexpr char16_t Tab = 9;
constexpr char16_t LineFeed = 10;
constexpr char16_t Return = 13;
constexpr char16_t BackTab = 25; // Shift+Tab as a character
constexpr char16_t Delete = 127;
} // namespace KeyChar
} // namespace ZorvoEngine

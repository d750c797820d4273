#pragma once
// The input box's rule for an empty field (window 1's input layout).

#include <cstdint>

namespace Game
{
// What the input box's buttons do with an empty field. Its hint is a prompt or a caption unless the
// caller says it is the current value: words the person never typed are never sent as theirs.
enum class InputEmpty : uint8_t
{
    Refuse,      // refused in words; the box stays open for typing
    Clear,       // sent empty: an empty entry clears what it sets
    HintIsValue, // the hint is the current value, which an empty field keeps
};
} // namespace Game

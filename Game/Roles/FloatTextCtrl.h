#pragma once
// The floating texts of window 9: texts that rise over the screen, such as a change of the
// formation power.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class FloatTextCtrl final : public Singleton<FloatTextCtrl>
{
    ZORVO_CLASS(FloatTextCtrl, Singleton<FloatTextCtrl>)

    // Queues the change from the old to the new value in the colour of a gain or a loss.
    void PickDeltaColour(int32_t oldValue, int32_t newValue);
    // Opens window 9.
    void OpenWindow();
};
} // namespace Game

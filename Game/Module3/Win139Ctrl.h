#pragma once
// The image popup of window 139: a sprite shown at a place and scale.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win139Ctrl final : public Singleton<Win139Ctrl>
{
    ZORVO_CLASS(Win139Ctrl, Singleton<Win139Ctrl>)

    // Opens window 139 with the named sprite, a value, at (x, y, z) and the scale.
    void ShowImage(const System::Ref<System::String>& sprite, int32_t value, float x, float y, float z, float scale);
};
} // namespace Game

#pragma once
// The mouse cursor the player settings ask for: the default cursor texture (by instance ID) and its
// hotspot, and the cursor currently in use.

#include <cstdint>
#include <map>

#include "Runtime/Math/Vector2.h"

struct CursorState
{
    int32_t defaultCursorTexture; // instance ID, 0 for none
    Vector2f defaultHotspot;
    int32_t currentCursorTexture;
    Vector2f currentHotspot;
    bool changed;
    std::map<int, int> entries; // further cursor entries; empty in this engine
};

// With a texture (instance ID not 0): it becomes the default and the current cursor and the state
// is marked changed. Without one only the state is created.
void SetDefaultCursor(int32_t textureInstanceID, float hotspotX, float hotspotY);
// The state, or null before SetDefaultCursor ran.
CursorState* GetCursorState();
// Engine clean-up: frees the state.
void DestroyCursorState();

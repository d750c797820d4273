#include "Runtime/Core/CursorState.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
CursorState* gCursorState = nullptr;
}

void SetDefaultCursor(int32_t textureInstanceID, float hotspotX, float hotspotY)
{
    if (gCursorState == nullptr)
        gCursorState = ZORVO_NEW(CursorState, kMemDefault)();
    if (gCursorState == nullptr || textureInstanceID == 0)
        return;
    gCursorState->defaultCursorTexture = textureInstanceID;
    gCursorState->defaultHotspot = Vector2f(hotspotX, hotspotY);
    gCursorState->currentCursorTexture = textureInstanceID;
    gCursorState->currentHotspot = Vector2f(hotspotX, hotspotY);
    gCursorState->changed = true;
}

CursorState* GetCursorState()
{
    return gCursorState;
}

void DestroyCursorState()
{
    ZORVO_DELETE(gCursorState, kMemDefault);
    gCursorState = nullptr;
}

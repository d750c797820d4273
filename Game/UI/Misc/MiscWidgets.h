#pragma once
// A cubic curve for the home scene's moving objects, a component that sets the sorting order of
// the renderers under it, and the callback types of the module-3 entry requests.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
// The curve runs from start to end; its inner control points are start + start handle and
// end + end handle. Its coefficients are worked out again when a point or handle has changed.
#define GAME_BEZIER_CURVE_FIELDS(F)                                                              \
    F(ZorvoEngine::Vector3, start, Public)                                                       \
    F(ZorvoEngine::Vector3, startHandle, Public)                                                 \
    F(ZorvoEngine::Vector3, endHandle, Public)                                                   \
    F(ZorvoEngine::Vector3, end, Public)                                                         \
    F(ZorvoEngine::Vector3, cachedStart, Private)                                                \
    F(ZorvoEngine::Vector3, cachedStartHandle, Private)                                          \
    F(ZorvoEngine::Vector3, cachedEndHandle, Private)                                            \
    F(ZorvoEngine::Vector3, cachedEnd, Private)                                                  \
    F(ZorvoEngine::Vector3, a, Private)                                                          \
    F(ZorvoEngine::Vector3, b, Private)                                                          \
    F(ZorvoEngine::Vector3, c, Private)
class BezierCurve final : public System::Object
{
    ZORVO_CLASS(BezierCurve, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_BEZIER_CURVE_FIELDS)

    void Ctor(float startX, float startY, float startZ, float startHandleX, float startHandleY, float startHandleZ,
              float endHandleX, float endHandleY, float endHandleZ, float endX, float endY, float endZ);
    ZorvoEngine::Vector3 GetPoint(float t);
};

#define GAME_SORTING_ORDER_SETTER_FIELDS(F) F(int32_t, sortingOrder, Public)
class SortingOrderSetter final : public GameBehaviour
{
    ZORVO_CLASS(SortingOrderSetter, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SORTING_ORDER_SETTER_FIELDS)

    void Start() { Apply(); }
    // Every renderer of the object and its active descendants takes the sorting order.
    void Apply();
};

// The module-3 entry controller's handlers: a multi-entry query (success, the ids received or null)
// and an entry action (the reply code was 1, the entry id).
using Mod3Sub30Callback = System::Action<bool, System::Ref<System::Array<int32_t>>>;
using Mod3Sub30Callback2 = System::Action<bool, int32_t>;
} // namespace Game

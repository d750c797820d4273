#include "Game/UI/Misc/MiscWidgets.h"

#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(BezierCurve, "Assembly-CSharp.dll", "", "BezierCurve")
{
    ZORVO_FIELDS(GAME_BEZIER_CURVE_FIELDS)
    ZORVO_METHOD(GetPoint)
}
ZORVO_DEFINE_CLASS_IN(SortingOrderSetter, "Assembly-CSharp.dll", "", "SortingOrderSetter")
{
    ZORVO_FIELDS(GAME_SORTING_ORDER_SETTER_FIELDS)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Apply)
}

void BezierCurve::Ctor(float startX, float startY, float startZ, float startHandleX, float startHandleY,
                       float startHandleZ, float endHandleX, float endHandleY, float endHandleZ, float endX, float endY,
                       float endZ)
{
    start = Vector3{startX, startY, startZ};
    startHandle = Vector3{startHandleX, startHandleY, startHandleZ};
    endHandle = Vector3{endHandleX, endHandleY, endHandleZ};
    end = Vector3{endX, endY, endZ};
}

Vector3 BezierCurve::GetPoint(float t)
{
    if (start != cachedStart || startHandle != cachedStartHandle || endHandle != cachedEndHandle || end != cachedEnd)
    {
        c = startHandle * 3.0f;
        b = ((end + endHandle) - (start + startHandle)) * 3.0f - c;
        a = end - start - c - b;
        cachedStart = start;
        cachedStartHandle = startHandle;
        cachedEndHandle = endHandle;
        cachedEnd = end;
    }
    const float t2 = t * t, t3 = t2 * t;
    return Vector3{start.x + c.x * t + b.x * t2 + a.x * t3, start.y + c.y * t + b.y * t2 + a.y * t3,
                   start.z + c.z * t + b.z * t2 + a.z * t3};
}

void SortingOrderSetter::Apply()
{
    System::Ref<System::Array<System::Ref<ZorvoEngine::Renderer>>> renderers =
        GetComponentsInSelfAndChildren<ZorvoEngine::Renderer>();
    if (!renderers.Get())
        return;
    for (int32_t i = 0; i < renderers->GetLength(); ++i)
        if ((*renderers)[i])
            (*renderers)[i]->set_sortingOrder(sortingOrder);
}
} // namespace Game

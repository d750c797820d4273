#include "ScriptingAPI/UI/Clipping.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Masks.h"

#include <algorithm>

namespace ZorvoEngine::UI
{
namespace
{
UniqueIndexedList<Ref<IClipProvider>>& Clippers()
{
    static UniqueIndexedList<Ref<IClipProvider>> clippers;
    return clippers;
}
} // namespace

void ClipProviderRegistry::Cull()
{
    UniqueIndexedList<Ref<IClipProvider>>& clippers = Clippers();
    for (int32_t i = 0; i < clippers.Count(); ++i)
        clippers.Get(i)->ApplyClipping();
}

void ClipProviderRegistry::Register(const Ref<IClipProvider>& clipper)
{
    if (clipper.GetObject() == nullptr)
        return;
    Clippers().Add(clipper);
}

void ClipProviderRegistry::Unregister(const Ref<IClipProvider>& clipper)
{
    Clippers().Remove(clipper);
}

int32_t ClipProviderRegistry::Count()
{
    return Clippers().Count();
}

Rect ClipRectMath::IntersectTwoRects(const Rect& a, const Rect& b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    if (xMax >= xMin && yMax >= yMin)
        return Rect::Make(xMin, yMin, xMax - xMin, yMax - yMin);
    return Rect::Make(0, 0, 0, 0);
}

Rect ClipRectMath::IntersectClipRects(const Ref<System::List<Ref<Rect2DMask>>>& masks, bool& valid)
{
    if (masks->get_Count() == 0)
    {
        valid = false;
        return Rect{};
    }
    Rect result = (*masks)[0]->get_rectInCanvas();
    for (int32_t i = 0; i < masks->get_Count(); ++i)
        result = IntersectTwoRects(result, (*masks)[i]->get_rectInCanvas());
    if (result.m_Width <= 0 || result.m_Height <= 0)
    {
        valid = false;
        return Rect{};
    }
    valid = true;
    return result;
}

CanvasRectCalculator::CanvasRectCalculator()
    : m_WorldCorners(System::Array<Vector3>::New(4)), m_CanvasCorners(System::Array<Vector3>::New(4))
{
}

Rect CanvasRectCalculator::CanvasRectOf(const Ref<RectTransform>& rect, const Ref<Canvas>& canvas)
{
    rect->GetWorldCornerPoints(m_WorldCorners.Get());
    Ref<Transform> canvasTransform = canvas->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = canvasTransform->InverseTransformPoint((*m_WorldCorners)[i]);
    const Vector3 a = (*m_CanvasCorners)[0], c = (*m_CanvasCorners)[2];
    return Rect::Make(a.x, a.y, c.x - a.x, c.y - a.y);
}
} // namespace ZorvoEngine::UI

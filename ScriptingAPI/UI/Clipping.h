#pragma once
// Rectangle clipping's shared services: the registry of active clippers that the rebuild pass asks
// to clip once per frame, the intersection of a chain of rectangle masks, and a rect transform's
// rectangle in its canvas's space.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/UI/UIHelpers.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Canvas;
class RectTransform;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
class Rect2DMask;

class IClipProvider : public System::Interface
{
    ZORVO_INTERFACE(IClipProvider, System::Interface)
    virtual void ApplyClipping() = 0;
};

struct ClipProviderRegistry
{
    static void Cull();
    static void Register(const Ref<IClipProvider>& clipper);
    static void Unregister(const Ref<IClipProvider>& clipper);
    static int32_t Count();
};

struct ClipRectMath
{
    static Rect IntersectClipRects(const Ref<System::List<Ref<Rect2DMask>>>& masks, bool& valid);
    static Rect IntersectTwoRects(const Rect& a, const Rect& b);
};

class CanvasRectCalculator
{
public:
    CanvasRectCalculator();
    Rect CanvasRectOf(const Ref<RectTransform>& rect, const Ref<Canvas>& canvas);

private:
    Ref<System::Array<Vector3>> m_WorldCorners;
    Ref<System::Array<Vector3>> m_CanvasCorners;
};
} // namespace ZorvoEngine::UI

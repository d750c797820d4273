#pragma once
// The raycasters: the graphic raycaster that tests a canvas's graphics (overlay, camera and world
// canvases, with optional blocking by physics objects), and the 3D and 2D physics raycasters that
// cast from a camera into the colliders.

#include "ScriptingAPI/UI/Graphic.h"

#include <vector>

namespace ZorvoEngine::UI
{
struct PhysicsQueryHit;
struct Physics2DQueryHit;

enum class BlockerKind : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::BlockerKind)

namespace ZorvoEngine::UI
{

#define ZORVO_UI_GRAPHIC_RAYCASTER_FIELDS(F)                                                     \
    F(System::Boolean, m_IgnoreReversedGraphics, ::System::Fields::Private | UISerialized("ignoreReversedGraphics")) \
    F(BlockerKind, m_BlockingObjects, ::System::Fields::Private | UISerialized("blockingObjects")) \
    F(int32_t, m_BlockingMask, ::System::Fields::Protected | UISerialized(nullptr))

class GraphicRaycaster : public RaycasterBase
{
    ZORVO_CLASS(GraphicRaycaster, RaycasterBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_GRAPHIC_RAYCASTER_FIELDS)

    void Ctor();
    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockerKind get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(BlockerKind value) { m_BlockingObjects = value; }
    int32_t get_blockingMask() const { return m_BlockingMask; }
    void set_blockingMask(int32_t value) { m_BlockingMask = value; }
    Ref<Canvas> get_canvas();
    Ref<Camera> get_raycastCamera() override;
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    void Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results) override;
    // The graphics of the canvas under the point, greatest depth first, appended to the list.
    static void RaycastGraphics(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 screenPosition,
                                const Ref<System::List<Ref<Graphic>>>& results);

private:
    Ref<Canvas> m_Canvas;
    Ref<System::List<Ref<Graphic>>> m_HitList;
};

#define ZORVO_UI_PHYSICS_RAYCASTER_FIELDS(F)                                                     \
    F(int32_t, m_EventMask, ::System::Fields::Protected | UISerialized(nullptr))

class PhysicsRaycaster : public RaycasterBase
{
    ZORVO_CLASS(PhysicsRaycaster, RaycasterBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_PHYSICS_RAYCASTER_FIELDS)

    void Ctor();
    Ref<Camera> get_raycastCamera() override;
    int32_t get_depth();
    int32_t get_finalEventMask();
    int32_t get_eventMask() const { return m_EventMask; }
    void set_eventMask(int32_t value) { m_EventMask = value; }
    void Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results) override;

protected:
    Ref<Camera> m_EventCamera;
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    ZORVO_CLASS(Physics2DRaycaster, PhysicsRaycaster)

    void Ctor();
    void Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results) override;
};
} // namespace ZorvoEngine::UI

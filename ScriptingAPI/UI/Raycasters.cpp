#include "ScriptingAPI/UI/Raycasters.h"

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <vector>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::BlockerKind, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "GraphicRaycaster/BlockingObjects")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(TwoD)
    ZORVO_ENUM_VALUE(ThreeD)
    ZORVO_ENUM_VALUE(All)
}

namespace ZorvoEngine::UI
{

namespace
{
// The graphics under a pointer, sorted by depth; shared by every graphic raycaster.
Ref<System::List<Ref<Graphic>>>& SortedGraphics()
{
    static Ref<System::List<Ref<Graphic>>>* list = new Ref<System::List<Ref<Graphic>>>(System::List<Ref<Graphic>>::New());
    return *list;
}

Vector3 Forward(const Ref<Transform>& t)
{
    return t->get_rotation() * Vector3{0.0f, 0.0f, 1.0f};
}

using ScreenBounds = RectTransformUtility::ScreenBounds;

// A canvas graphic list's boxes around its graphics' rectangles for raycasts without an event
// camera, one per element, in the list's order: kept while neither the list nor any rect transform
// has changed, so a pointer is tested against a plain array first.
struct ScreenBoundsCache
{
    bool built = false;
    uint32_t listVersion = 0;
    uint32_t placementEpoch = 0;
    std::vector<ScreenBounds> bounds;
};

const std::vector<ScreenBounds>& CameraFreeBoundsOf(const GraphicList& graphics)
{
    // The table's lists live as long as the process, so their addresses name them.
    static auto* caches = new std::unordered_map<const GraphicList*, ScreenBoundsCache>();
    ScreenBoundsCache& cache = (*caches)[&graphics];
    const uint32_t epoch = RectTransformUtility::PlacementEpoch();
    if (cache.built && cache.listVersion == graphics.Version() && cache.placementEpoch == epoch)
        return cache.bounds;
    cache.bounds.resize(size_t(graphics.Count()));
    for (int32_t i = 0; i < graphics.Count(); ++i)
    {
        const Ref<Graphic>& graphic = graphics.At(i);
        cache.bounds[size_t(i)] = graphic ? RectTransformUtility::CameraFreeScreenBounds(graphic->RectTransformPtr()) : ScreenBounds{};
    }
    cache.built = true;
    cache.listVersion = graphics.Version();
    // Read before the boxes were made: a rectangle brought up to date while they were made is
    // looked at again next time.
    cache.placementEpoch = epoch;
    return cache.bounds;
}
} // namespace

ZORVO_DEFINE_UI_CLASS(GraphicRaycaster)
{
    ZORVO_FIELDS(ZORVO_UI_GRAPHIC_RAYCASTER_FIELDS)
    ZORVO_CTOR()
}

void GraphicRaycaster::Ctor()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockerKind::None;
    m_BlockingMask = -1;
    m_HitList = System::List<Ref<Graphic>>::New();
}

Ref<Canvas> GraphicRaycaster::get_canvas()
{
    if (!m_Canvas)
        m_Canvas = get_gameObject()->GetComponent<Canvas>();
    return m_Canvas;
}

Ref<Camera> GraphicRaycaster::get_raycastCamera()
{
    Ref<Canvas> canvas = get_canvas();
    if (!canvas)
        return nullptr;
    const int32_t mode = canvas->get_renderMode();
    Ref<Camera> worldCamera = CheckedCast<Camera>(canvas->get_worldCamera());
    if (mode == 0 || (mode == 1 && !worldCamera))
        return nullptr;
    return worldCamera ? worldCamera : Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Ref<Canvas> canvas = get_canvas();
    return canvas && canvas->get_renderMode() == 0 ? canvas->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Ref<Canvas> canvas = get_canvas();
    return canvas && canvas->get_renderMode() == 0 ? canvas->get_renderOrder() : INT32_MIN;
}

void GraphicRaycaster::Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    Ref<Canvas> canvas = get_canvas();
    if (!canvas)
        return;
    Ref<Camera> camera = get_raycastCamera();
    const Vector2 position = pointer->position;
    Vector2 viewport;
    if (!camera)
    {
        const float width = float(Screen::get_width()), height = float(Screen::get_height());
        // A zero screen has no pixels to hit.
        if (!(width > 0.0f) || !(height > 0.0f))
            return;
        viewport = Vector2{position.x / width, position.y / height};
    }
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
        viewport = Vector2{v.x, v.y};
    }
    if (!(viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f))
        return;

    float hitDistance = FLT_MAX;
    Ray ray{};
    if (camera)
        ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const bool overlay = canvas->get_renderMode() == 0;
    if (!overlay && m_BlockingObjects != BlockerKind::None)
    {
        const float distance = camera ? camera->get_farClipPlane() - camera->get_nearClipPlane() : 100.0f;
        if (m_BlockingObjects == BlockerKind::ThreeD || m_BlockingObjects == BlockerKind::All)
        {
            PhysicsQueryHit hit;
            if (PhysicsRaycast(ray, distance, m_BlockingMask, hit))
                hitDistance = hit.distance;
        }
        if (m_BlockingObjects == BlockerKind::TwoD || m_BlockingObjects == BlockerKind::All)
        {
            Physics2DQueryHit hit;
            if (Physics2DRaycast(Vector2{ray.m_Origin.x, ray.m_Origin.y}, Vector2{ray.m_Direction.x, ray.m_Direction.y},
                                 distance, m_BlockingMask, hit))
                hitDistance = hit.fraction * distance;
        }
    }

    m_HitList->Clear();
    RaycastGraphics(canvas, camera, position, m_HitList);
    for (int32_t i = 0; i < m_HitList->get_Count(); ++i)
    {
        Ref<Graphic> graphic = (*m_HitList)[i];
        Ref<GameObject> go = graphic->get_gameObject();
        Ref<Transform> goTransform = go->get_transform();
        const Vector3 forward = Forward(goTransform);
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 viewDirection = camera ? Forward(camera->get_transform()) : Vector3{0.0f, 0.0f, 1.0f};
            if (!(Vector3::Dot(viewDirection, forward) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (camera && !overlay)
        {
            const float facing = Vector3::Dot(forward, ray.m_Direction);
            // A graphic seen edge-on has no point under the pointer.
            if (facing == 0.0f || !std::isfinite(facing))
                continue;
            distance = Vector3::Dot(forward, goTransform->get_position() - ray.m_Origin) / facing;
            if (distance < 0.0f)
                continue;
        }
        if (distance >= hitDistance)
            continue;
        RaycastRecord hit{};
        hit.gameObject = go;
        hit.raycaster = Ref<RaycasterBase>(this);
        hit.distance = distance;
        hit.screenPosition = position;
        hit.index = float(results->get_Count());
        hit.depth = graphic->get_depth();
        hit.sortingLayer = canvas->get_sortingLayerID();
        hit.sortingOrder = canvas->get_sortingOrder();
        results->Add(hit);
    }
}

void GraphicRaycaster::RaycastGraphics(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 screenPosition,
                                       const Ref<System::List<Ref<Graphic>>>& results)
{
    const GraphicList& graphics = CanvasGraphicTable::GraphicsOf(canvas);
    Ref<System::List<Ref<Graphic>>>& sorted = SortedGraphics();
    // Without a camera a rectangle is hit only inside the box around its corners: the boxes are read
    // from a plain array first. They stand while the list and the rect transforms stay as they are;
    // a filter that changes either ends their use for this query.
    const std::vector<ScreenBounds>* bounds = eventCamera.Get() == nullptr ? &CameraFreeBoundsOf(graphics) : nullptr;
    const uint32_t listVersion = graphics.Version();
    const uint32_t placementEpoch = RectTransformUtility::PlacementEpoch();
    const float px = screenPosition.x, py = screenPosition.y;
    for (int32_t i = 0; i < graphics.Count(); ++i)
    {
        if (bounds != nullptr)
        {
            const ScreenBounds& box = (*bounds)[size_t(i)];
            if (px < box.minX || px > box.maxX || py < box.minY || py > box.maxY)
                continue;
        }
        // The depth and rectangle checks only read, so the graphic is looked at in place; the filters
        // below run other components' code, which may change the list, so a hit candidate is held.
        const Ref<Graphic>& candidate = graphics.At(i);
        if (!candidate || candidate->get_depth() == -1 || !candidate->get_receivesRaycasts())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(candidate->RectTransformPtr(), screenPosition,
                                                                eventCamera.Get()))
            continue;
        Ref<Graphic> graphic = candidate;
        if (graphic->Raycast(screenPosition, eventCamera))
            sorted->Add(graphic);
        if (bounds != nullptr && (graphics.Version() != listVersion || RectTransformUtility::PlacementEpoch() != placementEpoch))
            bounds = nullptr;
    }
    sorted->Sort([](const Ref<Graphic>& a, const Ref<Graphic>& b) { return b->get_depth() - a->get_depth(); });
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
        results->Add((*sorted)[i]);
    sorted->Clear();
}

// ---- physics raycasters ----

ZORVO_DEFINE_UI_CLASS(PhysicsRaycaster)
{
    ZORVO_FIELDS(ZORVO_UI_PHYSICS_RAYCASTER_FIELDS)
    ZORVO_CTOR()
}

void PhysicsRaycaster::Ctor()
{
    m_EventMask = -1;
}

Ref<Camera> PhysicsRaycaster::get_raycastCamera()
{
    if (!m_EventCamera)
        m_EventCamera = get_gameObject()->GetComponent<Camera>();
    return m_EventCamera ? m_EventCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Ref<Camera> camera = get_raycastCamera();
    return camera ? int32_t(camera->get_depth()) : 0xFFFFFF;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Ref<Camera> camera = get_raycastCamera();
    return camera ? camera->get_cullingMask() & m_EventMask : -1;
}

void PhysicsRaycaster::Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    Ref<Camera> camera = get_raycastCamera();
    if (!camera)
        return;
    const Ray ray = camera->ScreenPointToRay(Vector3{pointer->position.x, pointer->position.y, 0.0f});
    const float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    static std::vector<PhysicsQueryHit> hits;
    PhysicsRaycastAll(ray, distance, get_finalEventMask(), hits);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PhysicsQueryHit& a, const PhysicsQueryHit& b) { return a.distance < b.distance; });
    for (const PhysicsQueryHit& hit : hits)
    {
        RaycastRecord record{};
        record.gameObject = hit.collider->get_gameObject();
        record.raycaster = Ref<RaycasterBase>(this);
        record.distance = hit.distance;
        record.worldPosition = hit.point;
        record.worldNormal = hit.normal;
        record.screenPosition = pointer->position;
        record.index = float(results->get_Count());
        results->Add(record);
    }
    hits.clear();
}

ZORVO_DEFINE_UI_CLASS(Physics2DRaycaster)
{
    ZORVO_CTOR()
}

void Physics2DRaycaster::Ctor()
{
    PhysicsRaycaster::Ctor();
    m_EventMask = -1;
}

void Physics2DRaycaster::Raycast(const Ref<PointerEventRecord>& pointer, const Ref<RaycastRecordList>& results)
{
    Ref<Camera> camera = get_raycastCamera();
    if (!camera)
        return;
    const Ray ray = camera->ScreenPointToRay(Vector3{pointer->position.x, pointer->position.y, 0.0f});
    const float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    static std::vector<Physics2DQueryHit> hits;
    Physics2DRaycastAll(Vector2{ray.m_Origin.x, ray.m_Origin.y}, Vector2{ray.m_Direction.x, ray.m_Direction.y}, distance,
                        get_finalEventMask(), hits);
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (const Physics2DQueryHit& hit : hits)
    {
        Ref<GameObject> go = hit.collider->get_gameObject();
        Ref<Renderer> renderer = go->GetComponent<Renderer>();
        RaycastRecord record{};
        record.gameObject = go;
        record.raycaster = Ref<RaycasterBase>(this);
        Ref<Transform> hitTransform = hit.transform ? hit.transform : hit.collider->get_transform();
        record.distance = Vector3::Distance(cameraPosition, hitTransform->get_position());
        record.worldPosition = Vector3{hit.point.x, hit.point.y, 0.0f};
        record.worldNormal = Vector3{hit.normal.x, hit.normal.y, 0.0f};
        record.screenPosition = pointer->position;
        record.index = float(results->get_Count());
        record.sortingLayer = renderer ? renderer->get_sortingLayerID() : 0;
        record.sortingOrder = renderer ? renderer->get_sortingOrder() : 0;
        results->Add(record);
    }
    hits.clear();
}
} // namespace ZorvoEngine::UI

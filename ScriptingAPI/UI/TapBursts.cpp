#include "ScriptingAPI/UI/TapBursts.h"

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Selectable.h"

#include <algorithm>
#include <cmath>

namespace ZorvoEngine::UI
{
namespace
{
uint64_t gCommits = 0;
// The rule whose burst a refill may reach: the one that saw the latest burst begin.
TapBurstRule* gWatching = nullptr;

bool Within(const Ref<GameObject>& inner, const Ref<GameObject>& outer)
{
    if (!inner || !outer)
        return false;
    for (Ref<Transform> t = inner->get_transform(); t; t = t->get_parent())
        if (t->get_gameObject() == outer)
            return true;
    return false;
}
} // namespace

void TapChangeNotice::Committed() { ++gCommits; }

void TapChangeNotice::Refilled(const Ref<GameObject>& changed)
{
    if (gWatching != nullptr)
        gWatching->OnRefilled(changed);
}

uint64_t TapChangeNotice::CommitCount() { return gCommits; }

TapBurstRule::~TapBurstRule()
{
    if (gWatching == this)
        gWatching = nullptr;
}

float TapBurstRule::FingerWidth()
{
    const int32_t side = std::min(Screen::get_width(), Screen::get_height());
    return side > 0 ? kFingerWidth * static_cast<float>(side) / kReferenceSide : kFingerWidth;
}

TapBurstRule::Under TapBurstRule::Look(const Ref<EventSystem>& events, Vector2 position)
{
    Under under;
    if (!events)
        return under;
    if (m_Probe.GetObject() == nullptr)
        m_Probe = System::New<PointerEventRecord>(events);
    if (m_Hits.GetObject() == nullptr)
        m_Hits = RaycastRecordList::New();
    m_Probe->position = position;
    events->CollectRaycastHits(m_Probe, m_Hits);
    const RaycastRecord hit = InputModuleBase::FirstHit(m_Hits);
    m_Hits->Clear();
    if (!hit.gameObject)
        return under;
    // The control a press there reaches: the nearest object up from the hit that takes presses or
    // clicks (a slider whose handle moved under the finger is still the same slider).
    for (Ref<Transform> t = hit.gameObject->get_transform(); t && !under.target; t = t->get_parent())
    {
        Ref<GameObject> go = t->get_gameObject();
        if (HasReceiver<IPointerDownReceiver>(go) || HasReceiver<IPointerClickReceiver>(go))
            under.target = go;
    }
    if (!under.target)
        under.target = hit.gameObject;
    if (Ref<Selectable> selectable = under.target->GetComponent<Selectable>())
        under.interactable = selectable->IsActive() && selectable->CanInteract();
    // Where the control stands on the screen: its rectangle's centre, or its origin for an object of
    // the scene, through the camera of the raycaster that found it.
    Ref<Transform> transform = under.target->get_transform();
    Vector3 world = transform->get_position();
    if (Ref<RectTransform> rect = System::As<RectTransform>(transform))
    {
        Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
        rect->GetWorldCornerPoints(corners.Get());
        world = Vector3{0, 0, 0};
        for (int32_t i = 0; i < 4; ++i)
        {
            world.x += corners->Data()[i].x / 4;
            world.y += corners->Data()[i].y / 4;
            world.z += corners->Data()[i].z / 4;
        }
    }
    Ref<Camera> camera = hit.raycaster ? hit.raycaster->get_raycastCamera() : nullptr;
    if (camera)
    {
        const Vector3 at = camera->WorldToViewportPoint(world);
        const Rect pixels = camera->get_pixelRect();
        under.centre = Vector2{pixels.get_x() + at.x * pixels.get_width(), pixels.get_y() + at.y * pixels.get_height()};
    }
    else
        under.centre = Vector2{world.x, world.y};
    under.hasCentre = std::isfinite(under.centre.x) && std::isfinite(under.centre.y);
    return under;
}

bool TapBurstRule::Same(const Under& now) const
{
    if (now.target != m_Under.target || now.interactable != m_Under.interactable ||
        now.hasCentre != m_Under.hasCentre)
        return false;
    if (!now.hasCentre)
        return true;
    const float slack = kStandStill * FingerWidth();
    return (now.centre - m_Under.centre).get_squaredLength() <= slack * slack;
}

bool TapBurstRule::ChangedUnderFinger(const Ref<EventSystem>& events)
{
    if (!m_Changed && !Same(Look(events, m_Origin)))
        m_Changed = true;
    return m_Changed;
}

TapBurstRule::Tap* TapBurstRule::FindTap(int32_t pointerId)
{
    for (Tap& tap : m_Taps)
        if (tap.pointerId == pointerId)
            return &tap;
    return nullptr;
}

bool TapBurstRule::Press(const Ref<EventSystem>& events, int32_t pointerId, double time, Vector2 position)
{
    Released(pointerId);
    const float reach = FingerWidth();
    const bool follows = m_Active && time - m_LastStart <= kBurstGap && time >= m_LastStart - kBurstGap &&
                         (position - m_Origin).get_squaredLength() <= reach * reach;
    Tap tap;
    tap.pointerId = pointerId;
    tap.follows = follows;
    if (follows)
    {
        m_LastStart = std::max(m_LastStart, time);
        tap.dropped = ChangedUnderFinger(events);
    }
    else
    {
        m_Active = true;
        m_LastStart = time;
        m_Origin = position;
        m_Changed = false;
        m_Under = Look(events, position);
        gWatching = this;
    }
    m_Taps.push_back(tap);
    return !tap.dropped;
}

bool TapBurstRule::ClickAllowed(const Ref<EventSystem>& events, int32_t pointerId)
{
    Tap* tap = FindTap(pointerId);
    if (tap == nullptr)
        return true;
    if (tap->dropped)
        return false;
    // A tap that went down before an earlier one's click (both read in one frame) is decided now.
    if (tap->follows && ChangedUnderFinger(events))
        tap->dropped = true;
    return !tap->dropped;
}

bool TapBurstRule::IsDropped(int32_t pointerId) const
{
    for (const Tap& tap : m_Taps)
        if (tap.pointerId == pointerId)
            return tap.dropped;
    return false;
}

void TapBurstRule::Released(int32_t pointerId)
{
    m_Taps.erase(std::remove_if(m_Taps.begin(), m_Taps.end(), [pointerId](const Tap& t) { return t.pointerId == pointerId; }),
                 m_Taps.end());
}

void TapBurstRule::BeginDispatch()
{
    if (m_DispatchDepth++ == 0)
        m_CommitsBefore = gCommits;
}

void TapBurstRule::EndDispatch()
{
    if (m_DispatchDepth > 0 && --m_DispatchDepth == 0 && gCommits != m_CommitsBefore && m_Active)
        m_Changed = true;
}

void TapBurstRule::Reset()
{
    m_Active = false;
    m_Changed = false;
    m_Taps.clear();
    m_Under = Under{};
    m_DispatchDepth = 0;
    if (gWatching == this)
        gWatching = nullptr;
}

void TapBurstRule::OnRefilled(const Ref<GameObject>& changed)
{
    if (m_Active && !m_Changed && Within(m_Under.target, changed))
        m_Changed = true;
}
} // namespace ZorvoEngine::UI

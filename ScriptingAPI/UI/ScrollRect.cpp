#include "ScriptingAPI/UI/ScrollRect.h"

#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/UITime.h"
#include "ScriptingAPI/UI/VectorAxis.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace ZorvoEngine::UI
{
namespace
{
float V3(Vector3 v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool BoundsDiffer(const Bounds& a, const Bounds& b)
{
    return !(a == b);
}
} // namespace

ZORVO_DEFINE_CLASS_IN(ScrollRectEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "ScrollRect/ScrollRectEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(ScrollRect)
{
    ZORVO_FIELDS(ZORVO_UI_SCROLL_RECT_FIELDS)
    ZORVO_CTOR()
    b.Interface(IDragCandidateReceiver::StaticClass());
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragEndReceiver::StaticClass());
    b.Interface(IScrollReceiver::StaticClass());
    b.Interface(IRebuildable::StaticClass());
    b.Interface(ISizeSource::StaticClass());
    b.Interface(ISizeDriver::StaticClass());
    ZORVO_METHOD(LateUpdate)
    ZORVO_METHOD(set_horizontalNormalizedPosition)
    ZORVO_METHOD(set_verticalNormalizedPosition)
}

void ScrollRect::Ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = System::New<ScrollRectEvent>();
    m_Corners = System::Array<Vector3>::New(4);
    set_flexibleWidth(-1.0f);
}

Ref<System::Action<float>> ScrollRect::HorizontalListener()
{
    if (m_HorizontalListener.GetObject() == nullptr)
        m_HorizontalListener = System::Action<float>::New(Ref<ScrollRect>(this), &ScrollRect::set_horizontalNormalizedPosition);
    return m_HorizontalListener;
}

Ref<System::Action<float>> ScrollRect::VerticalListener()
{
    if (m_VerticalListener.GetObject() == nullptr)
        m_VerticalListener = System::Action<float>::New(Ref<ScrollRect>(this), &ScrollRect::set_verticalNormalizedPosition);
    return m_VerticalListener;
}

void ScrollRect::set_viewport(const Ref<RectTransform>& value)
{
    m_Viewport = value;
    MarkDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbar(const Ref<Scrollbar>& value)
{
    if (m_HorizontalScrollbar)
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(HorizontalListener());
    m_HorizontalScrollbar = value;
    if (m_HorizontalScrollbar)
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(HorizontalListener());
    MarkDirtyAndRecache();
}

void ScrollRect::set_verticalScrollbar(const Ref<Scrollbar>& value)
{
    if (m_VerticalScrollbar)
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(VerticalListener());
    m_VerticalScrollbar = value;
    if (m_VerticalScrollbar)
        m_VerticalScrollbar->get_onValueChanged()->AddListener(VerticalListener());
    MarkDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbarVisibility(int32_t value)
{
    m_HorizontalScrollbarVisibility = value;
    MarkDirtyAndRecache();
}

void ScrollRect::set_verticalScrollbarVisibility(int32_t value)
{
    m_VerticalScrollbarVisibility = value;
    MarkDirtyAndRecache();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

Ref<RectTransform> ScrollRect::get_viewRect()
{
    if (m_ViewRect)
        return m_ViewRect;
    m_ViewRect = m_Viewport;
    if (!m_ViewRect)
        m_ViewRect = CheckedCast<RectTransform>(get_transform());
    return m_ViewRect;
}

Ref<RectTransform> ScrollRect::get_rectTransform()
{
    if (!m_Rect)
        m_Rect = get_gameObject()->GetComponent<RectTransform>();
    return m_Rect;
}

bool ScrollRect::IsActive()
{
    return UIComponentBase::IsActive() && m_Content;
}

void ScrollRect::SetDirty()
{
    if (IsActive())
        LayoutPass::RequestLayout(get_rectTransform());
}

void ScrollRect::MarkDirtyAndRecache()
{
    if (!IsActive())
        return;
    CanvasRebuildQueue::QueueForLayout(Ref<IRebuildable>(this));
    LayoutPass::RequestLayout(get_rectTransform());
}

void ScrollRect::UpdateViewBounds()
{
    const Rect r = get_viewRect()->get_rect();
    m_ViewBounds = Bounds::Make(Vector3{r.get_center().x, r.get_center().y, 0.0f}, Vector3{r.m_Width, r.m_Height, 0.0f});
}

Bounds ScrollRect::GetContentBounds()
{
    if (!m_Content)
        return Bounds{};
    m_Content->GetWorldCornerPoints(m_Corners.Get());
    const Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 v = toLocal.MultiplyPoint3x4((*m_Corners)[i]);
        min = Vector3::Min(v, min);
        max = Vector3::Max(v, max);
    }
    Bounds bounds = Bounds::Make(min, Vector3{0, 0, 0});
    bounds.Encapsulate(max);
    return bounds;
}

void ScrollRect::RecomputeBounds()
{
    UpdateViewBounds();
    m_ContentBounds = GetContentBounds();
    if (!m_Content)
        return;
    Vector3 size = m_ContentBounds.get_size();
    Vector3 centre = m_ContentBounds.get_center();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess = m_ViewBounds.get_size() - size;
    if (excess.x > 0.0f)
    {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = m_ViewBounds.get_size().x;
    }
    if (excess.y > 0.0f)
    {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = m_ViewBounds.get_size().y;
    }
    m_ContentBounds.set_size(size);
    m_ContentBounds.set_center(centre);
}

Vector2 ScrollRect::ComputeOverflow(Vector2 delta)
{
    Vector2 offset{0, 0};
    if (m_MovementType == Unrestricted)
        return offset;
    Vector2 min{m_ContentBounds.get_min().x, m_ContentBounds.get_min().y};
    Vector2 max{m_ContentBounds.get_max().x, m_ContentBounds.get_max().y};
    const Vector3 viewMin = m_ViewBounds.get_min(), viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

float ScrollRect::ElasticOffset(float overStretching, float viewSize)
{
    if (!(viewSize > 0.0f))
        return 0.0f;
    return Mathf::Sign(overStretching) * (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        RecomputeBounds();
    }
}

void ScrollRect::OnDragCandidate(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    m_Velocity = Vector2{0, 0};
}

void ScrollRect::OnDragStarted(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    RecomputeBounds();
    m_PointerStartLocalCursor = Vector2{0, 0};
    RectTransformUtility::ScreenPointToLocalPoint(get_viewRect().Get(), record->position, record->get_pressCamera().Get(),
                                                  m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDragged(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left || !IsActive())
        return;
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPoint(get_viewRect().Get(), record->position, record->get_pressCamera().Get(), local))
        return;
    RecomputeBounds();
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    const Vector2 offset = ComputeOverflow(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x -= ElasticOffset(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= ElasticOffset(offset.y, viewSize.y);
    }
    MoveContentTo(position);
}

void ScrollRect::OnDragEnded(const Ref<PointerEventRecord>& record)
{
    if (record->button != PointerButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnScrolled(const Ref<PointerEventRecord>& record)
{
    if (!IsActive())
        return;
    FlushPendingLayout();
    RecomputeBounds();
    Vector2 delta{record->scrollDelta.x, -record->scrollDelta.y};
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_Content->get_anchoredPosition() + delta * m_ScrollSensitivity;
    if (m_MovementType == Clamped)
        position = position + ComputeOverflow(position - m_Content->get_anchoredPosition());
    MoveContentTo(position);
    RecomputeBounds();
}

float ScrollRect::get_horizontalNormalizedPosition()
{
    RecomputeBounds();
    const Vector3 content = m_ContentBounds.get_size(), view = m_ViewBounds.get_size();
    if (content.x <= view.x)
        return m_ViewBounds.get_min().x > m_ContentBounds.get_min().x ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().x - m_ContentBounds.get_min().x) / (content.x - view.x);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    RecomputeBounds();
    const Vector3 content = m_ContentBounds.get_size(), view = m_ViewBounds.get_size();
    if (content.y <= view.y)
        return m_ViewBounds.get_min().y > m_ContentBounds.get_min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().y - m_ContentBounds.get_min().y) / (content.y - view.y);
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    FlushPendingLayout();
    RecomputeBounds();
    const float hidden = V3(m_ContentBounds.get_size(), axis) - V3(m_ViewBounds.get_size(), axis);
    const float wantedMin = V3(m_ViewBounds.get_min(), axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float current = V3(local, axis);
    const float next = current + wantedMin - V3(m_ContentBounds.get_min(), axis);
    if (std::fabs(current - next) > 0.01f)
    {
        if (axis == 0)
            local.x = next;
        else
            local.y = next;
        m_Content->set_localPosition(local);
        SetAxisValue(m_Velocity, axis, 0.0f);
        RecomputeBounds();
    }
}

bool ScrollRect::NeedsHorizontalScroll()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + 0.01f;
}

bool ScrollRect::NeedsVerticalScroll()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + 0.01f;
}

void ScrollRect::LateUpdate()
{
    if (!m_Content)
        return;
    FlushPendingLayout();
    ApplyScrollbarVisibility();
    RecomputeBounds();
    const float dt = UIDeltaTime(true);
    Vector2 offset = ComputeOverflow(Vector2{0, 0});
    if (!m_Dragging && (offset != Vector2{0, 0} || m_Velocity != Vector2{0, 0}))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == Elastic && AxisValue(offset, axis) != 0.0f)
            {
                float speed = AxisValue(m_Velocity, axis);
                const float current = AxisValue(m_Content->get_anchoredPosition(), axis);
                SetAxisValue(position, axis,
                      Mathf::SmoothDamp(current, current + AxisValue(offset, axis), speed, m_Elasticity,
                                        std::numeric_limits<float>::infinity(), dt));
                SetAxisValue(m_Velocity, axis, speed);
            }
            else if (m_Inertia)
            {
                float v = AxisValue(m_Velocity, axis) * std::pow(m_DecelerationRate, dt);
                if (std::fabs(v) < 1.0f)
                    v = 0.0f;
                SetAxisValue(m_Velocity, axis, v);
                SetAxisValue(position, axis, AxisValue(position, axis) + v * dt);
            }
            else
                SetAxisValue(m_Velocity, axis, 0.0f);
        }
        if (m_Velocity != Vector2{0, 0})
        {
            if (m_MovementType == Clamped)
            {
                offset = ComputeOverflow(position - m_Content->get_anchoredPosition());
                position = position + offset;
            }
            MoveContentTo(position);
        }
    }
    // A frame without time gives no velocity to derive.
    if (m_Dragging && m_Inertia && dt > 0.0f)
    {
        const Vector2 next = (m_Content->get_anchoredPosition() - m_PrevPosition) / dt;
        const float t = Mathf::Clamp01(dt * 10.0f);
        m_Velocity = m_Velocity + (next - m_Velocity) * t;
    }
    if (BoundsDiffer(m_ViewBounds, m_PrevViewBounds) || BoundsDiffer(m_ContentBounds, m_PrevContentBounds) ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        SyncScrollbars(offset);
        if (m_OnValueChanged.GetObject() != nullptr)
            m_OnValueChanged->Invoke(get_normalizedPosition());
        RememberFrameState();
    }
}

void ScrollRect::SyncScrollbars(Vector2 offset)
{
    if (m_HorizontalScrollbar)
    {
        const float content = m_ContentBounds.get_size().x;
        m_HorizontalScrollbar->set_size(content > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().x - std::fabs(offset.x)) / content) : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (m_VerticalScrollbar)
    {
        const float content = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->set_size(content > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().y - std::fabs(offset.y)) / content) : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect::RememberFrameState()
{
    m_PrevPosition = m_Content ? m_Content->get_anchoredPosition() : Vector2{0, 0};
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::ApplyScrollbarVisibility()
{
    if (m_VerticalScrollbar && m_VerticalScrollbarVisibility != 0)
    {
        Ref<GameObject> go = m_VerticalScrollbar->get_gameObject();
        if (go->get_activeSelf() != NeedsVerticalScroll())
            go->SetActive(NeedsVerticalScroll());
    }
    if (m_HorizontalScrollbar && m_HorizontalScrollbarVisibility != 0)
    {
        Ref<GameObject> go = m_HorizontalScrollbar->get_gameObject();
        if (go->get_activeSelf() != NeedsHorizontalScroll())
            go->SetActive(NeedsHorizontalScroll());
    }
}

void ScrollRect::RefreshCachedParts()
{
    m_HorizontalScrollbarRect = m_HorizontalScrollbar ? System::As<RectTransform>(m_HorizontalScrollbar->get_transform()) : nullptr;
    m_VerticalScrollbarRect = m_VerticalScrollbar ? System::As<RectTransform>(m_VerticalScrollbar->get_transform()) : nullptr;
    Ref<Transform> own = get_transform();
    const bool allChildren = get_viewRect()->get_parent().Get() == own.Get() &&
                             (!m_HorizontalScrollbarRect || m_HorizontalScrollbarRect->get_parent().Get() == own.Get()) &&
                             (!m_VerticalScrollbarRect || m_VerticalScrollbarRect->get_parent().Get() == own.Get());
    m_HSliderExpand = allChildren && m_HorizontalScrollbarRect && m_HorizontalScrollbarVisibility == 2;
    m_VSliderExpand = allChildren && m_VerticalScrollbarRect && m_VerticalScrollbarVisibility == 2;
    m_HSliderHeight = m_HorizontalScrollbarRect ? m_HorizontalScrollbarRect->get_rect().m_Height : 0.0f;
    m_VSliderWidth = m_VerticalScrollbarRect ? m_VerticalScrollbarRect->get_rect().m_Width : 0.0f;
}

void ScrollRect::SetHorizontalLayout()
{
    Ref<RectTransform> view = get_viewRect();
    if (m_HSliderExpand || m_VSliderExpand)
    {
        view->set_anchorMin(Vector2{0, 0});
        view->set_anchorMax(Vector2{1, 1});
        view->set_sizeDelta(Vector2{0, 0});
        view->set_anchoredPosition(Vector2{0, 0});
        LayoutPass::RunLayoutNow(m_Content);
        UpdateViewBounds();
        m_ContentBounds = GetContentBounds();
    }
    if (m_VSliderExpand && NeedsVerticalScroll())
    {
        view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        LayoutPass::RunLayoutNow(m_Content);
        UpdateViewBounds();
        m_ContentBounds = GetContentBounds();
    }
    if (m_HSliderExpand && NeedsHorizontalScroll())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        UpdateViewBounds();
        m_ContentBounds = GetContentBounds();
    }
    if (m_VSliderExpand && NeedsVerticalScroll() && view->get_sizeDelta().x == 0.0f && view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

void ScrollRect::SetVerticalLayout()
{
    LayOutScrollbars();
    UpdateViewBounds();
    m_ContentBounds = GetContentBounds();
}

void ScrollRect::LayOutScrollbars()
{
    if (m_VSliderExpand && m_HorizontalScrollbar && m_HorizontalScrollbarRect)
    {
        Ref<RectTransform> r = m_HorizontalScrollbarRect;
        r->set_anchorMin(Vector2{0, r->get_anchorMin().y});
        r->set_anchorMax(Vector2{1, r->get_anchorMax().y});
        r->set_anchoredPosition(Vector2{0, r->get_anchoredPosition().y});
        r->set_sizeDelta(NeedsVerticalScroll() ? Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), r->get_sizeDelta().y}
                                               : Vector2{0, r->get_sizeDelta().y});
    }
    if (m_HSliderExpand && m_VerticalScrollbar && m_VerticalScrollbarRect)
    {
        Ref<RectTransform> r = m_VerticalScrollbarRect;
        r->set_anchorMin(Vector2{r->get_anchorMin().x, 0});
        r->set_anchorMax(Vector2{r->get_anchorMax().x, 1});
        r->set_anchoredPosition(Vector2{r->get_anchoredPosition().x, 0});
        r->set_sizeDelta(NeedsHorizontalScroll() ? Vector2{r->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)}
                                                 : Vector2{r->get_sizeDelta().x, 0});
    }
}

void ScrollRect::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::LayoutPrepare)
        RefreshCachedParts();
    if (stage == RebuildStage::LayoutFinish)
    {
        RecomputeBounds();
        SyncScrollbars(Vector2{0, 0});
        RememberFrameState();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::FlushPendingLayout()
{
    if (!m_HasRebuiltLayout && !CanvasRebuildQueue::InLayoutStages())
        Canvas::UpdateCanvasesNow();
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    if (m_HorizontalScrollbar)
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(HorizontalListener());
    if (m_VerticalScrollbar)
        m_VerticalScrollbar->get_onValueChanged()->AddListener(VerticalListener());
    CanvasRebuildQueue::QueueForLayout(Ref<IRebuildable>(this));
}

void ScrollRect::OnDisable()
{
    CanvasRebuildQueue::Dequeue(Ref<IRebuildable>(this));
    if (m_HorizontalScrollbar)
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(HorizontalListener());
    if (m_VerticalScrollbar)
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(VerticalListener());
    m_HasRebuiltLayout = false;
    m_Velocity = Vector2{0, 0};
    LayoutPass::RequestLayout(get_rectTransform());
    UIComponentBase::OnDisable();
}
} // namespace ZorvoEngine::UI

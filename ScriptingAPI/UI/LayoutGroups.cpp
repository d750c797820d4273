#include "ScriptingAPI/UI/LayoutGroups.h"

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/UIGenerics.h"
#include "ScriptingAPI/UI/VectorAxis.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZorvoEngine::UI
{
using ComponentList = System::List<Ref<Component>>;

namespace
{
// The anchors stay; the size delta makes the rect this size on the axis.
void SetSizeKeepingAnchors(const Ref<RectTransform>& rect, int32_t axis, float size)
{
    rect->SetAxisSize(axis, size);
}
} // namespace

// ---- group base ----

ZORVO_DEFINE_CLASS_IN(LayoutGroupBase, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "LayoutGroup")
{
    ZORVO_FIELDS(ZORVO_UI_LAYOUT_GROUP_FIELDS)
    ZORVO_CTOR()
    b.Interface(ISizeSource::StaticClass());
    b.Interface(ISizeDriver::StaticClass());
    b.Interface(IChildSizeDriver::StaticClass());
    ZORVO_METHOD(OnTransformChildrenChanged)
}

void LayoutGroupBase::Ctor()
{
    m_Padding = System::New<RectOffset>();
    m_Children = RectTransformList::New();
}

Ref<RectOffset> LayoutGroupBase::get_padding()
{
    if (m_Padding.GetObject() == nullptr)
        m_Padding = System::New<RectOffset>();
    return m_Padding;
}

void LayoutGroupBase::set_padding(const Ref<RectOffset>& value)
{
    if (m_Padding.Get() == value.Get())
        return;
    if (m_Padding.GetObject() != nullptr && value.GetObject() != nullptr && m_Padding->get_left() == value->get_left() &&
        m_Padding->get_right() == value->get_right() && m_Padding->get_top() == value->get_top() &&
        m_Padding->get_bottom() == value->get_bottom())
        return;
    m_Padding = value;
    SetDirty();
}

void LayoutGroupBase::set_childAlignment(int32_t value)
{
    SetProperty(m_ChildAlignment, value);
}

Ref<RectTransform> LayoutGroupBase::get_rectTransform()
{
    if (m_Rect.GetObject() == nullptr)
        m_Rect = get_gameObject()->GetComponent<RectTransform>();
    return m_Rect;
}

float LayoutGroupBase::PaddingSum(int32_t axis)
{
    Ref<RectOffset> padding = get_padding();
    return float(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
}

bool LayoutGroupBase::KeepsChildren(const LayoutQuery::Stamp& now) const
{
    return m_ChildStamp.IsSet() && m_ChildStamp == now && m_StampedList == m_Children.GetObject() &&
           m_StampedListVersion == m_Children->_version;
}

bool LayoutGroupBase::KeepsSizes(int32_t axis, const LayoutQuery::Stamp& now) const
{
    return KeepsChildren(now) && m_SizeStamp[axis] == now && m_ChildSizes[axis].size() == size_t(m_Children->get_Count());
}

void LayoutGroupBase::CalculateHorizontalInput()
{
    Ref<RectTransform> rect = get_rectTransform();
    const LayoutQuery::Stamp now = LayoutQuery::CurrentStamp();
    const LayoutChildren* remembered = LayoutQuery::RememberedChildren(*rect.Get());
    if (m_Children.GetObject() != nullptr && KeepsChildren(now) && LayoutQuery::AllChildrenPlain(remembered))
        return;
    m_ChildStamp = m_SizeStamp[0] = m_SizeStamp[1] = LayoutQuery::Stamp{};
    if (m_Children.GetObject() == nullptr)
        m_Children = RectTransformList::New();
    m_Children->Clear();
    m_ChildIndices.clear();
    m_ChildSizes[0].clear();
    m_ChildSizes[1].clear();
    Ref<ComponentList> ignorers = ListRecycler<Ref<Component>>::Get();
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        bool active = false;
        Ref<RectTransform> child(LayoutQuery::RememberedChild(remembered, i, active));
        if (!child)
        {
            child = System::As<RectTransform>(rect->GetChild(i));
            active = child && child->get_gameObject()->get_activeInHierarchy();
        }
        if (!active)
            continue;
        bool take;
        if (bool excluded; LayoutQuery::RememberedExclusion(remembered, i, child.Get(), excluded))
            take = !excluded;
        else if (const EventDispatch::HandlerCacheEntry* cached =
                     EventDispatch::CachedComponentsOfType(*child.Get(), ILayoutExclusion::StaticClass()))
        {
            take = cached->count == 0;
            for (int32_t k = 0; k < cached->count && !take; ++k)
                take = !InterfacePtr<ILayoutExclusion>(cached->handlers[k])->get_excludedFromLayout();
        }
        else
        {
            child->GetComponents(System::Type::Of(ILayoutExclusion::StaticClass()), ignorers);
            take = ignorers->get_Count() == 0;
            for (int32_t k = 0; k < ignorers->get_Count() && !take; ++k)
                take = !AsInterface<ILayoutExclusion>((*ignorers)[k])->get_excludedFromLayout();
        }
        if (take)
        {
            m_Children->Add(child);
            m_ChildIndices.push_back(i);
        }
    }
    ListRecycler<Ref<Component>>::Release(ignorers);
    // Plain children's activity and exclusions change only with the stamp.
    if (LayoutQuery::AllChildrenPlain(remembered) && LayoutQuery::CurrentStamp() == now)
    {
        m_ChildStamp = now;
        m_StampedList = m_Children.GetObject();
        m_StampedListVersion = m_Children->_version;
    }
}

void LayoutGroupBase::StoreAxisTotals(float min, float preferred, float flexible, int32_t axis)
{
    SetAxisValue(m_TotalMin, axis, min);
    SetAxisValue(m_TotalPreferred, axis, preferred);
    SetAxisValue(m_TotalFlexible, axis, flexible);
}

float LayoutGroupBase::AxisStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float available = AxisValue(get_rectTransform()->get_rect().get_size(), axis);
    const float required = requiredSpaceWithoutPadding + PaddingSum(axis);
    const float alignment = float(axis == 0 ? m_ChildAlignment % 3 : m_ChildAlignment / 3) * 0.5f;
    Ref<RectOffset> padding = get_padding();
    return float(axis == 0 ? padding->get_left() : padding->get_top()) + (available - required) * alignment;
}

void LayoutGroupBase::PlaceChildOnAxis(const Ref<RectTransform>& child, int32_t axis, float position, float size)
{
    if (!child)
        return;
    child->SetEdgeInsetAndSize(axis == 0 ? 0 : 2, position, size);
}

void LayoutGroupBase::SetDirty()
{
    if (IsActive())
        LayoutPass::RequestLayout(get_rectTransform());
}

void LayoutGroupBase::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void LayoutGroupBase::OnDisable()
{
    LayoutPass::RequestLayout(get_rectTransform());
    UIComponentBase::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    Ref<Transform> parent = get_transform()->get_parent();
    bool root = parent.GetObject() == nullptr;
    if (!root)
    {
        Ref<ComponentList> groups = ListRecycler<Ref<Component>>::Get();
        parent->GetComponents(System::Type::Of(IChildSizeDriver::StaticClass()), groups);
        root = groups->get_Count() == 0;
        ListRecycler<Ref<Component>>::Release(groups);
    }
    if (root)
        SetDirty();
}

// ---- linear groups ----

ZORVO_DEFINE_CLASS_IN(LinearLayoutGroupBase, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "HorizontalOrVerticalLayoutGroup")
{
    ZORVO_FIELDS(ZORVO_UI_LINEAR_GROUP_FIELDS)
    ZORVO_CTOR()
}

void LinearLayoutGroupBase::Ctor()
{
    LayoutGroupBase::Ctor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

LayoutGroupBase::ChildAxisSizes LinearLayoutGroupBase::ChildSizes(const LayoutChildren* remembered, int32_t i, int32_t axis)
{
    const int32_t index = size_t(i) < m_ChildIndices.size() ? m_ChildIndices[size_t(i)] : -1;
    ChildAxisSizes sizes;
    LayoutQuery::GetChildSizes(remembered, index, (*m_Children)[i], axis, sizes.min, sizes.preferred, sizes.flexible);
    return sizes;
}

void LayoutGroupBase::PlaceRemembered(const LayoutChildren* remembered, int32_t i, int32_t axis, float position, float size)
{
    const int32_t index = size_t(i) < m_ChildIndices.size() ? m_ChildIndices[size_t(i)] : -1;
    const Ref<RectTransform>& child = (*m_Children)[i];
    if (!LayoutQuery::PlaceRememberedChild(remembered, index, child.Get(), axis, position, size))
        PlaceChildOnAxis(child, axis, position, size);
}

float LinearLayoutGroupBase::ExpandedFlexible(int32_t axis, float flexible) const
{
    return (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight) ? std::max(flexible, 1.0f) : flexible;
}

void LinearLayoutGroupBase::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float margin = PaddingSum(axis);
    float totalMin = margin, totalPreferred = margin, totalFlexible = 0.0f;
    const bool alongMain = isVertical != (axis == 0);
    const LayoutQuery::Stamp now = LayoutQuery::CurrentStamp();
    std::vector<ChildAxisSizes>& taken = m_ChildSizes[axis];
    if (!KeepsSizes(axis, now))
    {
        const LayoutChildren* remembered = LayoutQuery::RememberedChildren(*get_rectTransform().Get());
        taken.clear();
        for (int32_t i = 0; i < m_Children->get_Count(); ++i)
            taken.push_back(ChildSizes(remembered, i, axis));
        // Plain children's sizes are their elements' fields: kept while the stamp stands.
        m_SizeStamp[axis] = KeepsChildren(now) && LayoutQuery::CurrentStamp() == now ? now : LayoutQuery::Stamp{};
    }
    for (const ChildAxisSizes& sizes : taken)
    {
        const float min = sizes.min, preferred = sizes.preferred, flexible = ExpandedFlexible(axis, sizes.flexible);
        if (alongMain)
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
        else
        {
            totalMin = std::max(min + margin, totalMin);
            totalPreferred = std::max(preferred + margin, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
    }
    if (alongMain && m_Children->get_Count() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    StoreAxisTotals(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroupBase::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
{
    Ref<RectTransform> self = get_rectTransform();
    const float size = AxisValue(self->get_rect().get_size(), axis);
    const bool alongMain = isVertical != (axis == 0);
    const LayoutChildren* remembered = LayoutQuery::RememberedChildren(*self.Get());
    // The sizes the totals took, when they are of these children: kept ones while their stamp
    // stands, else used up here, so a placement without new totals asks the children again.
    const bool kept = KeepsSizes(axis, LayoutQuery::CurrentStamp());
    std::vector<ChildAxisSizes> used;
    if (!kept)
        used.swap(m_ChildSizes[axis]);
    const std::vector<ChildAxisSizes>& taken = kept ? m_ChildSizes[axis] : used;
    const bool haveSizes = taken.size() == size_t(m_Children->get_Count());
    // Kept children are placed on their remembered engine rects straight away while nothing a
    // placement ran has changed the stamp or the list; else each is looked up again. Only a rect
    // that changed sends messages, so only then is that asked again.
    const LayoutQuery::Stamp placedUnder = LayoutQuery::CurrentStamp();
    const int32_t listVersion = m_Children->_version;
    bool direct = kept;
    auto place = [&](int32_t i, float position, float childSize) {
        bool changed = false;
        if (direct && LayoutQuery::PlaceKeptChild(remembered, m_ChildIndices[size_t(i)], axis, position, childSize, changed))
        {
            if (changed)
                direct = m_Children->_version == listVersion && LayoutQuery::CurrentStamp() == placedUnder;
            return;
        }
        PlaceRemembered(remembered, i, axis, position, childSize);
    };
    auto sizesOf = [&](int32_t i) {
        ChildAxisSizes sizes = haveSizes && size_t(i) < taken.size() ? taken[size_t(i)] : ChildSizes(remembered, i, axis);
        sizes.flexible = ExpandedFlexible(axis, sizes.flexible);
        return sizes;
    };
    Ref<RectOffset> padding = get_padding();
    if (!alongMain)
    {
        // AxisStartOffset's terms, read once for all the children.
        const float margin = PaddingSum(axis);
        const float inner = size - margin;
        const float alignment = float(axis == 0 ? m_ChildAlignment % 3 : m_ChildAlignment / 3) * 0.5f;
        const float start = float(axis == 0 ? padding->get_left() : padding->get_top());
        for (int32_t i = 0; i < m_Children->get_Count(); ++i)
        {
            const ChildAxisSizes sizes = sizesOf(i);
            const float childSize = Mathf::Clamp(inner, sizes.min, sizes.flexible > 0.0f ? size : sizes.preferred);
            place(i, start + (size - (childSize + margin)) * alignment, childSize);
        }
    }
    else
    {
        float position = float(axis == 0 ? padding->get_left() : padding->get_top());
        const float totalMin = AxisValue(m_TotalMin, axis), totalPreferred = AxisValue(m_TotalPreferred, axis);
        const float totalFlexible = AxisValue(m_TotalFlexible, axis);
        if (totalFlexible == 0.0f && totalPreferred < size)
            position = AxisStartOffset(axis, totalPreferred - PaddingSum(axis));
        float lerp = 0.0f;
        if (totalMin != totalPreferred)
            lerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
        float multiplier = 0.0f;
        if (size > totalPreferred && totalFlexible > 0.0f)
            multiplier = (size - totalPreferred) / totalFlexible;
        for (int32_t i = 0; i < m_Children->get_Count(); ++i)
        {
            const ChildAxisSizes sizes = sizesOf(i);
            const float childSize = Mathf::Lerp(sizes.min, sizes.preferred, lerp) + sizes.flexible * multiplier;
            place(i, position, childSize);
            position += childSize + m_Spacing;
        }
    }
    // The buffer goes back for the next totals unless what the placement ran took new ones.
    if (!kept && m_ChildSizes[axis].empty())
    {
        used.clear();
        used.swap(m_ChildSizes[axis]);
    }
}

ZORVO_DEFINE_UI_CLASS(HorizontalLayoutGroup) {}

void HorizontalLayoutGroup::CalculateHorizontalInput()
{
    LayoutGroupBase::CalculateHorizontalInput();
    ComputeAxisTotals(0, false);
}

ZORVO_DEFINE_UI_CLASS(VerticalLayoutGroup) {}

void VerticalLayoutGroup::CalculateHorizontalInput()
{
    LayoutGroupBase::CalculateHorizontalInput();
    ComputeAxisTotals(0, true);
}

// ---- grid ----

ZORVO_DEFINE_UI_CLASS(GridLayoutGroup)
{
    ZORVO_FIELDS(ZORVO_UI_GRID_GROUP_FIELDS)
    ZORVO_CTOR()
}

void GridLayoutGroup::Ctor()
{
    LayoutGroupBase::Ctor();
    m_CellSize = Vector2{100.0f, 100.0f};
    m_ConstraintCount = 2;
}

namespace
{
int32_t CeilCount(int32_t n, int32_t per)
{
    return Mathf::CeilToInt(float(n) / float(std::max(1, per)) - 0.001f);
}

// Cells that fit along a span; a cell plus spacing of 0 or less fits without end.
int32_t CellsThatFit(float span, float margin, float cell, float spacing)
{
    const float step = cell + spacing;
    if (!(step > 0.0f))
        return INT_MAX;
    return std::max(1, Mathf::FloorToInt((span - margin + spacing + 0.001f) / step));
}
} // namespace

void GridLayoutGroup::CalculateHorizontalInput()
{
    LayoutGroupBase::CalculateHorizontalInput();
    const int32_t n = m_Children->get_Count();
    int32_t minColumns, preferredColumns;
    if (m_Constraint == 1)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == 2)
        minColumns = preferredColumns = CeilCount(n, m_ConstraintCount);
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(float(n)));
    }
    const float margin = PaddingSum(0);
    StoreAxisTotals(margin + (m_CellSize.x + m_Spacing.x) * float(minColumns) - m_Spacing.x,
                    margin + (m_CellSize.x + m_Spacing.x) * float(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateVerticalInput()
{
    const int32_t n = m_Children->get_Count();
    int32_t rows;
    if (m_Constraint == 2)
        rows = m_ConstraintCount;
    else if (m_Constraint == 1)
        rows = CeilCount(n, m_ConstraintCount);
    else
    {
        const float width = get_rectTransform()->get_rect().m_Width;
        const int32_t columns = CellsThatFit(width, PaddingSum(0), m_CellSize.x, m_Spacing.x);
        rows = columns == INT_MAX ? 1 : Mathf::CeilToInt(float(n) / float(columns));
    }
    const float size = PaddingSum(1) + (m_CellSize.y + m_Spacing.y) * float(rows) - m_Spacing.y;
    StoreAxisTotals(size, size, -1.0f, 1);
}

void GridLayoutGroup::SetHorizontalLayout()
{
    for (int32_t i = 0; i < m_Children->get_Count(); ++i)
    {
        Ref<RectTransform> child = (*m_Children)[i];
        child->set_anchorMin(Vector2{0.0f, 1.0f});
        child->set_anchorMax(Vector2{0.0f, 1.0f});
        child->set_sizeDelta(m_CellSize);
    }
}

void GridLayoutGroup::SetVerticalLayout()
{
    const int32_t n = m_Children->get_Count();
    if (n == 0)
        return;
    const Vector2 size = get_rectTransform()->get_rect().get_size();
    int32_t columns, rows;
    if (m_Constraint == 1)
    {
        columns = m_ConstraintCount;
        rows = CeilCount(n, m_ConstraintCount);
    }
    else if (m_Constraint == 2)
    {
        rows = m_ConstraintCount;
        columns = CeilCount(n, m_ConstraintCount);
    }
    else
    {
        columns = CellsThatFit(size.x, PaddingSum(0), m_CellSize.x, m_Spacing.x);
        rows = CellsThatFit(size.y, PaddingSum(1), m_CellSize.y, m_Spacing.y);
    }
    const int32_t cornerX = m_StartCorner % 2;
    const int32_t cornerY = m_StartCorner / 2;
    int32_t perLine, actualColumns, actualRows;
    if (m_StartAxis == 0)
    {
        perLine = std::max(1, columns);
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, std::max(1, Mathf::CeilToInt(float(n) / float(perLine))));
    }
    else
    {
        perLine = std::max(1, rows);
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, std::max(1, Mathf::CeilToInt(float(n) / float(perLine))));
    }
    const Vector2 required{float(actualColumns) * m_CellSize.x + float(actualColumns - 1) * m_Spacing.x,
                           float(actualRows) * m_CellSize.y + float(actualRows - 1) * m_Spacing.y};
    const Vector2 start{AxisStartOffset(0, required.x), AxisStartOffset(1, required.y)};
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column, row;
        if (m_StartAxis == 0)
        {
            column = i % perLine;
            row = i / perLine;
        }
        else
        {
            column = i / perLine;
            row = i % perLine;
        }
        if (cornerX == 1)
            column = actualColumns - 1 - column;
        if (cornerY == 1)
            row = actualRows - 1 - row;
        PlaceChildOnAxis((*m_Children)[i], 0, start.x + (m_CellSize.x + m_Spacing.x) * float(column), m_CellSize.x);
        PlaceChildOnAxis((*m_Children)[i], 1, start.y + (m_CellSize.y + m_Spacing.y) * float(row), m_CellSize.y);
    }
}

// ---- content size fitter ----

ZORVO_DEFINE_UI_CLASS(ContentSizeFitter)
{
    ZORVO_FIELDS(ZORVO_UI_CONTENT_FITTER_FIELDS)
    b.Interface(ISizeDriver::StaticClass());
    b.Interface(ISelfSizeDriver::StaticClass());
}

void ContentSizeFitter::set_horizontalFit(int32_t value)
{
    if (PropertySetHelper::SetValue(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(int32_t value)
{
    if (PropertySetHelper::SetValue(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::FitAxis(int32_t axis)
{
    const int32_t fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == 0)
        return;
    Ref<RectTransform> rect = System::As<RectTransform>(get_transform());
    const float size = fit == 1 ? LayoutQuery::GetMinSize(rect, axis) : LayoutQuery::GetPreferredSize(rect, axis);
    SetSizeKeepingAnchors(rect, axis, size);
}

void ContentSizeFitter::SetDirty()
{
    if (IsActive())
        LayoutPass::RequestLayout(System::As<RectTransform>(get_transform()));
}

void ContentSizeFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    LayoutPass::RequestLayout(System::As<RectTransform>(get_transform()));
    UIComponentBase::OnDisable();
}

// ---- aspect ratio fitter ----

ZORVO_DEFINE_UI_CLASS(AspectRatioFitter)
{
    ZORVO_FIELDS(ZORVO_UI_ASPECT_FITTER_FIELDS)
    ZORVO_CTOR()
    b.Interface(ISizeDriver::StaticClass());
    b.Interface(ISelfSizeDriver::StaticClass());
}

void AspectRatioFitter::Ctor()
{
    m_AspectRatio = 1.0f;
}

void AspectRatioFitter::set_aspectMode(int32_t value)
{
    if (PropertySetHelper::SetValue(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetHelper::SetValue(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    LayoutPass::RequestLayout(System::As<RectTransform>(get_transform()));
    UIComponentBase::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    if (!IsActive() || m_Updating)
        return;
    m_Updating = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_Updating};
    // A ratio of 0 or less (or not a number) describes no rectangle: the rect keeps its size.
    if (!(m_AspectRatio > 0.0f) || !std::isfinite(m_AspectRatio))
        return;
    Ref<RectTransform> rect = System::As<RectTransform>(get_transform());
    switch (m_AspectMode)
    {
    case 1: SetSizeKeepingAnchors(rect, 1, rect->get_rect().m_Width / m_AspectRatio); break;
    case 2: SetSizeKeepingAnchors(rect, 0, rect->get_rect().m_Height * m_AspectRatio); break;
    case 3:
    case 4:
    {
        rect->set_anchorMin(Vector2{0.0f, 0.0f});
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        rect->set_sizeDelta(Vector2{0.0f, 0.0f});
        Ref<RectTransform> parent = System::As<RectTransform>(rect->get_parent());
        const Vector2 parentSize = parent ? parent->get_rect().get_size() : Vector2{0.0f, 0.0f};
        auto sizeDeltaFor = [&](float size, int32_t axis) {
            return size - AxisValue(parentSize, axis) * (AxisValue(rect->get_anchorMax(), axis) - AxisValue(rect->get_anchorMin(), axis));
        };
        if ((parentSize.y * m_AspectRatio < parentSize.x) != (m_AspectMode == 3))
            rect->set_sizeDelta(Vector2{0.0f, sizeDeltaFor(parentSize.x / m_AspectRatio, 1)});
        else
            rect->set_sizeDelta(Vector2{sizeDeltaFor(parentSize.y * m_AspectRatio, 0), 0.0f});
        break;
    }
    default: break;
    }
}

// ---- canvas scaler ----

ZORVO_DEFINE_UI_CLASS(CanvasScaler)
{
    ZORVO_FIELDS(ZORVO_UI_CANVAS_SCALER_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Update)
}

void CanvasScaler::Ctor()
{
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_PhysicalUnit = 3;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
}

void CanvasScaler::OnEnable()
{
    UIComponentBase::OnEnable();
    m_Canvas = get_gameObject()->GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    WriteScaleFactor(1.0f);
    WriteReferencePixelsPerUnit(100.0f);
    UIComponentBase::OnDisable();
}

void CanvasScaler::Handle()
{
    if (!m_Canvas || !m_Canvas->get_isRootCanvas())
        return;
    if (m_Canvas->get_renderMode() == 2)
    {
        ApplyWorldCanvasScale();
        return;
    }
    switch (m_UiScaleMode)
    {
    case 0: ApplyFixedPixelScale(); break;
    case 1: ApplyScreenSizeScale(); break;
    case 2: ApplyPhysicalSizeScale(); break;
    default: break;
    }
}

void CanvasScaler::ApplyWorldCanvasScale()
{
    WriteScaleFactor(m_DynamicPixelsPerUnit);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyFixedPixelScale()
{
    WriteScaleFactor(m_ScaleFactor);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyScreenSizeScale()
{
    const Vector2 screen{float(Screen::get_width()), float(Screen::get_height())};
    const Vector2 reference = m_ReferenceResolution;
    // A zero screen or reference resolution gives no ratio: the canvas keeps its scale.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f) || !(reference.x > 0.0f) || !(reference.y > 0.0f))
        return;
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case 0:
    {
        const double logWidth = std::log(double(screen.x / reference.x)) / std::log(2.0);
        const double logHeight = std::log(double(screen.y / reference.y)) / std::log(2.0);
        const float blended = Mathf::Lerp(float(logWidth), float(logHeight), m_MatchWidthOrHeight);
        scale = std::pow(2.0f, blended);
        break;
    }
    case 1: scale = std::min(screen.x / reference.x, screen.y / reference.y); break;
    case 2: scale = std::max(screen.x / reference.x, screen.y / reference.y); break;
    default: break;
    }
    WriteScaleFactor(scale);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyPhysicalSizeScale()
{
    float dpi = Screen::get_dpi();
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    float target = 1.0f;
    switch (m_PhysicalUnit)
    {
    case 0: target = 2.54f; break;
    case 1: target = 25.4f; break;
    case 2: target = 1.0f; break;
    case 3: target = 72.0f; break;
    case 4: target = 6.0f; break;
    default: break;
    }
    // Without a dpi or a sprite dpi there is no physical size to keep.
    if (!(dpi > 0.0f) || !(m_DefaultSpriteDPI > 0.0f))
        return;
    WriteScaleFactor(dpi / target);
    WriteReferencePixelsPerUnit(m_ReferencePixelsPerUnit * target / m_DefaultSpriteDPI);
}

void CanvasScaler::WriteScaleFactor(float value)
{
    if (value == m_PrevScaleFactor)
        return;
    if (m_Canvas)
        m_Canvas->set_scaleFactor(value);
    m_PrevScaleFactor = value;
}

void CanvasScaler::WriteReferencePixelsPerUnit(float value)
{
    if (value == m_PrevReferencePixelsPerUnit)
        return;
    if (m_Canvas)
        m_Canvas->set_referencePixelsPerUnit(value);
    m_PrevReferencePixelsPerUnit = value;
}
} // namespace ZorvoEngine::UI

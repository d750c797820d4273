#pragma once
// A viewport in which a content rectangle moves by drag, wheel and scrollbars, with elastic or
// clamped edges, inertia, scrollbars kept in step and hidden when not needed.

#include "ScriptingAPI/UI/Scrollbar.h"

namespace ZorvoEngine::UI
{
using Vector2ChangedEvent = TypedZorvoEvent<Vector2>;

class ScrollRectEvent : public Vector2ChangedEvent
{
    ZORVO_CLASS(ScrollRectEvent, Vector2ChangedEvent)
};

#define ZORVO_UI_SCROLL_RECT_FIELDS(F)                                                           \
    F(Ref<RectTransform>, m_Content, ::System::Fields::Private | UISerialized(nullptr))           \
    F(System::Boolean, m_Horizontal, ::System::Fields::Private | UISerialized(nullptr))           \
    F(System::Boolean, m_Vertical, ::System::Fields::Private | UISerialized(nullptr))             \
    F(int32_t, m_MovementType, ::System::Fields::Private | UISerialized(nullptr))                 \
    F(float, m_Elasticity, ::System::Fields::Private | UISerialized(nullptr))                     \
    F(System::Boolean, m_Inertia, ::System::Fields::Private | UISerialized(nullptr))              \
    F(float, m_DecelerationRate, ::System::Fields::Private | UISerialized(nullptr))               \
    F(float, m_ScrollSensitivity, ::System::Fields::Private | UISerialized(nullptr))              \
    F(Ref<RectTransform>, m_Viewport, ::System::Fields::Private | UISerialized(nullptr))          \
    F(Ref<Scrollbar>, m_HorizontalScrollbar, ::System::Fields::Private | UISerialized(nullptr))   \
    F(Ref<Scrollbar>, m_VerticalScrollbar, ::System::Fields::Private | UISerialized(nullptr))     \
    F(int32_t, m_HorizontalScrollbarVisibility, ::System::Fields::Private | UISerialized(nullptr)) \
    F(int32_t, m_VerticalScrollbarVisibility, ::System::Fields::Private | UISerialized(nullptr))  \
    F(float, m_HorizontalScrollbarSpacing, ::System::Fields::Private | UISerialized(nullptr))     \
    F(float, m_VerticalScrollbarSpacing, ::System::Fields::Private | UISerialized(nullptr))       \
    F(Ref<ScrollRectEvent>, m_OnValueChanged, ::System::Fields::Private | UISerialized(nullptr))

class ScrollRect : public UIComponentBase,
                   public IDragCandidateReceiver,
                   public IDragStartReceiver,
                   public IDragReceiver,
                   public IDragEndReceiver,
                   public IScrollReceiver,
                   public IRebuildable,
                   public ISizeSource,
                   public ISizeDriver
{
    ZORVO_CLASS(ScrollRect, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_SCROLL_RECT_FIELDS)

    enum MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    void Ctor();
    Ref<RectTransform> get_content() const { return m_Content; }
    void set_content(const Ref<RectTransform>& value) { m_Content = value; }
    bool get_horizontal() const { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() const { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    int32_t get_movementType() const { return m_MovementType; }
    void set_movementType(int32_t value) { m_MovementType = value; }
    float get_elasticity() const { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() const { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() const { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() const { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Ref<RectTransform> get_viewport() const { return m_Viewport; }
    void set_viewport(const Ref<RectTransform>& value);
    Ref<Scrollbar> get_horizontalScrollbar() const { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(const Ref<Scrollbar>& value);
    Ref<Scrollbar> get_verticalScrollbar() const { return m_VerticalScrollbar; }
    void set_verticalScrollbar(const Ref<Scrollbar>& value);
    int32_t get_horizontalScrollbarVisibility() const { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(int32_t value);
    int32_t get_verticalScrollbarVisibility() const { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(int32_t value);
    float get_horizontalScrollbarSpacing() const { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() const { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    Ref<ScrollRectEvent> get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(const Ref<ScrollRectEvent>& value) { m_OnValueChanged = value; }
    Vector2 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Ref<RectTransform> get_viewRect();
    Ref<RectTransform> get_rectTransform();
    void StopMotion() { m_Velocity = Vector2{0, 0}; }
    virtual void MoveContentTo(Vector2 position);
    bool IsActive() override;
    void SetNormalizedPosition(float value, int32_t axis);
    bool NeedsHorizontalScroll();
    bool NeedsVerticalScroll();
    static float ElasticOffset(float overStretching, float viewSize);

    void OnDragCandidate(const Ref<PointerEventRecord>& record) override;
    void OnDragStarted(const Ref<PointerEventRecord>& record) override;
    void OnDragged(const Ref<PointerEventRecord>& record) override;
    void OnDragEnded(const Ref<PointerEventRecord>& record) override;
    void OnScrolled(const Ref<PointerEventRecord>& record) override;

    void Rebuild(RebuildStage stage) override;
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void CalculateHorizontalInput() override {}
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return -1.0f; }
    float get_preferredWidth() override { return -1.0f; }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    virtual void set_flexibleWidth(float value) { m_FlexibleWidth = value; }
    float get_minHeight() override { return -1.0f; }
    float get_preferredHeight() override { return -1.0f; }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return -1; }
    void SetHorizontalLayout() override;
    void SetVerticalLayout() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void LateUpdate();
    void SetDirty();
    void MarkDirtyAndRecache();

private:
    void RecomputeBounds();
    Bounds GetContentBounds();
    Vector2 ComputeOverflow(Vector2 delta);
    void SyncScrollbars(Vector2 offset);
    void RememberFrameState();
    void ApplyScrollbarVisibility();
    void RefreshCachedParts();
    void LayOutScrollbars();
    void FlushPendingLayout();
    void UpdateViewBounds();
    Ref<System::Action<float>> HorizontalListener();
    Ref<System::Action<float>> VerticalListener();

    Vector2 m_PointerStartLocalCursor{};
    Vector2 m_ContentStartPosition{};
    Ref<RectTransform> m_ViewRect;
    Bounds m_ContentBounds{};
    Bounds m_ViewBounds{};
    Vector2 m_Velocity{};
    bool m_Dragging = false;
    Vector2 m_PrevPosition{};
    Bounds m_PrevContentBounds{};
    Bounds m_PrevViewBounds{};
    bool m_HasRebuiltLayout = false;
    bool m_HSliderExpand = false;
    bool m_VSliderExpand = false;
    float m_HSliderHeight = 0.0f;
    float m_VSliderWidth = 0.0f;
    Ref<RectTransform> m_Rect;
    Ref<RectTransform> m_HorizontalScrollbarRect;
    Ref<RectTransform> m_VerticalScrollbarRect;
    Ref<System::Array<Vector3>> m_Corners;
    float m_FlexibleWidth = -1.0f;
    Ref<System::Action<float>> m_HorizontalListener;
    Ref<System::Action<float>> m_VerticalListener;
};
} // namespace ZorvoEngine::UI

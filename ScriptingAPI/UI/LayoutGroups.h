#pragma once
// Layout groups that arrange their children's rects (in a row, in a column, in a grid), the two
// fitters that size their own rect, and the canvas scaler.

#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/UI/Layout.h"

#include <vector>

namespace ZorvoEngine::UI
{
using RectTransformList = System::List<Ref<RectTransform>>;

#define ZORVO_UI_LAYOUT_GROUP_FIELDS(F)                                                          \
    F(Ref<RectOffset>, m_Padding, ::System::Fields::Protected | UISerialized(nullptr))         \
    F(int32_t, m_ChildAlignment, ::System::Fields::Protected | UISerialized("m_Alignment"))

class LayoutGroupBase : public UIComponentBase, public ISizeSource, public ISizeDriver, public IChildSizeDriver
{
    ZORVO_CLASS(LayoutGroupBase, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_LAYOUT_GROUP_FIELDS)

    void Ctor();
    Ref<RectOffset> get_padding();
    void set_padding(const Ref<RectOffset>& value);
    int32_t get_childAlignment() const { return m_ChildAlignment; }
    void set_childAlignment(int32_t value);
    Ref<RectTransform> get_rectTransform();
    const Ref<RectTransformList>& get_laidOutChildren() const { return m_Children; }

    void CalculateHorizontalInput() override;
    float get_minWidth() override { return m_TotalMin.x; }
    float get_preferredWidth() override { return m_TotalPreferred.x; }
    float get_flexibleWidth() override { return m_TotalFlexible.x; }
    float get_minHeight() override { return m_TotalMin.y; }
    float get_preferredHeight() override { return m_TotalPreferred.y; }
    float get_flexibleHeight() override { return m_TotalFlexible.y; }
    int32_t get_layoutPriority() override { return 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() { SetDirty(); }
    void SetDirty();

protected:
    void StoreAxisTotals(float min, float preferred, float flexible, int32_t axis);
    float AxisStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void PlaceChildOnAxis(const Ref<RectTransform>& child, int32_t axis, float position, float size);
    // Laid-out child i placed as PlaceChildOnAxis does, on its remembered engine rect when it holds.
    void PlaceRemembered(const LayoutChildren* remembered, int32_t i, int32_t axis, float position, float size);
    template<class T> void SetProperty(T& field, const T& value)
    {
        if (PropertySetHelper::SetValue(field, value))
            SetDirty();
    }
    float PaddingSum(int32_t axis);

    Ref<RectTransform> m_Rect;
    Vector2 m_TotalMin{}, m_TotalPreferred{}, m_TotalFlexible{};
    Ref<RectTransformList> m_Children;
    // Each laid-out child's place among the transform's children (its remembered entry).
    std::vector<int32_t> m_ChildIndices;
    // The laid-out children's sizes per axis (before forced expansion) as the axis's totals took
    // them, for the placement on that axis that follows; it uses them once.
    struct ChildAxisSizes
    {
        float min, preferred, flexible;
    };
    std::vector<ChildAxisSizes> m_ChildSizes[2];
    // When the children are all plain: the stamp the laid-out children were taken under (with the
    // list as it was then), and the one each axis's sizes were; while they stand, a pass takes
    // neither again. Unset otherwise, and the children are asked at every pass.
    LayoutQuery::Stamp m_ChildStamp, m_SizeStamp[2];
    System::Object* m_StampedList = nullptr;
    int32_t m_StampedListVersion = 0;
    // The laid-out children and the axis's sizes are still those of the stamps.
    bool KeepsChildren(const LayoutQuery::Stamp& now) const;
    bool KeepsSizes(int32_t axis, const LayoutQuery::Stamp& now) const;
};

#define ZORVO_UI_LINEAR_GROUP_FIELDS(F)                                                          \
    F(float, m_Spacing, ::System::Fields::Protected | UISerialized(nullptr))                      \
    F(System::Boolean, m_ChildForceExpandWidth, ::System::Fields::Protected | UISerialized(nullptr)) \
    F(System::Boolean, m_ChildForceExpandHeight, ::System::Fields::Protected | UISerialized(nullptr))

class LinearLayoutGroupBase : public LayoutGroupBase
{
    ZORVO_CLASS(LinearLayoutGroupBase, LayoutGroupBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_LINEAR_GROUP_FIELDS)

    void Ctor();
    float get_spacing() const { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_expandChildWidth() const { return m_ChildForceExpandWidth; }
    void set_expandChildWidth(bool value) { SetProperty(m_ChildForceExpandWidth, System::Boolean(value)); }
    bool get_expandChildHeight() const { return m_ChildForceExpandHeight; }
    void set_expandChildHeight(bool value) { SetProperty(m_ChildForceExpandHeight, System::Boolean(value)); }

protected:
    void ComputeAxisTotals(int32_t axis, bool isVertical);
    void PlaceChildrenOnAxis(int32_t axis, bool isVertical);
    // The sizes of laid-out child i, from the rect's remembered children when they hold.
    ChildAxisSizes ChildSizes(const LayoutChildren* remembered, int32_t i, int32_t axis);
    // The flexible size with the axis's forced expansion.
    float ExpandedFlexible(int32_t axis, float flexible) const;
};

class HorizontalLayoutGroup : public LinearLayoutGroupBase
{
    ZORVO_CLASS(HorizontalLayoutGroup, LinearLayoutGroupBase)
    void CalculateHorizontalInput() override;
    void CalculateVerticalInput() override { ComputeAxisTotals(1, false); }
    void SetHorizontalLayout() override { PlaceChildrenOnAxis(0, false); }
    void SetVerticalLayout() override { PlaceChildrenOnAxis(1, false); }
};

class VerticalLayoutGroup : public LinearLayoutGroupBase
{
    ZORVO_CLASS(VerticalLayoutGroup, LinearLayoutGroupBase)
    void CalculateHorizontalInput() override;
    void CalculateVerticalInput() override { ComputeAxisTotals(1, true); }
    void SetHorizontalLayout() override { PlaceChildrenOnAxis(0, true); }
    void SetVerticalLayout() override { PlaceChildrenOnAxis(1, true); }
};

#define ZORVO_UI_GRID_GROUP_FIELDS(F)                                                            \
    F(int32_t, m_StartCorner, ::System::Fields::Protected | UISerialized(nullptr))                \
    F(int32_t, m_StartAxis, ::System::Fields::Protected | UISerialized(nullptr))                  \
    F(Vector2, m_CellSize, ::System::Fields::Protected | UISerialized(nullptr))                   \
    F(Vector2, m_Spacing, ::System::Fields::Protected | UISerialized(nullptr))                    \
    F(int32_t, m_Constraint, ::System::Fields::Protected | UISerialized(nullptr))                 \
    F(int32_t, m_ConstraintCount, ::System::Fields::Protected | UISerialized(nullptr))

class GridLayoutGroup : public LayoutGroupBase
{
    ZORVO_CLASS(GridLayoutGroup, LayoutGroupBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_GRID_GROUP_FIELDS)

    void Ctor();
    int32_t get_firstCorner() const { return m_StartCorner; }
    void set_firstCorner(int32_t value) { SetProperty(m_StartCorner, value); }
    int32_t get_fillAxis() const { return m_StartAxis; }
    void set_fillAxis(int32_t value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() const { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() const { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    int32_t get_constraint() const { return m_Constraint; }
    void set_constraint(int32_t value) { SetProperty(m_Constraint, value); }
    int32_t get_fixedCount() const { return m_ConstraintCount; }
    void set_fixedCount(int32_t value) { SetProperty(m_ConstraintCount, std::max(1, value)); }

    void CalculateHorizontalInput() override;
    void CalculateVerticalInput() override;
    void SetHorizontalLayout() override;
    void SetVerticalLayout() override;
};

#define ZORVO_UI_CONTENT_FITTER_FIELDS(F)                                                        \
    F(int32_t, m_HorizontalFit, ::System::Fields::Protected | UISerialized(nullptr))              \
    F(int32_t, m_VerticalFit, ::System::Fields::Protected | UISerialized(nullptr))

class ContentSizeFitter : public UIComponentBase, public ISizeDriver, public ISelfSizeDriver
{
    ZORVO_CLASS(ContentSizeFitter, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_CONTENT_FITTER_FIELDS)

    // What an axis's size is fitted to.
    enum FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    int32_t get_horizontalFit() const { return m_HorizontalFit; }
    void set_horizontalFit(int32_t value);
    int32_t get_verticalFit() const { return m_VerticalFit; }
    void set_verticalFit(int32_t value);
    void SetHorizontalLayout() override { FitAxis(0); }
    void SetVerticalLayout() override { FitAxis(1); }
    void SetDirty();
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void FitAxis(int32_t axis);
};

#define ZORVO_UI_ASPECT_FITTER_FIELDS(F)                                                         \
    F(int32_t, m_AspectMode, ::System::Fields::Private | UISerialized(nullptr))                   \
    F(float, m_AspectRatio, ::System::Fields::Private | UISerialized(nullptr))

class AspectRatioFitter : public UIComponentBase, public ISizeDriver, public ISelfSizeDriver
{
    ZORVO_CLASS(AspectRatioFitter, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_ASPECT_FITTER_FIELDS)

    void Ctor();
    int32_t get_aspectMode() const { return m_AspectMode; }
    void set_aspectMode(int32_t value);
    float get_aspectRatio() const { return m_AspectRatio; }
    void set_aspectRatio(float value);
    void SetHorizontalLayout() override {}
    void SetVerticalLayout() override {}
    void SetDirty() { UpdateRect(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }

private:
    void UpdateRect();
    // The rect's own size changes while it is fitted call back into the fitting: not again.
    bool m_Updating = false;
};

#define ZORVO_UI_CANVAS_SCALER_FIELDS(F)                                                         \
    F(int32_t, m_UiScaleMode, ::System::Fields::Private | UISerialized(nullptr))                  \
    F(float, m_ReferencePixelsPerUnit, ::System::Fields::Protected | UISerialized(nullptr))       \
    F(float, m_ScaleFactor, ::System::Fields::Protected | UISerialized(nullptr))                  \
    F(Vector2, m_ReferenceResolution, ::System::Fields::Protected | UISerialized(nullptr))        \
    F(int32_t, m_ScreenMatchMode, ::System::Fields::Protected | UISerialized(nullptr))            \
    F(float, m_MatchWidthOrHeight, ::System::Fields::Protected | UISerialized(nullptr))           \
    F(int32_t, m_PhysicalUnit, ::System::Fields::Protected | UISerialized(nullptr))               \
    F(float, m_FallbackScreenDPI, ::System::Fields::Protected | UISerialized(nullptr))            \
    F(float, m_DefaultSpriteDPI, ::System::Fields::Protected | UISerialized(nullptr))             \
    F(float, m_DynamicPixelsPerUnit, ::System::Fields::Protected | UISerialized(nullptr))

class CanvasScaler : public UIComponentBase
{
    ZORVO_CLASS(CanvasScaler, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_CANVAS_SCALER_FIELDS)

    void Ctor();
    int32_t get_scaleMode() const { return m_UiScaleMode; }
    void set_scaleMode(int32_t value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() const { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_referenceResolution() const { return m_ReferenceResolution; }
    void set_referenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    int32_t get_matchMode() const { return m_ScreenMatchMode; }
    void set_matchMode(int32_t value) { m_ScreenMatchMode = value; }
    float get_widthHeightBlend() const { return m_MatchWidthOrHeight; }
    void set_widthHeightBlend(float value) { m_MatchWidthOrHeight = value; }
    int32_t get_physicalUnit() const { return m_PhysicalUnit; }
    void set_physicalUnit(int32_t value) { m_PhysicalUnit = value; }
    float get_fallbackDpi() const { return m_FallbackScreenDPI; }
    void set_fallbackDpi(float value) { m_FallbackScreenDPI = value; }
    float get_spriteDpi() const { return m_DefaultSpriteDPI; }
    void set_spriteDpi(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicBitmapPixelsPerUnit() const { return m_DynamicPixelsPerUnit; }
    void set_dynamicBitmapPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() { Handle(); }
    virtual void Handle();
    virtual void ApplyWorldCanvasScale();
    virtual void ApplyFixedPixelScale();
    virtual void ApplyScreenSizeScale();
    virtual void ApplyPhysicalSizeScale();

protected:
    void WriteScaleFactor(float value);
    void WriteReferencePixelsPerUnit(float value);
    Ref<Canvas> m_Canvas;
    float m_PrevScaleFactor = 1.0f;
    float m_PrevReferencePixelsPerUnit = 100.0f;
};
} // namespace ZorvoEngine::UI

#pragma once
// The automatic layout: the size sources and drivers a rect transform's components can be, the
// pass that rebuilds a layout root (widths bottom-up, then placed top-down, then the same for
// heights), the size queries, and the layout element component.

#include "ScriptingAPI/UI/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace ZorvoEngine
{
class RectTransform;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
class ISizeSource : public System::Interface
{
    ZORVO_INTERFACE(ISizeSource, System::Interface)
    virtual void CalculateHorizontalInput() = 0;
    virtual void CalculateVerticalInput() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

class ISizeDriver : public System::Interface
{
    ZORVO_INTERFACE(ISizeDriver, System::Interface)
    virtual void SetHorizontalLayout() = 0;
    virtual void SetVerticalLayout() = 0;
};

// Marks a driver that arranges its children (a driver implements ISizeDriver as well).
class IChildSizeDriver : public System::Interface
{
    ZORVO_INTERFACE(IChildSizeDriver, System::Interface)
};

// Marks a driver that sizes its own rect.
class ISelfSizeDriver : public System::Interface
{
    ZORVO_INTERFACE(ISelfSizeDriver, System::Interface)
};

class ILayoutExclusion : public System::Interface
{
    ZORVO_INTERFACE(ILayoutExclusion, System::Interface)
    virtual bool get_excludedFromLayout() = 0;
};

class LayoutPass : public System::Object, public IRebuildable
{
    ZORVO_CLASS(LayoutPass, System::Object)

    static void RequestLayout(const Ref<RectTransform>& rect);
    // RequestLayout; true when the rect was found to need nothing while no parent link and no
    // component list changes (the same request again then does nothing).
    static bool RequestLayoutQuiet(const Ref<RectTransform>& rect);
    // A full rebuild of the root's subtree at once (it touches no queue: a scroll rect runs it for
    // its content inside the layout stage).
    static void RunLayoutNow(const Ref<RectTransform>& layoutRoot);
    static void OnDrivenValuesReapplied(const Ref<RectTransform>& rect);

    void Initialize(const Ref<RectTransform>& target);
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> get_transform() override;
    void OnLayoutDone() override;
    void OnGraphicDone() override {}
    bool IsDestroyed() override;
    int32_t GetHashCode() override { return m_CachedHash; }
    bool Equals(const Ref<System::Object>& other) override;
    Ref<System::String> ToString() override;

    Ref<RectTransform> m_Target;
    int32_t m_CachedHash = 0;
};

// The children of a layout parent as the layout pass and the groups read them: each child's rect
// transform and its size sources, size drivers and layout exclusions, remembered while no component
// list anywhere changes and the parent keeps the same children (see Layout.cpp).
struct LayoutChildren;

struct LayoutQuery
{
    using Selector = float (*)(ISizeSource&);
    // What a group keeps of plain children between passes (which are laid out, their sizes) holds
    // while the component lists, the hierarchy and the plain layout elements' values all stand.
    struct Stamp
    {
        uint32_t summary = 0, hierarchy = 0, input = 0;
        bool operator==(const Stamp&) const = default;
        bool IsSet() const { return summary != 0; }
    };
    static Stamp CurrentStamp();
    // A plain layout element's values or enabled state changed.
    static void NoteInputChange();
    // Every remembered child is plain: it has no children and no size driver, and its size sources
    // and exclusions, if any, are layout elements of that very class (their values are their fields,
    // which change only through the setters). Plain children need no visit of their own in a pass.
    static bool AllChildrenPlain(const LayoutChildren* children);
    // Places the remembered child at the index (among the parent's children) on its engine rect as
    // PlaceRememberedChild does, without looking at the child list: only while the stamp the
    // children were remembered under stands. False, with nothing done, for a child without one;
    // changed tells whether the rect changed (and so what its messages ran may have moved the stamp).
    static bool PlaceKeptChild(const LayoutChildren* children, int32_t index, int32_t axis, float inset, float size,
                               bool& changed);
    static float GetMinSize(const Ref<RectTransform>& rect, int32_t axis);
    static float GetPreferredSize(const Ref<RectTransform>& rect, int32_t axis);
    static float GetFlexibleSize(const Ref<RectTransform>& rect, int32_t axis);
    static float GetMinWidth(const Ref<RectTransform>& rect);
    static float GetPreferredWidth(const Ref<RectTransform>& rect);
    static float GetFlexibleWidth(const Ref<RectTransform>& rect);
    static float GetMinHeight(const Ref<RectTransform>& rect);
    static float GetPreferredHeight(const Ref<RectTransform>& rect);
    static float GetFlexibleHeight(const Ref<RectTransform>& rect);
    // The minimum, preferred and flexible sizes of one axis, each by the rule of its own query above
    // (the preferred size at least the minimum), from one look at the object's size sources.
    static void GetSizes(const Ref<RectTransform>& rect, int32_t axis, float& min, float& preferred, float& flexible);
    // The same for the parent's child at the index among its transform's children, read from the
    // remembered children while they hold (children may be null: the plain query).
    static void GetChildSizes(const LayoutChildren* children, int32_t index, const Ref<RectTransform>& child, int32_t axis,
                              float& min, float& preferred, float& flexible);
    // The parent's remembered children, taken again when they no longer hold; null when the parent
    // has no engine object.
    static const LayoutChildren* RememberedChildren(RectTransform& parent);
    // The remembered child at the index (null when the children do not hold there or it is not a
    // rect transform) and whether its game object is active in the hierarchy.
    static RectTransform* RememberedChild(const LayoutChildren* children, int32_t index, bool& activeInHierarchy);
    // Whether the remembered child at the index is excluded from layout (its exclusions asked now);
    // false with excluded unset when the child's exclusions are not remembered.
    static bool RememberedExclusion(const LayoutChildren* children, int32_t index, const RectTransform* child, bool& excluded);
    // Places the remembered child at the index, when it is the given child, as its
    // SetEdgeInsetAndSize from the left edge (axis 0) or the top (axis 1) would, on its engine rect
    // directly; false, with nothing done, when the children do not hold there.
    static bool PlaceRememberedChild(const LayoutChildren* children, int32_t index, const RectTransform* child, int32_t axis,
                                     float inset, float size);
    static float QueryLayoutValue(const Ref<RectTransform>& rect, Selector property, float defaultValue);
    static float QueryLayoutValue(const Ref<RectTransform>& rect, Selector property, float defaultValue,
                                  Ref<ISizeSource>& source);
};

// The components of the object that implement T, behaviours that are not active and enabled left out.
void CollectActiveComponents(const Ref<Component>& owner, System::ClassInfo* type,
                             const Ref<System::List<Ref<Component>>>& results);

#define ZORVO_UI_LAYOUT_ELEMENT_FIELDS(F)                                                        \
    F(System::Boolean, m_IgnoreLayout, ::System::Fields::Private | UISerialized(nullptr))         \
    F(float, m_MinWidth, ::System::Fields::Private | UISerialized(nullptr))                       \
    F(float, m_MinHeight, ::System::Fields::Private | UISerialized(nullptr))                      \
    F(float, m_PreferredWidth, ::System::Fields::Private | UISerialized(nullptr))                 \
    F(float, m_PreferredHeight, ::System::Fields::Private | UISerialized(nullptr))                \
    F(float, m_FlexibleWidth, ::System::Fields::Private | UISerialized(nullptr))                  \
    F(float, m_FlexibleHeight, ::System::Fields::Private | UISerialized(nullptr))

System::FieldSpec UISerialized(const char* formerName);

class LayoutElement : public UIComponentBase, public ISizeSource, public ILayoutExclusion
{
    ZORVO_CLASS(LayoutElement, UIComponentBase)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_LAYOUT_ELEMENT_FIELDS)

    void Ctor();
    bool get_excludedFromLayout() override { return m_IgnoreLayout; }
    void set_excludedFromLayout(bool value);
    void CalculateHorizontalInput() override {}
    void CalculateVerticalInput() override {}
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_layoutPriority() override { return 1; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

protected:
    void SetDirty();
};
} // namespace ZorvoEngine::UI

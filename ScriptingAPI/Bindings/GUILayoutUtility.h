#pragma once
// Automatic layout of the immediate-mode GUI: the items and groups that controls record in the
// layout event, their sizing and placement, and the per-owner caches that hand the placed
// rectangles back in the later events of a pass.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace ZorvoEngine
{
class GUIContent;
class GUIStyle;
class RectOffset;

// One layout option passed with a request: a kind and a boxed value (float for the sizes, int32 for
// the stretch kinds and spacing).
class GUILayoutConstraint : public System::Object
{
    ZORVO_CLASS(GUILayoutConstraint, System::Object)

    enum Kind : int32_t
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13
    };
    void Ctor(int32_t kind, const System::Ref<System::Object>& value)
    {
        type = kind;
        this->value = value;
    }
    int32_t type = 0;
    System::Ref<System::Object> value;
};
using GUILayoutConstraints = System::Array<System::Ref<GUILayoutConstraint>>;

class GUILayoutItem : public System::Object
{
    ZORVO_CLASS(GUILayoutItem, System::Object)

    void Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style);
    void Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutConstraints* constraints);

    System::Ref<GUIStyle> get_style() { return m_Style; }
    void set_style(GUIStyle* style);

    virtual System::Ref<RectOffset> GetMargin();
    virtual void ComputeWidth() {}
    virtual void ComputeHeight() {}
    virtual void ArrangeHorizontally(float x, float width);
    virtual void ArrangeVertically(float y, float height);
    virtual void ApplyStyle(GUIStyle* style);
    virtual void ApplyConstraints(GUILayoutConstraints* constraints);
    virtual std::string DebugText();

    static Rect DummyRect() { return Rect::Make(0, 0, 1, 1); }

    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    Rect rect{0, 0, 0, 0};
    int32_t stretchWidth = 0, stretchHeight = 0;

protected:
    System::Ref<GUIStyle> m_Style;
    static int32_t s_Indent;
};

class GUILayoutItemGroup : public GUILayoutItem
{
    ZORVO_CLASS(GUILayoutItemGroup, GUILayoutItem)

    void Ctor();

    System::Ref<RectOffset> GetMargin() override;
    void ApplyStyle(GUIStyle* style) override;
    void ApplyConstraints(GUILayoutConstraints* constraints) override;
    void ComputeWidth() override;
    void ComputeHeight() override;
    void ArrangeHorizontally(float x, float width) override;
    void ArrangeVertically(float y, float height) override;
    std::string DebugText() override;

    void Add(const System::Ref<GUILayoutItem>& item) { items.push_back(item); }
    void RewindCursor() { cursor = 0; }
    System::Ref<GUILayoutItem> NextItem();
    Rect LastItemRect();

    std::vector<System::Ref<GUILayoutItem>> items;
    bool isVertical = true;
    bool resetCoords = false;
    float spacing = 0;
    bool isWindow = false;
    int32_t windowID = -1;
    int32_t cursor = 0;
    int32_t stretchableCountX = 100, stretchableCountY = 100;
    bool heightConstrained = false, widthConstrained = false;
    float childMinWidth = 100, childMaxWidth = 100, childMinHeight = 100, childMaxHeight = 100;
    System::Ref<RectOffset> ownMargin;
};

// The content group of a scroll view: asks its parent for a small minimum and decides whether the
// content needs scrollbars and how much room it gets beside them.
class GUILayoutScrollGroup : public GUILayoutItemGroup
{
    ZORVO_CLASS(GUILayoutScrollGroup, GUILayoutItemGroup)

    void Ctor();
    void ComputeWidth() override;
    void ComputeHeight() override;
    void ArrangeHorizontally(float x, float width) override;
    void ArrangeVertically(float y, float height) override;

    float calcMinWidth = 0, calcMaxWidth = 0, calcMinHeight = 0, calcMaxHeight = 0;
    float clientWidth = 0, clientHeight = 0;
    bool allowHorizontalScroll = true, allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false, needsVerticalScrollbar = false;
    System::Ref<GUIStyle> horizontalScrollbar, verticalScrollbar;
};

// A recorded control whose height depends on the width it gets (word-wrapped text).
class GUILayoutWrapItem : public GUILayoutItem
{
    ZORVO_CLASS(GUILayoutWrapItem, GUILayoutItem)

    void Ctor(GUIStyle* style, GUIContent* content, GUILayoutConstraints* constraints);
    void ComputeWidth() override;
    void ComputeHeight() override;

    System::Ref<GUIContent> content;
    float forcedMinHeight = 0, forcedMaxHeight = 0;
};

// The layout state of one GUI owner or window.
class LayoutPassCache : public System::Object
{
    ZORVO_CLASS(LayoutPassCache, System::Object)

    void Ctor();
    System::Ref<GUILayoutItemGroup> topLevel;
    std::vector<System::Ref<GUILayoutItemGroup>>* layoutGroups = nullptr; // shared with the cache it came from
    System::Ref<GUILayoutItemGroup> windows;
    std::vector<System::Ref<GUILayoutItemGroup>> ownStack;
};

struct GUILayoutUtility
{
    static System::Ref<LayoutPassCache> SelectCache(int32_t id, bool isWindow);
    static void BeginLayout(int32_t id);
    static void BeginWindowLayout(int32_t windowID, GUIStyle* style, GUILayoutConstraints* constraints);
    static void RunLayout();
    static void RunLayoutWholeScreen();
    static void ArrangeTopGroup(GUILayoutItemGroup* group);
    static void ArrangeFreeGroups(GUILayoutItemGroup* holder);
    static System::Ref<GUILayoutItemGroup> CreateGroup(System::ClassInfo* kind);
    static System::Ref<GUILayoutItemGroup> OpenGroup(GUIStyle* style, GUILayoutConstraints* constraints, System::ClassInfo* kind);
    static void CloseGroup();
    static System::Ref<GUILayoutItemGroup> OpenArea(GUIStyle* style, System::ClassInfo* kind);
    static Rect ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints = nullptr);
    static Rect ReserveRect(float width, float height, GUILayoutConstraints* constraints);
    static Rect ReserveRect(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints);
    static Rect ReserveContentRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
    static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                 GUILayoutConstraints* constraints);
    static Rect LastRect();
    static System::Ref<GUIStyle> SpaceStyle();
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect);

    // The cache the group operations work on.
    static LayoutPassCache& Current();
};

void RegisterGUILayoutInternalCalls();
} // namespace ZorvoEngine

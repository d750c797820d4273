#pragma once
// The container and range controls of the immediate-mode GUI: the slider, scrollbars with their
// step buttons, groups and scroll views; and the automatic-layout forms of the controls.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class GUIContent;
class GUIStyle;
class GUILayoutConstraint;
using GUILayoutConstraints = System::Array<System::Ref<GUILayoutConstraint>>;

#define ZORVO_SCROLLVIEWSTATE_FIELDS(F)                                                            \
    F(ZorvoEngine::Rect, position, ::System::Fields::Public)                                      \
    F(ZorvoEngine::Rect, visibleRect, ::System::Fields::Public)                                   \
    F(ZorvoEngine::Rect, viewRect, ::System::Fields::Public)                                      \
    F(ZorvoEngine::Vector2, scrollPosition, ::System::Fields::Public)                             \
    F(bool, apply, ::System::Fields::Public)

// What a scroll view keeps between passes under its control ID.
class ScrollViewState : public System::Object
{
    ZORVO_CLASS(ScrollViewState, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_SCROLLVIEWSTATE_FIELDS)
    void Ctor() {}
};

struct GUIContainers
{
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                                  GUIStyle* thumb);
    static float Slider(Rect position, float value, float size, float startValue, float endValue, GUIStyle* slider,
                        GUIStyle* thumb, bool horizontal, int32_t id);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                          GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horizontal);
    static bool ScrollerStepButton(int32_t scrollerID, Rect rect, GUIStyle* style);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void EndGroup();
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    static void EndScrollView(bool handleScrollWheel = true);
    // How many scroll views are open (between their begin and end).
    static int32_t OpenScrollViews();
};

// The window function of a window laid out automatically: marks the window's root group, then runs
// the caller's function.
class LayoutWindowCallback : public System::Object
{
    ZORVO_CLASS(LayoutWindowCallback, System::Object)

    void Ctor(const System::Ref<System::Action<int32_t>>& function, Rect screenRect, GUIContent* title,
              GUILayoutConstraints* options, GUIStyle* style);
    void DoWindow(int32_t windowID);

    System::Ref<System::Action<int32_t>> m_Function;
    Rect m_ScreenRect{0, 0, 0, 0};
    System::Ref<GUILayoutConstraints> m_Options;
    System::Ref<GUIStyle> m_Style;
};

void RegisterGUIWindowInternalCalls();

// Controls without explicit rectangles: each asks the layout engine for its next rectangle.
struct GUILayout
{
    static System::Ref<GUILayoutConstraint> Width(float width);
    static System::Ref<GUILayoutConstraint> Height(float height);
    static System::Ref<GUILayoutConstraint> MinWidth(float width);
    static System::Ref<GUILayoutConstraint> MaxWidth(float width);
    static System::Ref<GUILayoutConstraint> MinHeight(float height);
    static System::Ref<GUILayoutConstraint> ExpandWidth(bool expand);
    static System::Ref<GUILayoutConstraint> ExpandHeight(bool expand);

    static void Label(const System::Ref<System::String>& text, GUILayoutConstraints* options = nullptr);
    static void Label(GUIContent* content, GUILayoutConstraints* options = nullptr);
    static void Label(const System::Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options = nullptr);
    static void Box(const System::Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options = nullptr);
    static void Box(System::Object* texture, GUILayoutConstraints* options = nullptr);
    static bool Button(const System::Ref<System::String>& text, GUILayoutConstraints* options = nullptr);
    static bool Button(const System::Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options = nullptr);
    static bool Toggle(bool value, const System::Ref<System::String>& text, GUILayoutConstraints* options = nullptr);
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutConstraints* options = nullptr);
    static int32_t Toolbar(int32_t selected, System::Array<System::Ref<System::String>>* texts, GUIStyle* style,
                           GUILayoutConstraints* options = nullptr);

    static System::Ref<System::String> TextField(const System::Ref<System::String>& text, GUIStyle* style,
                                                 GUILayoutConstraints* options = nullptr);
    static System::Ref<System::String> TextArea(const System::Ref<System::String>& text, GUIStyle* style,
                                                GUILayoutConstraints* options = nullptr);
    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutConstraints* options = nullptr);
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutConstraints* options);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutConstraints* options = nullptr);
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutConstraints* options);
    static void EndVertical();
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void EndArea();
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutConstraints* options = nullptr);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutConstraints* options);
    static void EndScrollView(bool handleScrollWheel = true);
    static Rect Window(int32_t id, Rect screenRect, const System::Ref<System::Action<int32_t>>& func,
                       const System::Ref<System::String>& text, GUILayoutConstraints* options = nullptr);
};
} // namespace ZorvoEngine

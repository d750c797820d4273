#include "ScriptingAPI/Bindings/GUIContainers.h"

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUISliderLogic.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZorvoEngine
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(ScrollViewState, "ZorvoEngine.dll", "ZorvoEngine", "GUI/ScrollViewState")
{
    ZORVO_FIELDS(ZORVO_SCROLLVIEWSTATE_FIELDS)
    ZORVO_CTOR()
}

namespace
{
std::vector<Ref<ScrollViewState>>& ContainerScrollStates()
{
    static auto* states = new std::vector<Ref<ScrollViewState>>();
    return *states;
}

GUIStyle* ContainerStyle(GUIStyle* style)
{
    if (style == nullptr)
        System::ThrowNullReferenceException();
    return style;
}

bool ContainerContains(const Rect& r, Vector2 p)
{
    return r.m_XMin <= p.x && p.x < r.m_XMin + r.m_Width && r.m_YMin <= p.y && p.y < r.m_YMin + r.m_Height;
}

Ref<GUIStyle> ContainerStyleByName(GUIStyle* base, const char16_t* suffix)
{
    if (GUI::s_Skin.Get() == nullptr)
        System::ThrowNullReferenceException();
    Ref<System::String> name = System::String::Concat(ContainerStyle(base)->get_name(), System::String::New(suffix));
    return GUI::s_Skin->StyleByName(name.Get());
}

int32_t ContainerEventType() { return Event::get_current()->get_type(); }
} // namespace

float GUIContainers::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                                      GUIStyle* thumb)
{
    const int32_t id = GUIUtility::GetControlID(GUI::SliderHint(), int32_t(FocusType::Native), position);
    return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
}

float GUIContainers::Slider(Rect position, float value, float size, float startValue, float endValue, GUIStyle* slider,
                            GUIStyle* thumb, bool horizontal, int32_t id)
{
    GUIUtility::CheckInsideGUI();
    SliderLogic logic{position, value, size, startValue, endValue, ContainerStyle(slider), ContainerStyle(thumb), horizontal, id};
    return logic.HandleEvent();
}

namespace
{
// A scroll bar drawn with its style's thumb and step-button styles (found by their name suffixes).
float ScrollbarWithParts(Rect position, float value, float size, float startValue, float endValue, GUIStyle* style,
                         const char16_t* lessButton, const char16_t* moreButton, bool horizontal)
{
    Ref<GUIStyle> thumb = ContainerStyleByName(style, u"thumb");
    Ref<GUIStyle> less = ContainerStyleByName(style, lessButton);
    Ref<GUIStyle> more = ContainerStyleByName(style, moreButton);
    return GUIContainers::Scroller(position, value, size, startValue, endValue, style, thumb.Get(), less.Get(), more.Get(),
                                   horizontal);
}
} // namespace

float GUIContainers::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                         GUIStyle* style)
{
    return ScrollbarWithParts(position, value, size, leftValue, rightValue, style, u"leftbutton", u"rightbutton", true);
}

float GUIContainers::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                       GUIStyle* style)
{
    return ScrollbarWithParts(position, value, size, topValue, bottomValue, style, u"upbutton", u"downbutton", false);
}

float GUIContainers::Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                              GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horizontal)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(GUI::SliderHint(), int32_t(FocusType::Passive), position);
    ContainerStyle(leftButton);
    ContainerStyle(rightButton);
    Rect track, decrease, increase;
    if (horizontal)
    {
        const float dw = leftButton->get_fixedWidth(), iw = rightButton->get_fixedWidth();
        track = Rect::Make(position.m_XMin + dw, position.m_YMin, position.m_Width - dw - iw, position.m_Height);
        decrease = Rect::Make(position.m_XMin, position.m_YMin, dw, position.m_Height);
        increase = Rect::Make(position.m_XMin + position.m_Width - iw, position.m_YMin, iw, position.m_Height);
    }
    else
    {
        const float dh = leftButton->get_fixedHeight(), ih = rightButton->get_fixedHeight();
        track = Rect::Make(position.m_XMin, position.m_YMin + dh, position.m_Width, position.m_Height - dh - ih);
        decrease = Rect::Make(position.m_XMin, position.m_YMin, position.m_Width, dh);
        increase = Rect::Make(position.m_XMin, position.m_YMin + position.m_Height - ih, position.m_Width, ih);
    }
    value = Slider(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
    const bool wasMouseUp = ContainerEventType() == kEventMouseUp;
    const float sign = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollerStepButton(id, decrease, leftButton))
        value -= GUI::s_ScrollStepSize * sign;
    if (ScrollerStepButton(id, increase, rightButton))
        value += GUI::s_ScrollStepSize * sign;
    if (wasMouseUp && ContainerEventType() == kEventUsed)
        GUI::s_ScrollControlId = 0;
    if (leftValue < rightValue)
        return std::clamp(value, leftValue, std::max(leftValue, rightValue - size));
    return std::clamp(value, rightValue, std::max(rightValue, leftValue - size));
}

bool GUIContainers::ScrollerStepButton(int32_t scrollerID, Rect rect, GUIStyle* style)
{
    if (!GUI::DoRepeatButton(rect, GUIContent::get_none().Get(), style, FocusType::Passive))
        return false;
    const bool first = GUI::s_ScrollControlId != scrollerID;
    GUI::s_ScrollControlId = scrollerID;
    bool result = false;
    const int64_t now = GUIScrollTiming::NowTicks();
    constexpr int64_t kTicksPerMs = 10000;
    if (first)
    {
        result = true;
        GUIScrollTiming::nextScrollStepTime = now + 250 * kTicksPerMs;
    }
    else if (now >= GUIScrollTiming::nextScrollStepTime)
    {
        result = true;
        GUIScrollTiming::nextScrollStepTime = now + 30 * kTicksPerMs;
    }
    if (ContainerEventType() == kEventRepaint)
        ZORVO_ICALL(void(), "ZorvoEngine.GUI::InternalRepaintEditorWindow()")();
    return result;
}

void GUIContainers::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(GUI::BeginGroupHint(), int32_t(FocusType::Passive));
    if (content != GUIContent::get_none().Get() || style != GUIStyle::get_none().Get())
    {
        Ref<Event> current = Event::get_current();
        if (current->get_type() == kEventRepaint)
            ContainerStyle(style)->Draw(position, content, id);
        else if (ContainerContains(position, current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIClip::Push(position, Vector2{0, 0}, Vector2{0, 0}, false);
}

void GUIContainers::EndGroup()
{
    GUIUtility::CheckInsideGUI();
    GUIClip::Pop();
}

Vector2 GUIContainers::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                       bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                       GUIStyle* background)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(GUI::ScrollViewHint(), int32_t(FocusType::Passive));
    Ref<ScrollViewState> state =
        System::As<ScrollViewState>(GUIUtility::FetchStateObject(ScrollViewState::StaticClass(), id));
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect::Make(viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height);
    ContainerScrollStates().push_back(state);
    Rect clip = position;
    Ref<Event> current = Event::get_current();
    const int32_t type = current->get_type();
    if (type == kEventLayout)
    {
        for (int32_t hint : {GUI::SliderHint(), GUI::RepeatButtonHint(), GUI::RepeatButtonHint(), GUI::SliderHint(),
                             GUI::RepeatButtonHint(), GUI::RepeatButtonHint()})
            GUIUtility::GetControlID(hint, int32_t(FocusType::Passive));
    }
    else if (type != kEventUsed)
    {
        ContainerStyle(horizontalScrollbar);
        ContainerStyle(verticalScrollbar);
        ContainerStyle(background);
        bool needsHorizontal = alwaysShowHorizontal || viewRect.m_Width > clip.m_Width;
        auto shrinkForHorizontal = [&] {
            const float bar = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
            state->visibleRect.m_Height = position.m_Height - bar;
            clip.m_Height -= bar;
        };
        if (needsHorizontal)
            shrinkForHorizontal();
        const bool needsVertical = alwaysShowVertical || viewRect.m_Height > clip.m_Height;
        if (needsVertical)
        {
            const float bar = verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
            state->visibleRect.m_Width = position.m_Width - bar;
            clip.m_Width -= bar;
            if (!needsHorizontal && viewRect.m_Width > clip.m_Width)
            {
                needsHorizontal = true;
                shrinkForHorizontal();
            }
        }
        if (type == kEventRepaint && background != GUIStyle::get_none().Get())
            background->Draw(position, GUIContent::get_none().Get(), ContainerContains(position, current->get_mousePosition()),
                             false, needsHorizontal && needsVertical, false);
        // An axis without its bar still takes the bar's three control ids; its scroll is 0 when the bar is
        // only hidden, and kept within the view otherwise.
        auto withoutBar = [](float& scroll, GUIStyle* bar, float viewSize, float shownSize) {
            for (int32_t hint : {GUI::SliderHint(), GUI::RepeatButtonHint(), GUI::RepeatButtonHint()})
                GUIUtility::GetControlID(hint, int32_t(FocusType::Passive));
            scroll = bar != GUIStyle::get_none().Get() ? 0.0f : std::clamp(scroll, 0.0f, std::max(viewSize - shownSize, 0.0f));
        };
        if (needsHorizontal && horizontalScrollbar != GUIStyle::get_none().Get())
        {
            const float h = horizontalScrollbar->get_fixedHeight();
            scrollPosition.x = HorizontalScrollbar(Rect::Make(position.m_XMin, position.m_YMin + position.m_Height - h,
                                                              clip.m_Width, h),
                                                   scrollPosition.x, clip.m_Width, 0, viewRect.m_Width, horizontalScrollbar);
        }
        else
            withoutBar(scrollPosition.x, horizontalScrollbar, viewRect.m_Width, position.m_Width);
        if (needsVertical && verticalScrollbar != GUIStyle::get_none().Get())
        {
            const float w = verticalScrollbar->get_fixedWidth();
            scrollPosition.y = VerticalScrollbar(
                Rect::Make(clip.m_XMin + clip.m_Width + float(verticalScrollbar->get_margin()->get_left()), clip.m_YMin, w,
                           clip.m_Height),
                scrollPosition.y, clip.m_Height, 0, viewRect.m_Height, verticalScrollbar);
        }
        else
            withoutBar(scrollPosition.y, verticalScrollbar, viewRect.m_Height, position.m_Height);
    }
    GUIClip::Push(clip,
                  Vector2{std::nearbyint(-scrollPosition.x - viewRect.m_XMin), std::nearbyint(-scrollPosition.y - viewRect.m_YMin)},
                  Vector2{0, 0}, false);
    return scrollPosition;
}

void GUIContainers::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::CheckInsideGUI();
    std::vector<Ref<ScrollViewState>>& states = ContainerScrollStates();
    if (states.empty())
        System::ThrowInvalidOperationException("Stack empty.");
    Ref<ScrollViewState> state = states.back();
    GUIClip::Pop();
    states.pop_back();
    Ref<Event> current = Event::get_current();
    if (handleScrollWheel && current->get_type() == kEventScrollWheel && ContainerContains(state->position, current->get_mousePosition()))
    {
        const Vector2 delta = current->get_delta();
        state->scrollPosition.x = std::clamp(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                             state->viewRect.m_Width - state->visibleRect.m_Width);
        state->scrollPosition.y = std::clamp(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                             state->viewRect.m_Height - state->visibleRect.m_Height);
        state->apply = true;
        current->Use();
    }
}

int32_t GUIContainers::OpenScrollViews() { return int32_t(ContainerScrollStates().size()); }

// ---- Automatic layout ----

namespace
{
Ref<GUILayoutConstraint> LayoutMake(int32_t kind, const Ref<System::Object>& value)
{
    return System::New<GUILayoutConstraint>(kind, value);
}
Ref<GUILayoutConstraints> LayoutOne(const Ref<GUILayoutConstraint>& c)
{
    Ref<GUILayoutConstraints> list = GUILayoutConstraints::New(1);
    (*list)[0] = c;
    return list;
}
} // namespace

Ref<GUILayoutConstraint> GUILayout::Width(float v) { return LayoutMake(GUILayoutConstraint::FixedWidth, System::Box(v)); }
Ref<GUILayoutConstraint> GUILayout::Height(float v) { return LayoutMake(GUILayoutConstraint::FixedHeight, System::Box(v)); }
Ref<GUILayoutConstraint> GUILayout::MinWidth(float v) { return LayoutMake(GUILayoutConstraint::MinWidth, System::Box(v)); }
Ref<GUILayoutConstraint> GUILayout::MaxWidth(float v) { return LayoutMake(GUILayoutConstraint::MaxWidth, System::Box(v)); }
Ref<GUILayoutConstraint> GUILayout::MinHeight(float v) { return LayoutMake(GUILayoutConstraint::MinHeight, System::Box(v)); }
Ref<GUILayoutConstraint> GUILayout::ExpandWidth(bool e)
{
    return LayoutMake(GUILayoutConstraint::StretchWidth, System::Box(int32_t(e ? 1 : 0)));
}
Ref<GUILayoutConstraint> GUILayout::ExpandHeight(bool e)
{
    return LayoutMake(GUILayoutConstraint::StretchHeight, System::Box(int32_t(e ? 1 : 0)));
}

void GUILayout::Label(const Ref<System::String>& text, GUILayoutConstraints* options)
{
    Label(text, GUI::SkinSlot(GUISkin::kLabel).Get(), options);
}
void GUILayout::Label(GUIContent* content, GUILayoutConstraints* options)
{
    Ref<GUIStyle> style = GUI::SkinSlot(GUISkin::kLabel);
    const Rect r = GUILayoutUtility::ReserveRect(content, style.Get(), options);
    GUI::Label(r, content, style.Get());
}
void GUILayout::Label(const Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options)
{
    Ref<GUIContent> content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style, options);
    GUI::Label(r, content.Get(), style);
}
void GUILayout::Box(const Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options)
{
    Ref<GUIContent> content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style, options);
    GUI::Box(r, content.Get(), style);
}
void GUILayout::Box(System::Object* texture, GUILayoutConstraints* options)
{
    Ref<GUIContent> content = GUIContent::Temp(System::As<ZorvoEngine::Object>(Ref<System::Object>(texture)).Get());
    Ref<GUIStyle> style = GUI::SkinSlot(GUISkin::kBox);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style.Get(), options);
    GUI::Box(r, content.Get(), style.Get());
}
bool GUILayout::Button(const Ref<System::String>& text, GUILayoutConstraints* options)
{
    return Button(text, GUI::SkinSlot(GUISkin::kButton).Get(), options);
}
bool GUILayout::Button(const Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options)
{
    Ref<GUIContent> content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style, options);
    return GUI::Button(r, content.Get(), style);
}
bool GUILayout::Toggle(bool value, const Ref<System::String>& text, GUILayoutConstraints* options)
{
    Ref<GUIContent> content = GUIContent::Temp(text);
    Ref<GUIStyle> style = GUI::SkinSlot(GUISkin::kToggle);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style.Get(), options);
    return GUI::Toggle(r, value, content.Get(), style.Get());
}
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutConstraints* options)
{
    Ref<GUIStyle> slider = GUI::SkinSlot(GUISkin::kHorizontalSlider);
    Ref<GUIStyle> thumb = GUI::SkinSlot(GUISkin::kHorizontalSliderThumb);
    const Rect r = GUILayoutUtility::ReserveRect(GUIContent::Temp(System::String::New(u"mmmm")).Get(), slider.Get(), options);
    return GUIContainers::HorizontalSlider(r, value, leftValue, rightValue, slider.Get(), thumb.Get());
}

int32_t GUILayout::Toolbar(int32_t selected, System::Array<Ref<System::String>>* texts, GUIStyle* style,
                           GUILayoutConstraints* options)
{
    Ref<System::Array<Ref<GUIContent>>> contents = GUIContent::Temp(texts);
    Ref<GUIStyle> base = style, first, mid, last;
    GUI::FindSegmentStyles(base, first, mid, last, GUI::kSegmentFirst, GUI::kSegmentMid, GUI::kSegmentLast);
    const int32_t n = contents->GetLength();
    Ref<GUIStyle> current = base, next = base, end = base;
    if (n >= 2)
    {
        current = first;
        next = mid;
        end = last;
    }
    float total = float(current->get_margin()->get_left());
    Vector2 size{0, 0};
    for (int32_t i = 0; i < n; ++i)
    {
        if (i == n - 2)
        {
            current = next;
            next = end;
        }
        if (i == n - 1)
            current = end;
        const Vector2 measured = current->CalcSize((*contents)[i].Get());
        size.x = std::max(size.x, measured.x);
        size.y = std::max(size.y, measured.y);
        if (i == n - 1)
            total += float(current->get_margin()->get_right());
        else
            total += float(std::max(current->get_margin()->get_right(), next->get_margin()->get_left()));
    }
    const Rect r = GUILayoutUtility::ReserveRect(total + float(n) * size.x, size.y, base.Get(), options);
    std::vector<Ref<GUIContent>> list;
    for (int32_t i = 0; i < n; ++i)
        list.push_back((*contents)[i]);
    return GUI::Toolbar(r, selected, list, base.Get());
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckInsideGUI();
    if (GUILayoutUtility::Current().topLevel->isVertical)
        GUILayoutUtility::ReserveRect(0, pixels, GUILayoutUtility::SpaceStyle().Get(), LayoutOne(Height(pixels)).Get());
    else
        GUILayoutUtility::ReserveRect(pixels, 0, GUILayoutUtility::SpaceStyle().Get(), LayoutOne(Width(pixels)).Get());
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckInsideGUI();
    Ref<GUILayoutConstraint> c = GUILayoutUtility::Current().topLevel->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    c->value = System::Box(int32_t(10000));
    GUILayoutUtility::ReserveRect(0, 0, GUILayoutUtility::SpaceStyle().Get(), LayoutOne(c).Get());
}

void GUILayout::BeginHorizontal(GUILayoutConstraints* options)
{
    BeginHorizontal(GUIContent::get_none().Get(), GUIStyle::get_none().Get(), options);
}
void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutConstraints* options)
{
    Ref<GUILayoutItemGroup> g = GUILayoutUtility::OpenGroup(style, options, GUILayoutItemGroup::StaticClass());
    g->isVertical = false;
    if (style != GUIStyle::get_none().Get() || content != GUIContent::get_none().Get())
        GUI::Box(g->rect, content, style);
}
void GUILayout::EndHorizontal() { GUILayoutUtility::CloseGroup(); }
void GUILayout::BeginVertical(GUILayoutConstraints* options)
{
    BeginVertical(GUIContent::get_none().Get(), GUIStyle::get_none().Get(), options);
}
void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutConstraints* options)
{
    Ref<GUILayoutItemGroup> g = GUILayoutUtility::OpenGroup(style, options, GUILayoutItemGroup::StaticClass());
    g->isVertical = true;
    if (style != GUIStyle::get_none().Get())
        GUI::Box(g->rect, content, style);
}
void GUILayout::EndVertical() { GUILayoutUtility::CloseGroup(); }

void GUILayout::BeginArea(Rect screenRect)
{
    BeginArea(screenRect, GUIContent::get_none().Get(), GUIStyle::get_none().Get());
}
void GUILayout::BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    Ref<GUILayoutItemGroup> g = GUILayoutUtility::OpenArea(style, GUILayoutItemGroup::StaticClass());
    if (Event::get_current()->get_type() == kEventLayout)
    {
        g->resetCoords = true;
        g->minWidth = g->maxWidth = screenRect.m_Width;
        g->minHeight = g->maxHeight = screenRect.m_Height;
        g->rect = Rect::MinMaxRect(screenRect.m_XMin, screenRect.m_YMin, g->rect.get_xMax(), g->rect.get_yMax());
    }
    GUIContainers::BeginGroup(g->rect, content, style);
}
void GUILayout::EndArea()
{
    GUIUtility::CheckInsideGUI();
    if (Event::get_current()->get_type() == kEventUsed)
        return;
    GUILayoutUtility::CloseGroup();
    GUIContainers::EndGroup();
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutConstraints* options)
{
    return BeginScrollView(scrollPosition, false, false, GUI::SkinSlot(GUISkin::kHorizontalScrollbar).Get(),
                           GUI::SkinSlot(GUISkin::kVerticalScrollbar).Get(), GUI::SkinSlot(GUISkin::kScrollView).Get(),
                           options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutConstraints* options)
{
    GUIUtility::CheckInsideGUI();
    Ref<GUILayoutScrollGroup> g = System::As<GUILayoutScrollGroup>(
        GUILayoutUtility::OpenGroup(background, nullptr, GUILayoutScrollGroup::StaticClass()));
    if (Event::get_current()->get_type() == kEventLayout)
    {
        g->horizontalScrollbar = horizontalScrollbar;
        g->verticalScrollbar = verticalScrollbar;
        g->resetCoords = true;
        g->isVertical = true;
        g->stretchWidth = g->stretchHeight = 1;
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        g->ApplyConstraints(options);
    }
    return GUIContainers::BeginScrollView(g->rect, scrollPosition, Rect::Make(0, 0, g->clientWidth, g->clientHeight),
                                          alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                          background);
}
void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::CloseGroup();
    GUIContainers::EndScrollView(handleScrollWheel);
}
} // namespace ZorvoEngine

// ---- Windows ----

namespace ZorvoEngine
{
ZORVO_DEFINE_VALUE_TYPE_IN(GUI, "ZorvoEngine.dll", "ZorvoEngine", "GUI")
{
    ZORVO_METHOD(CallWindowDelegate)
}

namespace
{
Rectf WindowNativeRect(const Rect& r) { return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height); }
Rect WindowScriptRect(const Rectf& r) { return Rect::Make(r.x, r.y, r.width, r.height); }

void GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rect* clientRect, System::Object* func, GUIContent* title, GUIStyle* style,
                                System::Object* skin, int32_t forceRect, Rect* out)
{
    if (GetGUIStatePtr() == nullptr || style == nullptr)
        RaiseNullReferenceException("GetRef");
    *out = WindowScriptRect(GUIDoWindow(id, WindowNativeRect(*clientRect), func, *static_cast<const ::GUIContent*>(GUIContentForNative(title)), style,
                                        static_cast<const ::GUIStyle*>(style->m_Ptr), skin, forceRect != 0, false));
}
void GUI_INTERNAL_CALL_DoModalWindow(int32_t id, const Rect* clientRect, System::Object* func, GUIContent* title,
                                     GUIStyle* style, System::Object* skin, Rect* out)
{
    if (GetGUIStatePtr() == nullptr || style == nullptr)
        RaiseNullReferenceException("GetRef");
    *out = WindowScriptRect(GUIDoWindow(id, WindowNativeRect(*clientRect), func, *static_cast<const ::GUIContent*>(GUIContentForNative(title)), style,
                                        static_cast<const ::GUIStyle*>(style->m_Ptr), skin, true, true));
}
Ref<ZorvoEngine::Object> GUIMaterialWrapper(::Object* material)
{
    if (material == nullptr)
        return nullptr;
    return System::As<ZorvoEngine::Object>(Ref<System::Object>(GetScriptingObjectOf(material)));
}
Ref<ZorvoEngine::Object> GUI_get_blendMaterial() { return GUIMaterialWrapper(GetGUIBlendMaterial()); }
Ref<ZorvoEngine::Object> GUI_get_blitMaterial() { return GUIMaterialWrapper(GetGUIBlitMaterial()); }

void GUILayoutUtility_Internal_GetWindowRect(int32_t id, Rect* out) { *out = WindowScriptRect(GUIGetWindowRect(id)); }
void GUILayoutUtility_Internal_MoveWindow(int32_t id, const Rect* rect) { GUIMoveWindow(id, WindowNativeRect(*rect)); }
} // namespace

Rect GUI::Window(int32_t id, Rect clientRect, const Ref<WindowFunction>& func, GUIContent* title, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    Rect out;
    ZORVO_ICALL(void(int32_t, const Rect*, System::Object*, GUIContent*, GUIStyle*, System::Object*, int32_t, Rect*),
                "ZorvoEngine.GUI::INTERNAL_CALL_DoWindow()")(id, &clientRect, func.Get(), title, style, s_Skin.Get(), 1, &out);
    return out;
}
Rect GUI::Window(int32_t id, Rect clientRect, const Ref<WindowFunction>& func, const Ref<System::String>& text)
{
    GUIUtility::CheckInsideGUI();
    return Window(id, clientRect, func, GUIContent::Temp(text).Get(), SkinSlot(GUISkin::kWindow).Get());
}
Rect GUI::ModalWindow(int32_t id, Rect clientRect, const Ref<WindowFunction>& func, const Ref<System::String>& text,
                      GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    Rect out;
    ZORVO_ICALL(void(int32_t, const Rect*, System::Object*, GUIContent*, GUIStyle*, System::Object*, Rect*),
                "ZorvoEngine.GUI::INTERNAL_CALL_DoModalWindow()")(id, &clientRect, func.Get(), GUIContent::Temp(text).Get(),
                                                                  style, s_Skin.Get(), &out);
    return out;
}

void GUI::CallWindowDelegate(const Ref<System::Object>& func, int32_t id, const Ref<System::Object>& skin, int32_t forceRect,
                             float width, float height, const Ref<System::Object>& style)
{
    GUILayoutUtility::SelectCache(id, true);
    Ref<GUISkin> previous = s_Skin;
    const bool layout = Event::get_current()->get_type() == kEventLayout;
    if (layout)
    {
        Ref<GUILayoutConstraints> constraints;
        if (forceRect != 0)
        {
            constraints = GUILayoutConstraints::New(2);
            (*constraints)[0] = GUILayout::Width(width);
            (*constraints)[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindowLayout(id, System::As<GUIStyle>(style).Get(), constraints.Get());
    }
    ApplySkin(System::As<GUISkin>(skin).Get());
    if (Ref<WindowFunction> function = System::As<WindowFunction>(func); function.Get() != nullptr)
        function->Invoke(id);
    if (layout)
        GUILayoutUtility::RunLayout();
    ApplySkin(previous.Get());
}

// ---- Automatic-layout windows ----

ZORVO_DEFINE_CLASS_IN(LayoutWindowCallback, "ZorvoEngine.dll", "ZorvoEngine", "GUILayout/LayoutWindowCallback") {}

void LayoutWindowCallback::Ctor(const Ref<WindowFunction>& function, Rect screenRect, GUIContent*, GUILayoutConstraints* options,
                                GUIStyle* style)
{
    m_Function = function;
    m_ScreenRect = screenRect;
    m_Options = options;
    m_Style = style;
}

void LayoutWindowCallback::DoWindow(int32_t windowID)
{
    Ref<GUILayoutItemGroup> g = GUILayoutUtility::Current().topLevel;
    if (Event::get_current()->get_type() == kEventLayout)
    {
        g->resetCoords = true;
        g->rect = m_ScreenRect;
        if (m_Options.Get() != nullptr)
            g->ApplyConstraints(m_Options.Get());
        g->isWindow = true;
        g->windowID = windowID;
        g->set_style(m_Style.Get());
    }
    else
        g->RewindCursor();
    if (m_Function.Get() != nullptr)
        m_Function->Invoke(windowID);
}

Rect GUILayout::Window(int32_t id, Rect screenRect, const Ref<WindowFunction>& func, const Ref<System::String>& text,
                       GUILayoutConstraints* options)
{
    GUIUtility::CheckInsideGUI();
    Ref<GUIContent> content = GUIContent::Temp(text);
    Ref<GUIStyle> style = GUI::SkinSlot(GUISkin::kWindow);
    Ref<LayoutWindowCallback> callback = System::NewUninitialized<LayoutWindowCallback>();
    callback->Ctor(func, screenRect, content.Get(), options, style.Get());
    Ref<WindowFunction> doWindow = WindowFunction::New(callback, &LayoutWindowCallback::DoWindow);
    return GUI::Window(id, screenRect, doWindow, content.Get(), style.Get());
}

void RegisterGUIWindowInternalCalls()
{
    System::RegisterTypedInternalCall("ZorvoEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
    System::RegisterTypedInternalCall("ZorvoEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
    System::RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_INTERNAL_CALL_DoWindow);
    System::RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_CALL_DoModalWindow", &GUI_INTERNAL_CALL_DoModalWindow);
    System::RegisterTypedInternalCall("ZorvoEngine.GUILayoutUtility::Internal_GetWindowRect", &GUILayoutUtility_Internal_GetWindowRect);
    System::RegisterTypedInternalCall("ZorvoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                                      &GUILayoutUtility_Internal_MoveWindow);
}
} // namespace ZorvoEngine

#include "ScriptingAPI/Bindings/GUIBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GraphicsBindings.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cmath>

namespace ZorvoEngine
{
float GUI::s_ScrollStepSize = 10.0f;
int32_t GUI::s_ScrollControlId = 0;
int32_t GUI::s_HotTextField = -1;

namespace
{
int32_t GUIControlHint(const char16_t* name) { return System::String::New(name)->GetHashCode(); }

bool GUIRectContains(const Rect& r, Vector2 p)
{
    return r.m_XMin <= p.x && p.x < r.m_XMin + r.m_Width && r.m_YMin <= p.y && p.y < r.m_YMin + r.m_Height;
}

GUIStyle* GUIStyleOrThrow(GUIStyle* style)
{
    if (style == nullptr)
        System::ThrowNullReferenceException();
    return style;
}

uint8_t GUIColorByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); }
} // namespace

int32_t GUI::BoxHint()
{
    static const int32_t hint = GUIControlHint(u"Box");
    return hint;
}
int32_t GUI::RepeatButtonHint()
{
    static const int32_t hint = GUIControlHint(u"repeatButton");
    return hint;
}
int32_t GUI::ToggleHint()
{
    static const int32_t hint = GUIControlHint(u"Toggle");
    return hint;
}
int32_t GUI::ButtonGridHint()
{
    static const int32_t hint = GUIControlHint(u"ButtonGrid");
    return hint;
}
int32_t GUI::SliderHint()
{
    static const int32_t hint = GUIControlHint(u"Slider");
    return hint;
}
int32_t GUI::BeginGroupHint()
{
    static const int32_t hint = GUIControlHint(u"BeginGroup");
    return hint;
}
int32_t GUI::ScrollViewHint()
{
    static const int32_t hint = GUIControlHint(u"scrollView");
    return hint;
}

Color GUI::get_color()
{
    return InternalCallResult<Color>(ZORVO_ICALL(void(Color*), "ZorvoEngine.GUI::INTERNAL_get_color()"));
}
void GUI::set_color(Color value) { ZORVO_ICALL(void(const Color*), "ZorvoEngine.GUI::INTERNAL_set_color()")(&value); }
void GUI::set_contentColor(Color value)
{
    ZORVO_ICALL(void(const Color*), "ZorvoEngine.GUI::INTERNAL_set_contentColor()")(&value);
}
bool GUI::get_changed() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUI::get_changed()")() != 0; }
void GUI::set_changed(bool value) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUI::set_changed(System.Boolean)")(value ? 1 : 0); }
bool GUI::get_enabled() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUI::get_enabled()")() != 0; }
void GUI::set_enabled(bool value) { ZORVO_ICALL(void(int32_t), "ZorvoEngine.GUI::set_enabled()")(value ? 1 : 0); }
void GUI::set_tooltip(System::String* value)
{
    ZORVO_ICALL(void(const System::String*), "ZorvoEngine.GUI::Internal_SetTooltip()")(value);
}
bool GUI::get_usePageScrollbars() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.GUI::get_usePageScrollbars()")() != 0; }

// The forms without a style read the current skin's slot directly.
Ref<ZorvoEngine::Object> GUI::get_blendMaterial()
{
    return ZORVO_ICALL(Ref<ZorvoEngine::Object>(), "ZorvoEngine.GUI::get_blendMaterial()")();
}
Ref<ZorvoEngine::Object> GUI::get_blitMaterial()
{
    return ZORVO_ICALL(Ref<ZorvoEngine::Object>(), "ZorvoEngine.GUI::get_blitMaterial()")();
}

void GUI::Label(Rect position, const System::Ref<System::String>& text)
{
    Label(position, GUIContent::Temp(text).Get(), SkinSlot(GUISkin::kLabel).Get());
}
void GUI::Label(Rect position, GUIContent* content) { Label(position, content, SkinSlot(GUISkin::kLabel).Get()); }
void GUI::Box(Rect position, const System::Ref<System::String>& text)
{
    Box(position, GUIContent::Temp(text).Get(), SkinSlot(GUISkin::kBox).Get());
}
bool GUI::Button(Rect position, const System::Ref<System::String>& text)
{
    return Button(position, GUIContent::Temp(text).Get(), SkinSlot(GUISkin::kButton).Get());
}
bool GUI::Button(Rect position, GUIContent* content) { return Button(position, content, SkinSlot(GUISkin::kButton).Get()); }
bool GUI::Toggle(Rect position, bool value, const System::Ref<System::String>& text)
{
    return Toggle(position, value, GUIContent::Temp(text).Get(), SkinSlot(GUISkin::kToggle).Get());
}

void GUI::Label(Rect position, const System::Ref<System::String>& text, GUIStyle* style)
{
    Label(position, GUIContent::Temp(text).Get(), style);
}
void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    GUI_DoLabel(position, content, GUIStyleOrThrow(style));
}

void GUI::Box(Rect position, const System::Ref<System::String>& text, GUIStyle* style)
{
    Box(position, GUIContent::Temp(text).Get(), style);
}
void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(BoxHint(), int32_t(FocusType::Passive));
    if (Event::get_current()->get_type() == kEventRepaint)
        GUIStyleOrThrow(style)->Draw(position, content, id);
}

bool GUI::Button(Rect position, const System::Ref<System::String>& text, GUIStyle* style)
{
    return Button(position, GUIContent::Temp(text).Get(), style);
}
bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    return GUI_DoButton(position, content, GUIStyleOrThrow(style));
}

bool GUI::DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(RepeatButtonHint(), int32_t(focus), position);
    System::Ref<Event> current = Event::get_current();
    switch (current->GetTypeForControl(id))
    {
    case 0: // mouse down
        if (GUIRectContains(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case 1: // mouse up
        if (GUIUtility::get_hotControl() != id)
            return false;
        GUIUtility::set_hotControl(0);
        current->Use();
        return GUIRectContains(position, current->get_mousePosition());
    case 7: // repaint
        GUIStyleOrThrow(style)->Draw(position, content, id);
        return id == GUIUtility::get_hotControl() && GUIRectContains(position, current->get_mousePosition());
    default:
        return false;
    }
}

bool GUI::Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    const int32_t id = GUIUtility::GetControlID(ToggleHint(), int32_t(FocusType::Native), position);
    return GUI_DoToggle(position, id, value, content, GUIStyleOrThrow(style));
}

int32_t GUI::CalcButtonGridSpacing(int32_t columns, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                   GUIStyle* lastStyle)
{
    (void)style;
    if (columns < 2)
        return 0;
    if (columns == 2)
        return std::max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    const int32_t midLeft = midStyle->get_margin()->get_left();
    const int32_t midRight = midStyle->get_margin()->get_right();
    return std::max(firstStyle->get_margin()->get_right(), midLeft) +
           std::max(midRight, lastStyle->get_margin()->get_left()) + std::max(midRight, midLeft) * (columns - 3);
}

std::vector<Rect> GUI::CalcButtonGridRects(Rect position, int32_t count, int32_t columns, float elemWidth, float elemHeight,
                                           GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle,
                                           bool addMargins)
{
    std::vector<Rect> rects;
    if (count <= 0)
        return rects;
    rects.reserve(size_t(count));
    float x = position.m_XMin;
    float y = position.m_YMin;
    GUIStyle* current = count == 1 ? style : firstStyle;
    const System::Ref<RectOffset> baseMargin = style->get_margin();
    const float rowGap = float(std::max(baseMargin->get_top(), baseMargin->get_bottom()));
    const System::Ref<RectOffset> margin = current->get_margin();
    int32_t column = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect r = Rect::Make(x, y, elemWidth, elemHeight);
        if (addMargins)
            r = margin->Add(r);
        const float left = std::rint(r.m_XMin);
        r.m_Width = std::rint(r.m_XMin + r.m_Width) - left;
        r.m_XMin = left;
        rects.push_back(r);
        GUIStyle* next = i == count - 2 ? lastStyle : midStyle;
        const float gap = float(std::max(margin->get_right(), next->get_margin()->get_left()));
        if (++column < columns)
            x += elemWidth + gap;
        else
        {
            column = 0;
            y += elemHeight + rowGap;
            x = position.m_XMin;
        }
    }
    return rects;
}

int32_t GUI::DoButtonGrid(Rect position, int32_t selected, const std::vector<System::Ref<GUIContent>>& contents,
                          int32_t columns, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    GUIUtility::CheckInsideGUI();
    const int32_t count = int32_t(contents.size());
    if (count == 0)
        return selected;
    if (columns < 1)
    {
        WarningString("A button grid needs at least one column.");
        return selected;
    }
    for (const System::Ref<GUIContent>& content : contents)
        if (content.Get() == nullptr)
            System::ThrowNullReferenceException();
    GUIStyleOrThrow(style);
    const int32_t id = GUIUtility::GetControlID(ButtonGridHint(), int32_t(FocusType::Native), position);
    const int32_t rows = count / columns + (count % columns != 0 ? 1 : 0);
    const System::Ref<RectOffset> baseMargin = style->get_margin();
    const float rowGap = float(std::max(baseMargin->get_top(), baseMargin->get_bottom()));
    float elemWidth = (position.m_Width - float(CalcButtonGridSpacing(columns, style, firstStyle, midStyle, lastStyle))) /
                      float(columns);
    float elemHeight = (position.m_Height - rowGap * float(rows - 1)) / float(rows);
    if (style->get_fixedWidth() != 0.0f)
        elemWidth = style->get_fixedWidth();
    if (style->get_fixedHeight() != 0.0f)
        elemHeight = style->get_fixedHeight();
    auto rectsIn = [&](Rect area) {
        return CalcButtonGridRects(area, count, columns, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
    };
    System::Ref<Event> current = Event::get_current();
    switch (current->GetTypeForControl(id))
    {
    case 0: // mouse down
        if (GUIRectContains(position, current->get_mousePosition()) &&
            ButtonGridHitTest(rectsIn(position), current->get_mousePosition(), true) != -1)
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return selected;
    case 1: // mouse up
    {
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        current->Use();
        const int32_t hit = ButtonGridHitTest(rectsIn(position), current->get_mousePosition(), true);
        set_changed(true);
        return hit;
    }
    case 3: // mouse drag
        if (GUIUtility::get_hotControl() == id)
            current->Use();
        return selected;
    case 7: // repaint
    {
        GUIClip::Push(position, Vector2::Make(0, 0), Vector2::Make(0, 0), false);
        const Rect local = Rect::Make(0, 0, position.m_Width, position.m_Height);
        const std::vector<Rect> rects = rectsIn(local);
        const bool isHot = GUIUtility::get_hotControl() == id;
        const Vector2 mouse = current->get_mousePosition();
        const int32_t hover = ButtonGridHitTest(rects, mouse, isHot);
        if (GUIRectContains(local, mouse))
            GUIUtility::set_mouseUsed(true);
        const bool enabled = get_enabled();
        const bool anyHot = GUIUtility::get_hotControl() != 0;
        auto styleOf = [&](int32_t i) {
            if (count == 1)
                return style;
            if (i == count - 1)
                return lastStyle;
            return i == 0 ? firstStyle : midStyle;
        };
        auto hoverOf = [&](int32_t i) { return i == hover && (enabled || isHot) && (isHot || !anyHot); };
        for (int32_t i = 0; i < count; ++i)
            if (i != selected)
                styleOf(i)->Draw(rects[size_t(i)], contents[size_t(i)].Get(), hoverOf(i), isHot && enabled, false, false);
        if (selected >= 0 && selected < count)
            styleOf(selected)->Draw(rects[size_t(selected)], contents[size_t(selected)].Get(), hoverOf(selected), isHot, true,
                                    false);
        if (hover != -1)
            set_tooltip(contents[size_t(hover)]->get_tooltip().Get());
        GUIClip::Pop();
        return selected;
    }
    default:
        return selected;
    }
}

void GUI::FindSegmentStyles(System::Ref<GUIStyle>& style, System::Ref<GUIStyle>& first, System::Ref<GUIStyle>& mid,
                            System::Ref<GUIStyle>& last, const char16_t* firstSuffix, const char16_t* midSuffix,
                            const char16_t* lastSuffix)
{
    if (style.Get() == nullptr)
        style = SkinSlot(GUISkin::kButton);
    if (s_Skin.Get() == nullptr)
        System::ThrowNullReferenceException();
    Ref<System::String> base = style->get_name();
    auto look = [&](const char16_t* suffix) {
        return s_Skin->LookUpStyle(System::String::Concat(base, System::String::New(suffix)).Get());
    };
    mid = look(midSuffix);
    if (mid.Get() == nullptr)
        mid = style;
    first = look(firstSuffix);
    if (first.Get() == nullptr)
        first = mid;
    last = look(lastSuffix);
    if (last.Get() == nullptr)
        last = mid;
}

int32_t GUI::Toolbar(Rect position, int32_t selected, const std::vector<System::Ref<GUIContent>>& contents, GUIStyle* style)
{
    GUIUtility::CheckInsideGUI();
    Ref<GUIStyle> base = style, first, mid, last;
    FindSegmentStyles(base, first, mid, last, kSegmentFirst, kSegmentMid, kSegmentLast);
    return DoButtonGrid(position, selected, contents, int32_t(contents.size()), base.Get(), first.Get(), mid.Get(), last.Get());
}

int32_t GUI::ButtonGridHitTest(const std::vector<Rect>& rects, Vector2 point, bool findNearest)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (GUIRectContains(rects[i], point))
            return int32_t(i);
    if (!findNearest || rects.empty())
        return -1;
    float best = 10000000.0f;
    int32_t answer = -1;
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const Rect& r = rects[i];
        const float cx = std::clamp(point.x, r.m_XMin, r.m_XMin + r.m_Width);
        const float cy = std::clamp(point.y, r.m_YMin, r.m_YMin + r.m_Height);
        const float d = (point.x - cx) * (point.x - cx) + (point.y - cy) * (point.y - cy);
        if (d < best)
        {
            best = d;
            answer = int32_t(i);
        }
    }
    return answer;
}

bool GUI::CalculateScaledTextureRects(Rect position, TextureScaleMode scaleMode, float imageAspect, Rect& screen, Rect& source)
{
    const float destAspect = position.m_Width / position.m_Height;
    switch (scaleMode)
    {
    case TextureScaleMode::Stretch:
        screen = position;
        source = Rect::Make(0, 0, 1, 1);
        return true;
    case TextureScaleMode::Crop:
        screen = position;
        if (imageAspect < destAspect)
        {
            const float s = imageAspect / destAspect;
            source = Rect::Make(0, (1.0f - s) * 0.5f, 1, s);
        }
        else
        {
            const float s = destAspect / imageAspect;
            source = Rect::Make(0.5f - s * 0.5f, 0, s, 1);
        }
        return true;
    case TextureScaleMode::Fit:
        source = Rect::Make(0, 0, 1, 1);
        if (imageAspect < destAspect)
        {
            const float s = imageAspect / destAspect;
            screen = Rect::Make(position.m_XMin + (1.0f - s) * position.m_Width * 0.5f, position.m_YMin, s * position.m_Width,
                                position.m_Height);
        }
        else
        {
            const float s = destAspect / imageAspect;
            screen = Rect::Make(position.m_XMin, position.m_YMin + (1.0f - s) * position.m_Height * 0.5f, position.m_Width,
                                s * position.m_Height);
        }
        return true;
    }
    return false;
}

void GUI::DrawTexture(Rect position, ZorvoEngine::Object* texture, TextureScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    GUIUtility::CheckInsideGUI();
    if (Event::get_current()->get_type() != 7) // repaint only
        return;
    if (texture == nullptr || !texture->IsAliveForEquality())
    {
        WarningString("GUI.DrawTexture: texture is null or destroyed");
        return;
    }
    if (imageAspect == 0.0f)
    {
        const int32_t width = ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.Texture::Internal_GetWidth()")(texture);
        const int32_t height = ZORVO_ICALL(int32_t(System::Object*), "ZorvoEngine.Texture::Internal_GetHeight()")(texture);
        imageAspect = float(width) / float(height);
    }
    InternalDrawTextureArguments arguments{};
    if (!CalculateScaledTextureRects(position, scaleMode, imageAspect, arguments.screenRect, arguments.sourceRect))
        return;
    arguments.texture = texture;
    const Color c = get_color();
    arguments.color = Color32::Make(GUIColorByte(c.r), GUIColorByte(c.g), GUIColorByte(c.b), GUIColorByte(c.a));
    Ref<ZorvoEngine::Object> material = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    arguments.material = material.Get();
    Graphics::DrawTexture(arguments);
}
} // namespace ZorvoEngine

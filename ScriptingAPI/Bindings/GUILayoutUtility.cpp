#include "ScriptingAPI/Bindings/GUILayoutUtility.h"

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GUIContainers.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace ZorvoEngine
{
using System::Ref;

namespace
{
float LayoutClamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}
float LayoutLerp(float a, float b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
// Nearest whole number, an exact half to the even neighbour.
float LayoutRound(float v) { return std::nearbyint(v); }

int32_t LayoutEventType() { return Event::get_current()->get_type(); }

bool LayoutIsSpace(GUILayoutItem* item) { return item->get_style().Get() == GUILayoutUtility::SpaceStyle().Get(); }
bool LayoutIsNoneStyle(GUIStyle* style) { return style == GUIStyle::get_none().Get(); }

float ConstraintFloat(GUILayoutConstraint* c) { return System::Unbox<float>(c->value); }
int32_t ConstraintInt(GUILayoutConstraint* c) { return System::Unbox<int32_t>(c->value); }
} // namespace

// ---- Constraints ----

ZORVO_DEFINE_CLASS_IN(GUILayoutConstraint, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutConstraint") {}

// ---- Items ----

int32_t GUILayoutItem::s_Indent = 0;

ZORVO_DEFINE_CLASS_IN(GUILayoutItem, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutItem") {}

void GUILayoutItem::Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    if (style == nullptr)
        style = GUIStyle::get_none().Get();
    set_style(style);
}
void GUILayoutItem::Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutConstraints* constraints)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(style);
    ApplyConstraints(constraints);
}

void GUILayoutItem::set_style(GUIStyle* style)
{
    m_Style = style;
    ApplyStyle(style);
}

Ref<RectOffset> GUILayoutItem::GetMargin() { return m_Style->get_margin(); }

void GUILayoutItem::ArrangeHorizontally(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}
void GUILayoutItem::ArrangeVertically(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutItem::ApplyStyle(GUIStyle* style)
{
    if (style == nullptr)
        System::ThrowNullReferenceException();
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUILayoutItem::ApplyConstraints(GUILayoutConstraints* constraints)
{
    if (constraints == nullptr)
        return;
    for (int32_t i = 0; i < constraints->GetLength(); ++i)
    {
        GUILayoutConstraint* c = (*constraints)[i].Get();
        if (c == nullptr)
            System::ThrowNullReferenceException();
        switch (c->type)
        {
        case GUILayoutConstraint::FixedWidth:
            minWidth = maxWidth = ConstraintFloat(c);
            stretchWidth = 0;
            break;
        case GUILayoutConstraint::FixedHeight:
            minHeight = maxHeight = ConstraintFloat(c);
            stretchHeight = 0;
            break;
        case GUILayoutConstraint::MinWidth:
            minWidth = ConstraintFloat(c);
            if (minWidth > maxWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutConstraint::MaxWidth:
            maxWidth = ConstraintFloat(c);
            if (maxWidth < minWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutConstraint::MinHeight:
            minHeight = ConstraintFloat(c);
            if (minHeight > maxHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutConstraint::MaxHeight:
            maxHeight = ConstraintFloat(c);
            if (maxHeight < minHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutConstraint::StretchWidth:
            stretchWidth = ConstraintInt(c);
            break;
        case GUILayoutConstraint::StretchHeight:
            stretchHeight = ConstraintInt(c);
            break;
        default:
            break;
        }
    }
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

std::string GUILayoutItem::DebugText()
{
    std::string text(size_t(std::max(s_Indent, 0)), ' ');
    std::string styleName = m_Style.Get() != nullptr ? m_Style->get_name()->ToUtf8() : std::string("NULL");
    text += styleName + " " + std::string(GetClass()->name) + " (" + std::to_string(rect.m_XMin) + "," +
            std::to_string(rect.m_XMin + rect.m_Width) + " | " + std::to_string(rect.m_YMin) + "," +
            std::to_string(rect.m_YMin + rect.m_Height) + ")   -   W: " + std::to_string(minWidth) + "-" +
            std::to_string(maxWidth) + (stretchWidth != 0 ? "+" : "") + ", H: " + std::to_string(minHeight) + "-" +
            std::to_string(maxHeight) + (stretchHeight != 0 ? "+" : "");
    return text;
}

// ---- Groups ----

ZORVO_DEFINE_CLASS_IN(GUILayoutItemGroup, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutItemGroup")
{
    ZORVO_CTOR()
}

void GUILayoutItemGroup::Ctor()
{
    ownMargin = System::New<RectOffset>();
    GUILayoutItem::Ctor(0, 0, 0, 0, GUIStyle::get_none().Get());
}

Ref<RectOffset> GUILayoutItemGroup::GetMargin() { return ownMargin; }

void GUILayoutItemGroup::ApplyStyle(GUIStyle* style)
{
    GUILayoutItem::ApplyStyle(style);
    if (ownMargin.Get() == nullptr)
        ownMargin = System::New<RectOffset>();
    Ref<RectOffset> m = style->get_margin();
    ownMargin->set_left(m->get_left());
    ownMargin->set_right(m->get_right());
    ownMargin->set_top(m->get_top());
    ownMargin->set_bottom(m->get_bottom());
}

void GUILayoutItemGroup::ApplyConstraints(GUILayoutConstraints* constraints)
{
    if (constraints == nullptr)
        return;
    GUILayoutItem::ApplyConstraints(constraints);
    for (int32_t i = 0; i < constraints->GetLength(); ++i)
    {
        GUILayoutConstraint* c = (*constraints)[i].Get();
        switch (c->type)
        {
        case GUILayoutConstraint::FixedWidth:
        case GUILayoutConstraint::MinWidth:
        case GUILayoutConstraint::MaxWidth:
            widthConstrained = true;
            break;
        case GUILayoutConstraint::FixedHeight:
        case GUILayoutConstraint::MinHeight:
        case GUILayoutConstraint::MaxHeight:
            heightConstrained = true;
            break;
        case GUILayoutConstraint::Spacing:
            spacing = float(ConstraintInt(c));
            break;
        default:
            break;
        }
    }
}

Ref<GUILayoutItem> GUILayoutItemGroup::NextItem()
{
    if (cursor < int32_t(items.size()))
        return items[size_t(cursor++)];
    const std::string message = "Layout mismatch: control " + std::to_string(cursor) + " was asked for in a group of " +
                                std::to_string(items.size()) + " controls during event " +
                                std::to_string(Event::get_current()->get_rawType()) +
                                "; every event of a pass must make the layout calls of its layout event.";
    System::ThrowArgumentException(message.c_str(), nullptr);
}

Rect GUILayoutItemGroup::LastItemRect()
{
    if (cursor == 0)
    {
        ErrorString("No control of this group has been laid out yet, so there is no last rectangle.");
        return DummyRect();
    }
    if (cursor <= int32_t(items.size()))
        return items[size_t(cursor - 1)]->rect;
    ErrorString("Layout mismatch: the last rectangle of control " + std::to_string(cursor) + " was asked for in a group of " +
                std::to_string(items.size()) + " controls during event " + std::to_string(Event::get_current()->get_type()));
    return DummyRect();
}

void GUILayoutItemGroup::ComputeWidth()
{
    Ref<RectOffset> padding = m_Style->get_padding();
    if (items.empty())
    {
        maxWidth = minWidth = float(padding->get_horizontal());
        return;
    }
    childMinWidth = childMaxWidth = 0;
    stretchableCountX = 0;
    int32_t left = 0, right = 0;
    if (isVertical)
    {
        bool first = true;
        for (const Ref<GUILayoutItem>& c : items)
        {
            c->ComputeWidth();
            Ref<RectOffset> m = c->GetMargin();
            if (!LayoutIsSpace(c.Get()))
            {
                if (first)
                {
                    left = m->get_left();
                    right = m->get_right();
                    first = false;
                }
                else
                {
                    left = std::min(m->get_left(), left);
                    right = std::min(m->get_right(), right);
                }
                childMinWidth = std::max(c->minWidth + float(m->get_horizontal()), childMinWidth);
                childMaxWidth = std::max(c->maxWidth + float(m->get_horizontal()), childMaxWidth);
            }
            stretchableCountX += c->stretchWidth;
        }
        childMinWidth -= float(left + right);
        childMaxWidth -= float(left + right);
    }
    else
    {
        int32_t lastMargin = 0;
        bool first = true;
        for (const Ref<GUILayoutItem>& c : items)
        {
            c->ComputeWidth();
            Ref<RectOffset> m = c->GetMargin();
            if (LayoutIsSpace(c.Get()))
            {
                childMinWidth += c->minWidth;
                childMaxWidth += c->maxWidth;
            }
            else
            {
                const int32_t gap = first ? 0 : std::max(lastMargin, m->get_left());
                childMinWidth += float(gap) + (c->minWidth + spacing);
                childMaxWidth += float(gap) + (c->maxWidth + spacing);
                lastMargin = m->get_right();
                first = false;
            }
            stretchableCountX += c->stretchWidth;
        }
        childMinWidth -= spacing;
        childMaxWidth -= spacing;
        left = items[0]->GetMargin()->get_left();
        right = lastMargin;
    }
    float leftPad, rightPad;
    if (!LayoutIsNoneStyle(m_Style.Get()) || heightConstrained)
    {
        leftPad = float(std::max(padding->get_left(), left));
        rightPad = float(std::max(padding->get_right(), right));
    }
    else
    {
        ownMargin->set_left(left);
        ownMargin->set_right(right);
        leftPad = rightPad = 0;
    }
    minWidth = std::max(minWidth, rightPad + (leftPad + childMinWidth));
    if (maxWidth == 0)
    {
        stretchWidth += stretchableCountX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = rightPad + (leftPad + childMaxWidth);
    }
    else
        stretchWidth = 0;
    maxWidth = std::max(maxWidth, minWidth);
    if (m_Style->get_fixedWidth() != 0)
    {
        maxWidth = minWidth = m_Style->get_fixedWidth();
        stretchWidth = 0;
    }
}

void GUILayoutItemGroup::ComputeHeight()
{
    Ref<RectOffset> padding = m_Style->get_padding();
    if (items.empty())
    {
        maxHeight = minHeight = float(padding->get_vertical());
        return;
    }
    childMinHeight = childMaxHeight = 0;
    stretchableCountY = 0;
    int32_t top = 0, bottom = 0;
    if (isVertical)
    {
        int32_t lastMargin = 0;
        bool first = true;
        for (const Ref<GUILayoutItem>& c : items)
        {
            c->ComputeHeight();
            Ref<RectOffset> m = c->GetMargin();
            if (LayoutIsSpace(c.Get()))
            {
                childMinHeight += c->minHeight;
                childMaxHeight += c->maxHeight;
            }
            else
            {
                const int32_t gap = first ? 0 : std::max(lastMargin, m->get_top());
                childMinHeight += float(gap) + (c->minHeight + spacing);
                childMaxHeight += float(gap) + (c->maxHeight + spacing);
                lastMargin = m->get_bottom();
                first = false;
            }
            stretchableCountY += c->stretchHeight;
        }
        childMinHeight -= spacing;
        childMaxHeight -= spacing;
        top = items[0]->GetMargin()->get_top();
        bottom = lastMargin;
    }
    else
    {
        bool first = true;
        for (const Ref<GUILayoutItem>& c : items)
        {
            c->ComputeHeight();
            Ref<RectOffset> m = c->GetMargin();
            if (!LayoutIsSpace(c.Get()))
            {
                if (first)
                {
                    top = m->get_top();
                    bottom = m->get_bottom();
                    first = false;
                }
                else
                {
                    top = std::min(m->get_top(), top);
                    bottom = std::min(m->get_bottom(), bottom);
                }
                childMinHeight = std::max(c->minHeight, childMinHeight);
                childMaxHeight = std::max(c->maxHeight, childMaxHeight);
            }
            stretchableCountY += c->stretchHeight;
        }
    }
    float topPad, bottomPad;
    if (!LayoutIsNoneStyle(m_Style.Get()) || widthConstrained)
    {
        topPad = float(std::max(padding->get_top(), top));
        bottomPad = float(std::max(padding->get_bottom(), bottom));
    }
    else
    {
        ownMargin->set_top(top);
        ownMargin->set_bottom(bottom);
        topPad = bottomPad = 0;
    }
    minHeight = std::max(minHeight, bottomPad + (topPad + childMinHeight));
    if (maxHeight == 0)
    {
        stretchHeight += stretchableCountY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = bottomPad + (topPad + childMaxHeight);
    }
    else
        stretchHeight = 0;
    maxHeight = std::max(maxHeight, minHeight);
    if (m_Style->get_fixedHeight() != 0)
    {
        maxHeight = minHeight = m_Style->get_fixedHeight();
        stretchHeight = 0;
    }
}

namespace
{
// Shares out a length along a group's direction: every child gets the same fraction of its range
// and the room beyond all maxima goes to the stretching children by their units.
struct LayoutAxis
{
    float GUILayoutItem::*minSize;
    float GUILayoutItem::*maxSize;
    int32_t GUILayoutItem::*stretch;
    int32_t (RectOffset::*lead)();
    int32_t (RectOffset::*trail)();
    void (GUILayoutItem::*arrange)(float, float);
};

const LayoutAxis& LayoutAxisX()
{
    static const LayoutAxis axis{&GUILayoutItem::minWidth,  &GUILayoutItem::maxWidth,  &GUILayoutItem::stretchWidth,
                                 &RectOffset::get_left,     &RectOffset::get_right,    &GUILayoutItem::ArrangeHorizontally};
    return axis;
}
const LayoutAxis& LayoutAxisY()
{
    static const LayoutAxis axis{&GUILayoutItem::minHeight, &GUILayoutItem::maxHeight, &GUILayoutItem::stretchHeight,
                                 &RectOffset::get_top,      &RectOffset::get_bottom,   &GUILayoutItem::ArrangeVertically};
    return axis;
}

void LayoutShareOut(GUILayoutItemGroup& g, const LayoutAxis& axis, float pos, float size, float childMin, float childMax,
                    int32_t stretchable)
{
    Ref<RectOffset> padding = g.get_style()->get_padding();
    if (!LayoutIsNoneStyle(g.get_style().Get()))
    {
        int32_t leadMar = ((*padding).*axis.lead)();
        int32_t trailMar = ((*padding).*axis.trail)();
        if (!g.items.empty())
        {
            leadMar = std::max(leadMar, ((*g.items.front()->GetMargin()).*axis.lead)());
            trailMar = std::max(trailMar, ((*g.items.back()->GetMargin()).*axis.trail)());
        }
        pos += float(leadMar);
        size -= float(trailMar + leadMar);
    }
    const float avail = size - g.spacing * float(int32_t(g.items.size()) - 1);
    const float scale = childMin == childMax ? 0.0f : LayoutClamp((avail - childMin) / (childMax - childMin), 0, 1);
    const float perUnit = avail > childMax && stretchable >= 1 ? (avail - childMax) / float(stretchable) : 0.0f;
    int32_t lastMargin = 0;
    bool first = true;
    for (const Ref<GUILayoutItem>& c : g.items)
    {
        const float s = LayoutLerp((*c).*axis.minSize, (*c).*axis.maxSize, scale) + perUnit * float((*c).*axis.stretch);
        if (!LayoutIsSpace(c.Get()))
        {
            Ref<RectOffset> m = c->GetMargin();
            const int32_t lead = first ? 0 : ((*m).*axis.lead)();
            first = false;
            pos += float(lastMargin > lead ? lastMargin : lead);
            lastMargin = ((*m).*axis.trail)();
        }
        ((*c).*axis.arrange)(LayoutRound(pos), LayoutRound(s));
        pos += s + g.spacing;
    }
}

// Every child gets the group's whole breadth, less margins and padding.
void LayoutFillAcross(GUILayoutItemGroup& g, const LayoutAxis& axis, float pos, float size)
{
    Ref<RectOffset> padding = g.get_style()->get_padding();
    if (!LayoutIsNoneStyle(g.get_style().Get()))
    {
        for (const Ref<GUILayoutItem>& c : g.items)
        {
            Ref<RectOffset> m = c->GetMargin();
            const float leadMar = float(std::max(((*m).*axis.lead)(), ((*padding).*axis.lead)()));
            const float thisPos = pos + leadMar;
            const float thisSize = size - float(std::max(((*m).*axis.trail)(), ((*padding).*axis.trail)())) - leadMar;
            if ((*c).*axis.stretch != 0)
                ((*c).*axis.arrange)(thisPos, thisSize);
            else
                ((*c).*axis.arrange)(thisPos, LayoutClamp(thisSize, (*c).*axis.minSize, (*c).*axis.maxSize));
        }
        return;
    }
    const float ownLead = float(((*g.ownMargin).*axis.lead)());
    const float ownBoth = ownLead + float(((*g.ownMargin).*axis.trail)());
    const float thisPos = pos - ownLead;
    const float thisSize = size + ownBoth;
    for (const Ref<GUILayoutItem>& c : g.items)
    {
        Ref<RectOffset> m = c->GetMargin();
        const float mLead = float(((*m).*axis.lead)());
        const float w = thisSize - (mLead + float(((*m).*axis.trail)()));
        if ((*c).*axis.stretch != 0)
            ((*c).*axis.arrange)(thisPos + mLead, w);
        else
            ((*c).*axis.arrange)(thisPos + mLead, LayoutClamp(w, (*c).*axis.minSize, (*c).*axis.maxSize));
    }
}
} // namespace

void GUILayoutItemGroup::ArrangeHorizontally(float x, float width)
{
    GUILayoutItem::ArrangeHorizontally(x, width);
    if (resetCoords)
        x = 0;
    if (isVertical)
        LayoutFillAcross(*this, LayoutAxisX(), x, width);
    else
        LayoutShareOut(*this, LayoutAxisX(), x, width, childMinWidth, childMaxWidth, stretchableCountX);
}

void GUILayoutItemGroup::ArrangeVertically(float y, float height)
{
    GUILayoutItem::ArrangeVertically(y, height);
    if (items.empty())
        return;
    if (resetCoords)
        y = 0;
    if (isVertical)
        LayoutShareOut(*this, LayoutAxisY(), y, height, childMinHeight, childMaxHeight, stretchableCountY);
    else
        LayoutFillAcross(*this, LayoutAxisY(), y, height);
}

std::string GUILayoutItemGroup::DebugText()
{
    std::string text = GUILayoutItem::DebugText() + " {" + std::to_string(childMinHeight) + "}\n";
    s_Indent += 4;
    for (const Ref<GUILayoutItem>& c : items)
        text += c->DebugText() + "\n";
    text += std::string(size_t(std::max(s_Indent - 4, 0)), ' ') + "}";
    s_Indent -= 4;
    return text;
}

// ---- Scroll group ----

ZORVO_DEFINE_CLASS_IN(GUILayoutScrollGroup, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutScrollGroup")
{
    ZORVO_CTOR()
}

void GUILayoutScrollGroup::Ctor()
{
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    GUILayoutItemGroup::Ctor();
}

void GUILayoutScrollGroup::ComputeWidth()
{
    const float keptMin = minWidth, keptMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0;
    GUILayoutItemGroup::ComputeWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        if (keptMin != 0)
            minWidth = keptMin;
        else if (minWidth > 32)
            minWidth = 32;
        if (keptMax != 0)
        {
            maxWidth = keptMax;
            stretchWidth = 0;
        }
    }
}

void GUILayoutScrollGroup::ArrangeHorizontally(float x, float width)
{
    float clientW = width;
    if (needsVerticalScrollbar)
        clientW -= verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
    if (allowHorizontalScroll && clientW < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutItemGroup::ArrangeHorizontally(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
    }
    else
    {
        needsHorizontalScrollbar = false;
        if (allowHorizontalScroll)
        {
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
        }
        GUILayoutItemGroup::ArrangeHorizontally(x, clientW);
        rect.m_Width = width;
        clientWidth = clientW;
    }
}

void GUILayoutScrollGroup::ComputeHeight()
{
    const float keptMin = minHeight, keptMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0;
    GUILayoutItemGroup::ComputeHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        const float bar = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (allowVerticalScroll)
    {
        if (keptMin != 0)
            minHeight = keptMin;
        else if (minHeight > 32)
            minHeight = 32;
        if (keptMax != 0)
        {
            maxHeight = keptMax;
            stretchHeight = 0;
        }
    }
}

void GUILayoutScrollGroup::ArrangeVertically(float y, float height)
{
    float clientH = height;
    if (needsHorizontalScrollbar)
        clientH -= horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && clientH < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            clientWidth = rect.m_Width - verticalScrollbar->get_fixedWidth() - float(verticalScrollbar->get_margin()->get_left());
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            const float outerWidth = rect.m_Width;
            ArrangeHorizontally(rect.m_XMin, clientWidth);
            ComputeHeight();
            rect.m_Width = outerWidth;
        }
        const float keptMin = minHeight, keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutItemGroup::ArrangeVertically(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
    }
    else
    {
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        GUILayoutItemGroup::ArrangeVertically(y, clientH);
        rect.m_Height = height;
        clientHeight = clientH;
    }
}

// ---- Word-wrapped item ----

ZORVO_DEFINE_CLASS_IN(GUILayoutWrapItem, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutWrapItem") {}

void GUILayoutWrapItem::Ctor(GUIStyle* style, GUIContent* source, GUILayoutConstraints* constraints)
{
    GUILayoutItem::Ctor(0, 0, 0, 0, style);
    content = System::New<GUIContent>();
    content->CopyFrom(source);
    ApplyConstraints(constraints);
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUILayoutWrapItem::ComputeWidth()
{
    if (minWidth == 0 || maxWidth == 0)
    {
        float lo = 0, hi = 0;
        m_Style->CalcMinMaxWidth(content.Get(), lo, hi);
        if (minWidth == 0)
            minWidth = lo;
        if (maxWidth == 0)
            maxWidth = hi;
    }
}

void GUILayoutWrapItem::ComputeHeight()
{
    if (forcedMinHeight == 0 || forcedMaxHeight == 0)
    {
        const float h = m_Style->CalcHeight(content.Get(), rect.m_Width);
        minHeight = forcedMinHeight != 0 ? forcedMinHeight : h;
        maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : h;
    }
}

// ---- Caches and the engine ----

ZORVO_DEFINE_CLASS_IN(LayoutPassCache, "ZorvoEngine.dll", "ZorvoEngine", "GUILayoutUtility/LayoutPassCache")
{
    ZORVO_CTOR()
}

void LayoutPassCache::Ctor()
{
    topLevel = System::New<GUILayoutItemGroup>();
    layoutGroups = &ownStack;
    windows = System::New<GUILayoutItemGroup>();
    ownStack.push_back(topLevel);
}

namespace
{
struct LayoutStores
{
    std::unordered_map<int32_t, Ref<LayoutPassCache>> owners;
    std::unordered_map<int32_t, Ref<LayoutPassCache>> windows;
    Ref<LayoutPassCache> current;
    Ref<GUIStyle> spaceStyle;
};
LayoutStores& Layout()
{
    static LayoutStores* stores = [] {
        auto* s = new LayoutStores();
        s->current = System::New<LayoutPassCache>();
        return s;
    }();
    return *stores;
}

std::vector<Ref<GUILayoutItemGroup>>& LayoutStack() { return *Layout().current->layoutGroups; }

void LayoutCheckGroupKind(System::ClassInfo* kind)
{
    if (kind == nullptr ||
        (kind != GUILayoutItemGroup::StaticClass() && !kind->IsSubclassOf(GUILayoutItemGroup::StaticClass(), false)))
        System::ThrowArgumentException("A layout group can only be made of a layout group class.", nullptr);
}
} // namespace

LayoutPassCache& GUILayoutUtility::Current() { return *Layout().current; }

Ref<LayoutPassCache> GUILayoutUtility::SelectCache(int32_t id, bool isWindow)
{
    auto& store = isWindow ? Layout().windows : Layout().owners;
    Ref<LayoutPassCache>& slot = store[id];
    if (slot.Get() == nullptr)
        slot = System::New<LayoutPassCache>();
    LayoutPassCache& current = Current();
    current.topLevel = slot->topLevel;
    current.layoutGroups = slot->layoutGroups;
    current.windows = slot->windows;
    return slot;
}

void GUILayoutUtility::BeginLayout(int32_t id)
{
    Ref<LayoutPassCache> cache = SelectCache(id, false);
    if (LayoutEventType() == kEventLayout)
    {
        cache->topLevel = Current().topLevel = System::New<GUILayoutItemGroup>();
        LayoutStack().clear();
        LayoutStack().push_back(cache->topLevel);
        cache->windows = Current().windows = System::New<GUILayoutItemGroup>();
    }
    else
    {
        Current().topLevel = cache->topLevel;
        Current().layoutGroups = cache->layoutGroups;
        Current().windows = cache->windows;
    }
}

void GUILayoutUtility::BeginWindowLayout(int32_t windowID, GUIStyle* style, GUILayoutConstraints* constraints)
{
    Ref<LayoutPassCache> cache = SelectCache(windowID, true);
    if (LayoutEventType() == kEventLayout)
    {
        Ref<GUILayoutItemGroup> root = System::New<GUILayoutItemGroup>();
        root->set_style(style);
        root->windowID = windowID;
        if (constraints != nullptr)
            root->ApplyConstraints(constraints);
        cache->topLevel = Current().topLevel = root;
        LayoutStack().clear();
        LayoutStack().push_back(root);
        cache->windows = Current().windows = System::New<GUILayoutItemGroup>();
    }
    else
    {
        Current().topLevel = cache->topLevel;
        Current().layoutGroups = cache->layoutGroups;
        Current().windows = cache->windows;
    }
}

namespace
{
float LayoutPixelsPerPoint()
{
    const float ppp = GUIUtility::get_pixelsPerPoint();
    return ppp > 0 ? ppp : 1.0f;
}
} // namespace

void GUILayoutUtility::RunLayout()
{
    GUILayoutItemGroup& root = *Current().topLevel;
    if (root.windowID == -1)
    {
        const float ppp = LayoutPixelsPerPoint();
        root.ComputeWidth();
        root.ArrangeHorizontally(0, std::min(float(Screen::get_width()) / ppp, root.maxWidth));
        root.ComputeHeight();
        root.ArrangeVertically(0, std::min(float(Screen::get_height()) / ppp, root.maxHeight));
    }
    else
        ArrangeTopGroup(&root);
    ArrangeFreeGroups(Current().windows.Get());
}

void GUILayoutUtility::RunLayoutWholeScreen()
{
    GUILayoutItemGroup& root = *Current().topLevel;
    const float ppp = LayoutPixelsPerPoint();
    root.ComputeWidth();
    root.ArrangeHorizontally(0, float(Screen::get_width()) / ppp);
    root.ComputeHeight();
    root.ArrangeVertically(0, float(Screen::get_height()) / ppp);
    ArrangeFreeGroups(Current().windows.Get());
}

void GUILayoutUtility::ArrangeTopGroup(GUILayoutItemGroup* g)
{
    if (g == nullptr)
        System::ThrowNullReferenceException();
    if (!g->isWindow)
    {
        const float keptMinW = g->minWidth, keptMaxW = g->maxWidth;
        g->ComputeWidth();
        g->ArrangeHorizontally(g->rect.m_XMin, LayoutClamp(g->maxWidth, keptMinW, keptMaxW));
        const float keptMinH = g->minHeight, keptMaxH = g->maxHeight;
        g->ComputeHeight();
        g->ArrangeVertically(g->rect.m_YMin, LayoutClamp(g->maxHeight, keptMinH, keptMaxH));
        return;
    }
    g->ComputeWidth();
    const Rect r = Internal_GetWindowRect(g->windowID);
    g->ArrangeHorizontally(r.m_XMin, LayoutClamp(r.m_Width, g->minWidth, g->maxWidth));
    g->ComputeHeight();
    g->ArrangeVertically(r.m_YMin, LayoutClamp(r.m_Height, g->minHeight, g->maxHeight));
    Internal_MoveWindow(g->windowID, g->rect);
}

void GUILayoutUtility::ArrangeFreeGroups(GUILayoutItemGroup* holder)
{
    if (holder == nullptr)
        System::ThrowNullReferenceException();
    for (const Ref<GUILayoutItem>& item : holder->items)
    {
        Ref<GUILayoutItemGroup> group = System::As<GUILayoutItemGroup>(item);
        if (group.Get() == nullptr)
            System::ThrowInvalidCastException();
        ArrangeTopGroup(group.Get());
    }
    holder->RewindCursor();
}

Ref<GUILayoutItemGroup> GUILayoutUtility::CreateGroup(System::ClassInfo* kind)
{
    LayoutCheckGroupKind(kind);
    System::Object* raw = System::AllocateObject(kind);
    if (raw == nullptr)
        System::ThrowNullReferenceException();
    raw->AddRef();
    Ref<GUILayoutItemGroup> made = Ref<GUILayoutItemGroup>::Adopt(static_cast<GUILayoutItemGroup*>(raw));
    System::RunDefaultConstructor(raw);
    return made;
}

namespace
{
Ref<GUILayoutItemGroup> LayoutOpen(GUILayoutItemGroup& parent, GUIStyle* style, GUILayoutConstraints* constraints,
                                   System::ClassInfo* kind)
{
    Ref<GUILayoutItemGroup> g;
    const int32_t type = LayoutEventType();
    if (type == kEventLayout || type == kEventUsed)
    {
        g = GUILayoutUtility::CreateGroup(kind);
        g->set_style(style);
        if (constraints != nullptr)
            g->ApplyConstraints(constraints);
        parent.Add(g);
    }
    else
    {
        g = System::As<GUILayoutItemGroup>(parent.NextItem());
        if (g.Get() == nullptr)
        {
            const std::string message =
                "Layout mismatch: a group is opened where the layout event recorded a control, during event " +
                std::to_string(Event::get_current()->get_type());
            System::ThrowArgumentException(message.c_str(), nullptr);
        }
        g->RewindCursor();
    }
    LayoutStack().push_back(g);
    GUILayoutUtility::Current().topLevel = g;
    return g;
}
} // namespace

Ref<GUILayoutItemGroup> GUILayoutUtility::OpenGroup(GUIStyle* style, GUILayoutConstraints* constraints, System::ClassInfo* kind)
{
    return LayoutOpen(*Current().topLevel, style, constraints, kind);
}

Ref<GUILayoutItemGroup> GUILayoutUtility::OpenArea(GUIStyle* style, System::ClassInfo* kind)
{
    return LayoutOpen(*Current().windows, style, nullptr, kind);
}

void GUILayoutUtility::CloseGroup()
{
    std::vector<Ref<GUILayoutItemGroup>>& stack = LayoutStack();
    if (stack.empty())
        System::ThrowInvalidOperationException("Stack empty.");
    stack.pop_back();
    if (stack.empty())
        System::ThrowInvalidOperationException("Stack empty.");
    Current().topLevel = stack.back();
}

Rect GUILayoutUtility::ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
{
    return ReserveContentRect(content, style, constraints);
}
Rect GUILayoutUtility::ReserveRect(float width, float height, GUILayoutConstraints* constraints)
{
    return ReserveSizedRect(width, width, height, height, GUIStyle::get_none().Get(), constraints);
}
Rect GUILayoutUtility::ReserveRect(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints)
{
    return ReserveSizedRect(width, width, height, height, style, constraints);
}

Rect GUILayoutUtility::ReserveContentRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
{
    GUIUtility::CheckInsideGUI();
    const int32_t type = LayoutEventType();
    if (type == kEventUsed)
        return GUILayoutItem::DummyRect();
    if (type == kEventLayout)
    {
        if (style == nullptr)
            System::ThrowNullReferenceException();
        if (style->get_isHeightDependentOnWidth())
        {
            Ref<GUILayoutWrapItem> item = System::NewUninitialized<GUILayoutWrapItem>();
            item->Ctor(style, content, constraints);
            Current().topLevel->Add(item);
        }
        else
        {
            const Vector2 size = style->CalcSize(content);
            Ref<GUILayoutItem> item = System::NewUninitialized<GUILayoutItem>();
            item->Ctor(size.x, size.x, size.y, size.y, style, constraints);
            Current().topLevel->Add(item);
        }
        return GUILayoutItem::DummyRect();
    }
    return Current().topLevel->NextItem()->rect;
}

Rect GUILayoutUtility::ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                        GUILayoutConstraints* constraints)
{
    const int32_t type = LayoutEventType();
    if (type == kEventUsed)
        return GUILayoutItem::DummyRect();
    if (type == kEventLayout)
    {
        Ref<GUILayoutItem> item = System::NewUninitialized<GUILayoutItem>();
        item->Ctor(minWidth, maxWidth, minHeight, maxHeight, style, constraints);
        Current().topLevel->Add(item);
        return GUILayoutItem::DummyRect();
    }
    return Current().topLevel->NextItem()->rect;
}

Rect GUILayoutUtility::LastRect()
{
    const int32_t type = LayoutEventType();
    if (type == kEventLayout || type == kEventUsed)
        return GUILayoutItem::DummyRect();
    return Current().topLevel->LastItemRect();
}

Ref<GUIStyle> GUILayoutUtility::SpaceStyle()
{
    Ref<GUIStyle>& style = Layout().spaceStyle;
    if (style.Get() == nullptr)
        style = System::New<GUIStyle>();
    style->set_stretchWidth(false);
    return style;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    return InternalCallResult<Rect>(
        ZORVO_ICALL(void(int32_t, Rect*), "ZorvoEngine.GUILayoutUtility::Internal_GetWindowRect()"), windowID);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect rect)
{
    ZORVO_ICALL(void(int32_t, const Rect*), "ZorvoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow()")(windowID, &rect);
}
} // namespace ZorvoEngine

namespace ZorvoEngine
{
void RegisterGUILayoutInternalCalls() { RegisterGUIWindowInternalCalls(); }
} // namespace ZorvoEngine

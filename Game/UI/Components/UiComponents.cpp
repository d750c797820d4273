#include "Game/UI/Components/UiComponents.h"

#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/Graphic.h"

namespace Game
{
using ZorvoEngine::UIVertex;
using ZorvoEngine::UI::UIVertexList;
using ZorvoEngine::UI::VertexHelper;

ZORVO_DEFINE_CLASS_IN(VertexColorTint, "Assembly-CSharp.dll", "", "VertexColorTint")
{
    ZORVO_FIELDS(GAME_VERTEX_COLOR_TINT_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Refresh);
}

ZORVO_DEFINE_CLASS_IN(FourColorGradient, "Assembly-CSharp.dll", "", "FourColorGradient")
{
    ZORVO_FIELDS(GAME_FOUR_COLOR_GRADIENT_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Refresh);
}

ZORVO_DEFINE_CLASS_IN(ClickCountRelay, "Assembly-CSharp.dll", "", "ClickCountRelay")
{
    ZORVO_FIELDS(GAME_CLICK_COUNT_RELAY_FIELDS)
    ZORVO_CTOR();
    b.Interface(ZorvoEngine::UI::IPointerClickReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(EventButton, "Assembly-CSharp.dll", "", "EventButton")
{
    ZORVO_FIELDS(GAME_EVENT_BUTTON_FIELDS)
    ZORVO_CTOR();
}

ZORVO_DEFINE_CLASS_IN(LongPressButton, "Assembly-CSharp.dll", "", "LongPressButton")
{
    ZORVO_FIELDS(GAME_LONG_PRESS_BUTTON_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
}

ZORVO_DEFINE_CLASS_IN(PressReleaseButton, "Assembly-CSharp.dll", "", "PressReleaseButton")
{
    ZORVO_FIELDS(GAME_PRESS_RELEASE_BUTTON_FIELDS)
    ZORVO_CTOR();
}

namespace
{

// The graphic on the effect's object, fetched once; marked so that the effect runs again.
void RefreshGraphic(ZorvoEngine::UI::BaseMeshEffect* effect, Ref<Graphic>& cached)
{
    if (IsDead(cached.Get()))
        cached = effect->get_gameObject()->GetComponent<Graphic>();
    if (!IsDead(cached.Get()))
        cached->MarkVerticesDirty();
}

// The new colour's red, green and blue over the vertex; the vertex keeps its alpha.
void Recolour(UIVertex& v, Color c)
{
    const Color32 out = Color32::FromColor(c);
    v.color.r = out.r;
    v.color.g = out.g;
    v.color.b = out.b;
}

Ref<PlainEvent> NewEvent() { return System::New<PlainEvent>(); }
} // namespace

// The vertex colour tint.

void VertexColorTint::Ctor()
{
    tint = Color{0.5f, 0.5f, 0.5f, 1.0f};
}

void VertexColorTint::Refresh() { RefreshGraphic(this, cachedGraphic); }

void VertexColorTint::ModifyMesh(VertexHelper& vertices)
{
    if (!IsActive())
        return;
    Ref<UIVertexList> list = UIVertexList::New();
    vertices.CopyToTriangleStream(list);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UIVertex v = list->get_Item(i);
        const Color c = Color32::ToColor(v.color);
        Color result = c;
        switch (mode)
        {
        case 0: result = c * tint; break;
        case 1: result = c + tint; break;
        case 2: result = c - tint; break;
        case 3: result = tint; break;
        default: break;
        }
        Recolour(v, result);
        list->set_Item(i, v);
    }
    vertices.AppendTriangleStream(list);
}

// The four-colour gradient.

void FourColorGradient::Ctor()
{
    mode = 2;
    topColor = Color::get_white();
    bottomColor = Color::get_black();
    leftColor = Color::get_red();
    rightColor = Color::get_blue();
}

void FourColorGradient::Refresh() { RefreshGraphic(this, cachedGraphic); }

void FourColorGradient::ModifyMesh(VertexHelper& vertices)
{
    if (!IsActive())
        return;
    Ref<UIVertexList> list = UIVertexList::New();
    vertices.CopyToTriangleStream(list);
    if (list->get_Count() == 0)
        return;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        const ZorvoEngine::Vector3 p = list->get_Item(i).position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float width = maxX - minX, height = maxY - minY;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UIVertex v = list->get_Item(i);
        const Color c = Color32::ToColor(v.color);
        // A mesh with no extent along an axis (all its vertices on the pivot's line) takes the
        // start colour of that axis rather than a 0/0 parameter.
        const Color vertical = Color::Lerp(bottomColor, topColor, height > 0 ? (v.position.y - minY) / height : 0.0f);
        const Color horizontal = Color::Lerp(leftColor, rightColor, width > 0 ? (v.position.x - minX) / width : 0.0f);
        Color result = c;
        switch (mode)
        {
        case 0: result = c * vertical; break;
        case 1: result = c * horizontal; break;
        case 2: result = c * vertical * horizontal; break;
        default: break;
        }
        Recolour(v, result);
        list->set_Item(i, v);
    }
    vertices.AppendTriangleStream(list);
}

// The click counter.

void ClickCountRelay::Ctor()
{
    onDoubleClick = NewEvent();
    onSingleClick = NewEvent();
}

void ClickCountRelay::OnPointerClicked(const PointerRecordArg& record)
{
    if (record->clickCount == 2)
        onDoubleClick->Invoke();
    else
        onSingleClick->Invoke();
}

// The event button.

void EventButton::Ctor()
{
    ZorvoEngine::UI::Button::Ctor();
    onHold = NewEvent();
    onHoldRelease = NewEvent();
    onClicked = NewEvent();
    onPressed = NewEvent();
}

void EventButton::OnPointerPressed(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerPressed(record);
    onPressed->Invoke();
}

void EventButton::OnPointerReleased(const PointerRecordArg& record) { ZorvoEngine::UI::Button::OnPointerReleased(record); }

void EventButton::OnPointerClicked(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerClicked(record);
    onClicked->Invoke();
}

void EventButton::OnPointerExited(const PointerRecordArg& record) { ZorvoEngine::UI::Button::OnPointerExited(record); }

// The long-press button.

void LongPressButton::Ctor()
{
    ZorvoEngine::UI::Button::Ctor();
    onHold = NewEvent();
    onHoldRelease = NewEvent();
    onClicked = NewEvent();
    onPressed = NewEvent();
}

namespace
{
System::DateTime WallClock() { return LongPressButton::Clock ? LongPressButton::Clock() : System::DateTime::get_Now(); }
} // namespace

void LongPressButton::OnPointerPressed(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerPressed(record);
    onPressed->Invoke();
    pressed = true;
    holdDone = false;
    holding = true;
    pressTime = WallClock();
}

void LongPressButton::Update()
{
    if (!holding || holdDone)
        return;
    const double seconds = static_cast<double>(WallClock().get_Ticks() - pressTime.get_Ticks()) / 1e7;
    if (seconds < kHoldSeconds)
        return;
    onHold->Invoke();
    holdDone = true;
    holding = false;
    pressed = false;
    holdFired = true;
}

void LongPressButton::OnPointerReleased(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerReleased(record);
    if (!holding && holdDone)
        onHoldRelease->Invoke();
    if (!holdDone)
    {
        holdDone = true;
        holding = false;
    }
}

void LongPressButton::OnPointerClicked(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerClicked(record);
    if (pressed && !holding)
        onClicked->Invoke();
}

void LongPressButton::OnPointerExited(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerExited(record);
    if (!holdFired)
        return;
    holdDone = true;
    holding = false;
    holdFired = false;
}

// The press-and-release button.

void PressReleaseButton::Ctor()
{
    ZorvoEngine::UI::Button::Ctor();
    onReleased = NewEvent();
    onPressed = NewEvent();
}

void PressReleaseButton::OnPointerPressed(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerPressed(record);
    onPressed->Invoke();
}

void PressReleaseButton::OnPointerReleased(const PointerRecordArg& record)
{
    ZorvoEngine::UI::Button::OnPointerReleased(record);
    onReleased->Invoke();
}
} // namespace Game

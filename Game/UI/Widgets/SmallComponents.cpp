#include "Game/UI/Widgets/SmallComponents.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(DragEvent, "Assembly-CSharp.dll", "", "DragEvent") {}

ZORVO_DEFINE_CLASS_IN(DragRelay, "Assembly-CSharp.dll", "", "DragRelay")
{
    ZORVO_FIELDS(GAME_DRAG_RELAY_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(IsDragging);
    b.Interface(ZorvoEngine::UI::IDragStartReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragEndReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(DragMoveParent, "Assembly-CSharp.dll", "", "DragMoveParent")
{
    ZORVO_FIELDS(GAME_DRAG_MOVE_PARENT_FIELDS)
    ZORVO_METHOD(Start);
    b.Interface(ZorvoEngine::UI::IDragStartReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(InputLabelOffset, "Assembly-CSharp.dll", "", "InputLabelOffset")
{
    ZORVO_FIELDS(GAME_INPUT_LABEL_OFFSET_FIELDS)
    ZORVO_METHOD(Update);
}

ZORVO_DEFINE_CLASS_IN(ReferenceHolder, "Assembly-CSharp.dll", "", "ReferenceHolder")
{
    ZORVO_FIELDS(GAME_REFERENCE_HOLDER_FIELDS)
    ZORVO_METHOD(SetTarget);
}

// The drag relay.

void DragRelay::Ctor()
{
    onDragStarted = System::New<DragEvent>();
    onDragged = System::New<DragEvent>();
    onDragEnded = System::New<DragEvent>();
    dragEnabled = true;
}

void DragRelay::OnDragStarted(const PointerRecordRef& e)
{
    if (!dragEnabled)
        return;
    dragging = true;
    onDragStarted->Invoke(e);
    Ref<ZorvoEngine::Transform> t = get_transform();
    t->SetSiblingIndex(2147483647);
    t->set_localPosition(Vector3{e->position.x, e->position.y, 0});
}

void DragRelay::OnDragged(const PointerRecordRef& e)
{
    if (!dragEnabled)
        return;
    onDragged->Invoke(e);
    get_transform()->set_localPosition(Vector3{e->position.x, e->position.y, 0});
}

void DragRelay::OnDragEnded(const PointerRecordRef& e)
{
    if (!dragEnabled)
        return;
    dragging = false;
    onDragEnded->Invoke(e);
}

// The drag handle.

void DragMoveParent::Start()
{
    panel = System::As<RectTransform>(get_transform()->get_parent());
    if (!panel.Get())
        return;
    area = System::As<RectTransform>(panel->get_parent());
}

void DragMoveParent::OnDragStarted(const PointerRecordRef& e)
{
    if (IsDead(panel.Get()) || IsDead(area.Get()))
        return;
    startPosition = panel->get_localPosition();
    ZorvoEngine::RectTransformUtility::ScreenPointToLocalPoint(area.Get(), e->position, e->get_pressCamera().Get(),
                                                               pressLocalPoint);
}

void DragMoveParent::OnDragged(const PointerRecordRef& e)
{
    if (IsDead(panel.Get()) || IsDead(area.Get()))
        return;
    Vector2 point;
    if (ZorvoEngine::RectTransformUtility::ScreenPointToLocalPoint(area.Get(), e->position, e->get_pressCamera().Get(), point))
    {
        const Vector2 d = point - pressLocalPoint;
        panel->set_localPosition(startPosition + Vector3{d.x, d.y, 0});
    }
    Clamp();
}

void DragMoveParent::Clamp()
{
    const Vector3 p = panel->get_localPosition();
    const ZorvoEngine::Rect a = area->get_rect(), r = panel->get_rect();
    const Vector2 lo = a.get_min() - r.get_min(), hi = a.get_max() - r.get_max();
    // Below the low bound gives the low bound, else above the high bound the high one.
    auto clamp = [](float v, float low, float high) { return v < low ? low : (v > high ? high : v); };
    panel->set_localPosition(Vector3{clamp(p.x, lo.x, hi.x), clamp(p.y, lo.y, hi.y), p.z});
}

// The label offset.

void InputLabelOffset::Update()
{
    if (finished)
        return;
    Ref<ZorvoEngine::UI::InputField> field = get_gameObject()->GetComponent<ZorvoEngine::UI::InputField>();
    if (!primed)
    {
        if (!IsDead(field.Get()))
        {
            field->set_text(System::String::New(kSampleText));
            field->set_text(System::String::Empty());
        }
        primed = true;
        return;
    }
    Ref<System::String> name = System::String::Concat(get_gameObject()->get_name(), System::String::New(kLabelSuffix));
    Ref<ZorvoEngine::Transform> label = get_transform()->Find(name);
    if (!IsDead(label.Get()) && !IsDead(field.Get()) && !IsDead(field->get_textComponent().Get()))
    {
        const Vector3 p = label->get_localPosition();
        const float dy = offsetPerPoint * static_cast<float>(field->get_textComponent()->get_fontSize() - baseFontSize);
        label->set_localPosition(Vector3{p.x, p.y + dy, p.z});
    }
    moved = true;
    finished = true;
}
} // namespace Game

#include "Game/UI/Widgets/PointerDrag.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(MouseDragMover, "Assembly-CSharp.dll", "", "MouseDragMover")
{
    ZORVO_FIELDS(GAME_MOUSE_DRAG_MOVER_FIELDS)
    b.Interface(ZorvoEngine::UI::IPointerDownReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
}

ZORVO_DEFINE_CLASS_IN(MouseDragRotator, "Assembly-CSharp.dll", "", "MouseDragRotator")
{
    ZORVO_FIELDS(GAME_MOUSE_DRAG_ROTATOR_FIELDS)
    b.Interface(ZorvoEngine::UI::IPointerDownReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
}

namespace
{
Vector3 PointerOf(const PointerArg& e) { return Vector3{e->position.x, e->position.y, 0.0f}; }
} // namespace

void MouseDragMover::OnPointerPressed(const PointerArg& e)
{
    offset = PointerOf(e) - get_transform()->get_position();
}

void MouseDragMover::OnDragged(const PointerArg& e)
{
    get_transform()->set_position(PointerOf(e) - offset);
}

void MouseDragRotator::OnPointerPressed(const PointerArg& e)
{
    target = ZorvoEngine::GameObject::Find(System::String::New(kTargetName));
    pressPosition = PointerOf(e);
    if (!IsDead(target.Get()))
        startAngles = target->get_transform()->get_eulerAngles();
}

void MouseDragRotator::OnDragged(const PointerArg& e)
{
    // No object of the name: nothing to turn.
    if (IsDead(target.Get()))
        return;
    const Vector3 d = PointerOf(e) - pressPosition;
    target->get_transform()->set_eulerAngles(startAngles - Vector3{d.y, d.x, d.z});
}
} // namespace Game

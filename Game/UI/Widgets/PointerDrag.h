#pragma once
// Two pointer components for scenes: one moves its object with the pointer, the other turns a
// named object as the pointer drags (vertical movement about x, horizontal about y).

#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventReceivers.h"

namespace Game
{
using PointerArg = System::Ref<ZorvoEngine::UI::PointerEventRecord>;

#define GAME_MOUSE_DRAG_MOVER_FIELDS(F) F(ZorvoEngine::Vector3, offset, Private)

class MouseDragMover final : public ZorvoEngine::MonoBehaviour,
                             public ZorvoEngine::UI::IPointerDownReceiver,
                             public ZorvoEngine::UI::IDragReceiver
{
    ZORVO_CLASS(MouseDragMover, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_MOUSE_DRAG_MOVER_FIELDS)

public:
    // Press: offset = pointer - object position; drag: the object goes to pointer - offset.
    void OnPointerPressed(const PointerArg& e) override;
    void OnDragged(const PointerArg& e) override;
};

#define GAME_MOUSE_DRAG_ROTATOR_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::GameObject>, target, Private)                                     \
    F(ZorvoEngine::Vector3, startAngles, Private)                                                \
    F(ZorvoEngine::Vector3, pressPosition, Private)

class MouseDragRotator final : public ZorvoEngine::MonoBehaviour,
                               public ZorvoEngine::UI::IPointerDownReceiver,
                               public ZorvoEngine::UI::IDragReceiver
{
    ZORVO_CLASS(MouseDragRotator, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_MOUSE_DRAG_ROTATOR_FIELDS)

public:
    // The object the rotator turns, found by this name when a press starts.
    static constexpr const char16_t* kTargetName = u"RotateTarget";
    void OnPointerPressed(const PointerArg& e) override;
    // Angles = the press's angles - (dy, dx, dz) of the pointer since the press.
    void OnDragged(const PointerArg& e) override;
};
} // namespace Game

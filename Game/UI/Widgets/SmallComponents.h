#pragma once
// Small components windows put on their prefab objects: a relay that makes its object follow a
// drag and reports it, a handle that drags its parent panel inside the panel's own parent, an
// offset fixer for the label beside an input field, and a holder of one reference.

#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Events/ZorvoEventGeneric.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventReceivers.h"

namespace Game
{
using PointerRecordRef = System::Ref<ZorvoEngine::UI::PointerEventRecord>;
using DragEventBase = ZorvoEngine::TypedZorvoEvent<PointerRecordRef>;

class DragEvent final : public DragEventBase
{
    ZORVO_CLASS(DragEvent, DragEventBase)
};

#define GAME_DRAG_RELAY_FIELDS(F)                                                                \
    F(System::Ref<DragEvent>, onDragStarted, Public)                                             \
    F(System::Ref<DragEvent>, onDragged, Public)                                                 \
    F(System::Ref<DragEvent>, onDragEnded, Public)                                               \
    F(System::Boolean, dragEnabled, Public)                                                      \
    F(System::Boolean, dragging, Private)

class DragRelay : public ZorvoEngine::MonoBehaviour,
                  public ZorvoEngine::UI::IDragStartReceiver,
                  public ZorvoEngine::UI::IDragReceiver,
                  public ZorvoEngine::UI::IDragEndReceiver
{
    ZORVO_CLASS(DragRelay, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_DRAG_RELAY_FIELDS)

public:
    // The events exist and the drag is enabled from the start.
    void Ctor();
    bool IsDragging() const { return dragging; }
    void OnDragStarted(const PointerRecordRef& e) override;
    void OnDragged(const PointerRecordRef& e) override;
    void OnDragEnded(const PointerRecordRef& e) override;
};

#define GAME_DRAG_MOVE_PARENT_FIELDS(F)                                                          \
    F(ZorvoEngine::Vector2, pressLocalPoint, Private)                                            \
    F(ZorvoEngine::Vector3, startPosition, Private)                                              \
    F(System::Ref<ZorvoEngine::RectTransform>, panel, Private)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, area, Private)

class DragMoveParent final : public ZorvoEngine::MonoBehaviour,
                             public ZorvoEngine::UI::IDragStartReceiver,
                             public ZorvoEngine::UI::IDragReceiver
{
    ZORVO_CLASS(DragMoveParent, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_DRAG_MOVE_PARENT_FIELDS)

public:
    void Start();
    void OnDragStarted(const PointerRecordRef& e) override;
    void OnDragged(const PointerRecordRef& e) override;
    // Keeps the panel's rectangle inside the area's.
    void Clamp();
};

#define GAME_INPUT_LABEL_OFFSET_FIELDS(F)                                                        \
    F(System::Boolean, finished, Private)                                                        \
    F(System::Boolean, primed, Private)                                                          \
    F(System::Boolean, moved, Private)                                                           \
    F(int32_t, baseFontSize, Public)                                                             \
    F(float, offsetPerPoint, Public)

class InputLabelOffset final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(InputLabelOffset, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_INPUT_LABEL_OFFSET_FIELDS)

public:
    static constexpr const char16_t* kSampleText = u"Ag";
    static constexpr const char16_t* kLabelSuffix = u"Label";
    // First frame: the field's text is refreshed once; second frame: the label child (the
    // object's name + "Label") moves by offsetPerPoint per font point above baseFontSize.
    void Update();
    bool IsFinished() const { return finished; }
};

#define GAME_REFERENCE_HOLDER_FIELDS(F) F(System::Ref<System::Object>, target, Public)

class ReferenceHolder final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ReferenceHolder, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_REFERENCE_HOLDER_FIELDS)

public:
    void SetTarget(const System::Ref<System::Object>& value) { target = value; }
};
} // namespace Game

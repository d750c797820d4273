#pragma once
// Components prefabs put on UI objects, each acting only on its own object: two mesh effects
// that recolour a graphic's vertices, three button variants that raise extra events around
// press, release and click, and a relay that tells single from double clicks.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <functional>

namespace Game
{
#define GAME_VERTEX_COLOR_TINT_FIELDS(F)                                                         \
    F(int32_t, mode, Public)                                                                     \
    F(ZorvoEngine::Color, tint, Public)                                                          \
    F(System::Ref<ZorvoEngine::UI::Graphic>, cachedGraphic, Private)

// Combines every vertex colour with the tint: 0 multiply, 1 add, 2 subtract, 3 replace; any other
// mode leaves the colours. The vertex keeps its own alpha.
class VertexColorTint final : public ZorvoEngine::UI::BaseMeshEffect
{
    ZORVO_CLASS(VertexColorTint, ZorvoEngine::UI::BaseMeshEffect)
    ZORVO_DECLARE_FIELDS(GAME_VERTEX_COLOR_TINT_FIELDS)

public:
    void Ctor();
    void ModifyMesh(ZorvoEngine::UI::VertexHelper& vertices) override;
    using ZorvoEngine::UI::BaseMeshEffect::ModifyMesh;
    // Makes the graphic on this object rebuild, so that a changed mode or tint shows.
    void Refresh();
};

#define GAME_FOUR_COLOR_GRADIENT_FIELDS(F)                                                       \
    F(int32_t, mode, Public)                                                                     \
    F(ZorvoEngine::Color, topColor, Public)                                                      \
    F(ZorvoEngine::Color, bottomColor, Public)                                                   \
    F(ZorvoEngine::Color, leftColor, Public)                                                     \
    F(ZorvoEngine::Color, rightColor, Public)                                                    \
    F(System::Ref<ZorvoEngine::UI::Graphic>, cachedGraphic, Private)

// Multiplies every vertex colour by a gradient over the mesh's bounds (which always hold the
// pivot): 0 bottom to top, 1 left to right, 2 both.
class FourColorGradient final : public ZorvoEngine::UI::BaseMeshEffect
{
    ZORVO_CLASS(FourColorGradient, ZorvoEngine::UI::BaseMeshEffect)
    ZORVO_DECLARE_FIELDS(GAME_FOUR_COLOR_GRADIENT_FIELDS)

public:
    void Ctor();
    void ModifyMesh(ZorvoEngine::UI::VertexHelper& vertices) override;
    using ZorvoEngine::UI::BaseMeshEffect::ModifyMesh;
    void Refresh();
};

using PlainEvent = ZorvoEngine::ZorvoEvent;
using PointerRecordArg = System::Ref<ZorvoEngine::UI::PointerEventRecord>;

#define GAME_CLICK_COUNT_RELAY_FIELDS(F)                                                         \
    F(System::Ref<PlainEvent>, onDoubleClick, Public)                                            \
    F(System::Ref<PlainEvent>, onSingleClick, Public)

// A click counted 2 is a double click; every other count is a single one.
class ClickCountRelay final : public GameBehaviour, public ZorvoEngine::UI::IPointerClickReceiver
{
    ZORVO_CLASS(ClickCountRelay, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_CLICK_COUNT_RELAY_FIELDS)

public:
    void Ctor();
    void OnPointerClicked(const PointerRecordArg& record) override;
};

#define GAME_EVENT_BUTTON_FIELDS(F)                                                              \
    F(System::Ref<PlainEvent>, onHold, Public)                                                   \
    F(System::Ref<PlainEvent>, onHoldRelease, Public)                                            \
    F(System::Ref<PlainEvent>, onClicked, Public)                                                \
    F(System::Ref<PlainEvent>, onPressed, Public)

// A button that also reports every press and click, whether or not it can be interacted with.
// Its hold events are there for prefabs that share the long-press button's layout; it never
// raises them.
class EventButton final : public ZorvoEngine::UI::Button
{
    ZORVO_CLASS(EventButton, ZorvoEngine::UI::Button)
    ZORVO_DECLARE_FIELDS(GAME_EVENT_BUTTON_FIELDS)

public:
    void Ctor();
    void OnPointerPressed(const PointerRecordArg& record) override;
    void OnPointerReleased(const PointerRecordArg& record) override;
    void OnPointerClicked(const PointerRecordArg& record) override;
    void OnPointerExited(const PointerRecordArg& record) override;
};

#define GAME_LONG_PRESS_BUTTON_FIELDS(F)                                                         \
    F(System::Ref<PlainEvent>, onHold, Public)                                                   \
    F(System::Ref<PlainEvent>, onHoldRelease, Public)                                            \
    F(System::Ref<PlainEvent>, onClicked, Public)                                                \
    F(System::Ref<PlainEvent>, onPressed, Public)                                                \
    F(System::Boolean, holdDone, Private)                                                        \
    F(System::Boolean, holding, Private)                                                         \
    F(System::Boolean, pressed, Private)                                                         \
    F(System::Boolean, holdFired, Private)                                                       \
    F(System::DateTime, pressTime, Private)

// A button that tells a short tap (onClicked) from a press held 0.4 s (onHold while held, then
// onHoldRelease at release). The hold is timed on the local wall clock, not the frame clock.
class LongPressButton final : public ZorvoEngine::UI::Button
{
    ZORVO_CLASS(LongPressButton, ZorvoEngine::UI::Button)
    ZORVO_DECLARE_FIELDS(GAME_LONG_PRESS_BUTTON_FIELDS)

public:
    static constexpr double kHoldSeconds = 0.4;
    // The wall clock (the platform's local time unless a test replaces it).
    static inline std::function<System::DateTime()> Clock;

    void Ctor();
    void OnPointerPressed(const PointerRecordArg& record) override;
    void OnPointerReleased(const PointerRecordArg& record) override;
    void OnPointerClicked(const PointerRecordArg& record) override;
    void OnPointerExited(const PointerRecordArg& record) override;
    void Update();
};

#define GAME_PRESS_RELEASE_BUTTON_FIELDS(F)                                                      \
    F(System::Ref<PlainEvent>, onReleased, Public)                                               \
    F(System::Ref<PlainEvent>, onPressed, Public)

class PressReleaseButton final : public ZorvoEngine::UI::Button
{
    ZORVO_CLASS(PressReleaseButton, ZorvoEngine::UI::Button)
    ZORVO_DECLARE_FIELDS(GAME_PRESS_RELEASE_BUTTON_FIELDS)

public:
    void Ctor();
    void OnPointerPressed(const PointerRecordArg& record) override;
    void OnPointerReleased(const PointerRecordArg& record) override;
};
} // namespace Game

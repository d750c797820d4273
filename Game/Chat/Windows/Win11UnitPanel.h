#pragma once
// The widgets of the picked unit's panel on the battle window (window 11): the panel's root (shown
// while a unit is picked), the caption with the bar's percentage, the hint shown while no icon slot
// is, the unit's icon, a tinted part, the bar, five state marks and six icon slots. The references
// come with the window's prefab; only the battle window's code reads them.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Runtime.h"

#include <cstdint>

namespace Game
{
// A state mark: its two graphics and the shadow of its line take the three colours of a look.
#define GAME_WIN11_STATE_MARK_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Graphic>, firstGraphic, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Graphic>, secondGraphic, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Shadow>, markShadow, Public)
GAME_DECLARE_VALUE_STRUCT(Win11StateMark, GAME_WIN11_STATE_MARK_FIELDS);

// An icon slot: its object, icon and number label, and the icon number last applied (0: none).
#define GAME_WIN11_ICON_SLOT_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, slotObject, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, slotIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, slotNumberLabel, Public)                               \
    F(uint16_t, slotIconNumber, Public)
GAME_DECLARE_VALUE_STRUCT(Win11IconSlot, GAME_WIN11_ICON_SLOT_FIELDS);

#define GAME_WIN11_UNIT_PANEL_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, panelRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, captionLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, emptyHint, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, unitIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, tintGraphic, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, ratioBar, Public)                                     \
    F(System::Ref<System::Array<Win11StateMark>>, stateMarks, Public)                            \
    F(System::Ref<System::Array<Win11IconSlot>>, iconSlots, Public)
struct Win11UnitPanel
{
    ZORVO_VALUE_TYPE(Win11UnitPanel)
    ZORVO_DECLARE_FIELDS(GAME_WIN11_UNIT_PANEL_FIELDS)

    static constexpr int32_t kStateMarks = 5;
    static constexpr int32_t kIconSlots = 6;
    // Six null references, five marks and six slots with null references and icon number 0.
    static Win11UnitPanel Create();
};
} // namespace Game

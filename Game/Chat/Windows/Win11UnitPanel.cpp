#include "Game/Chat/Windows/Win11UnitPanel.h"

#include "Game/Foundation/SerializableStruct.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace Game
{
// Serialized with the battle window, so that the prefab's widgets fill them when it loads.
GAME_DEFINE_SERIALIZABLE_STRUCT(Win11StateMark, "Win11StateMark", GAME_WIN11_STATE_MARK_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win11IconSlot, "Win11IconSlot", GAME_WIN11_ICON_SLOT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(Win11UnitPanel, "Win11UnitPanel", GAME_WIN11_UNIT_PANEL_FIELDS)

Win11UnitPanel Win11UnitPanel::Create()
{
    Win11UnitPanel panel{};
    panel.stateMarks = System::Array<Win11StateMark>::New(kStateMarks);
    panel.iconSlots = System::Array<Win11IconSlot>::New(kIconSlots);
    return panel;
}
} // namespace Game

#include "Game/Chat/Windows/Win11UnitPanel.h"

#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace Game
{
// Serialized with the battle window, so that the prefab's widgets fill them when it loads.
ZORVO_DEFINE_VALUE_TYPE_IN(Win11StateMark, "Assembly-CSharp.dll", "", "Win11StateMark")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(GAME_WIN11_STATE_MARK_FIELDS)
}

ZORVO_DEFINE_VALUE_TYPE_IN(Win11IconSlot, "Assembly-CSharp.dll", "", "Win11IconSlot")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(GAME_WIN11_ICON_SLOT_FIELDS)
}

ZORVO_DEFINE_VALUE_TYPE_IN(Win11UnitPanel, "Assembly-CSharp.dll", "", "Win11UnitPanel")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(GAME_WIN11_UNIT_PANEL_FIELDS)
}

Win11UnitPanel Win11UnitPanel::Create()
{
    Win11UnitPanel panel{};
    panel.stateMarks = System::Array<Win11StateMark>::New(kStateMarks);
    panel.iconSlots = System::Array<Win11IconSlot>::New(kIconSlots);
    return panel;
}
} // namespace Game

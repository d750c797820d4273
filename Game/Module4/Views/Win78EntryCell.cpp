#include "Game/Module4/Views/Win78EntryCell.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/TextArgs.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using namespace ViewWidgets;

// Serialized with its cell, so that a cloned row holds its own widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(Win78EntrySlot, "Win78EntrySlot", GAME_WIN78_ENTRY_SLOT_FIELDS)
GAME_DEFINE_CLASS(Win78EntryCell)
{
    ZORVO_FIELDS(GAME_WIN78_ENTRY_CELL_FIELDS)
}

void Win78EntryCell::Fill(int32_t row)
{
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    for (int32_t i = 0; slots.Get() && i < slots->GetLength() && i < kPerRow; ++i)
    {
        const Win78EntrySlot& slot = (*slots)[i];
        currentIndex = static_cast<uint16_t>(kPerRow * row + i);
        const bool found = ctrl->TryGetEntry(currentIndex, current);
        if (!found)
        {
            current = Win77Entry{};
            SetActive(slot.root, false);
        }
        else
        {
            SetActive(slot.root, true);
            SetText(slot.title, current.title);
            SetText(slot.second, current.third);
            SetText(slot.status, current.status);
            if (!IsDead(slot.icon.Get()))
                slot.icon->set_sprite(System::As<ZorvoEngine::Sprite>(NamedSprite((kIconPattern + std::to_string(current.icon)).c_str())));
            SetActive(slot.marked, current.marked);
            SetActive(slot.used, ctrl->IsRowUsed(static_cast<uint8_t>(current.id)));
            for (int32_t k = 0; slot.flagIcons.Get() && k < slot.flagIcons->GetLength(); ++k)
                SetActive((*slot.flagIcons)[k], k < 32 && (current.flags & (1u << k)) != 0);
        }
        const Win77Entry entry = current;
        Listen(slot.button, [entry] { OnEntryClick(entry); });
    }
}

void Win78EntryCell::OnEntryClick(const Win77Entry& entry)
{
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    const uint8_t id = static_cast<uint8_t>(entry.id);
    if (ctrl->IsRowUsed(id) && !ctrl->HasRowDate(id))
        TextArgs::NoticeText(kUsedUpText);
    else
        Win92Ctrl::Instance()->ShowForId(entry.id);
}
} // namespace Game

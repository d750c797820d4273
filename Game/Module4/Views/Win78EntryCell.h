#pragma once
// The row cell of window 78's privilege list: two entries of the step feature's controller a row,
// each with its title, texts, icon, marks and the used mark; a click opens the entry's detail, or
// says the privilege is used up when it is used and has no date.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
#define GAME_WIN78_ENTRY_SLOT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, title, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, second, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, status, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, marked, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, used, Public)                                        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, flagIcons, Public)

// One entry's widgets.
GAME_DECLARE_VALUE_STRUCT(Win78EntrySlot, GAME_WIN78_ENTRY_SLOT_FIELDS);

#define GAME_WIN78_ENTRY_CELL_FIELDS(F) F(System::Ref<System::Array<Win78EntrySlot>>, slots, Public)

class Win78EntryCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win78EntryCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN78_ENTRY_CELL_FIELDS)

public:
    static constexpr int32_t kPerRow = 2;
    static constexpr int32_t kUsedUpText = 20208;
    // The privilege icons' sprite names: the pattern and the entry's icon number.
    static constexpr const char* kIconPattern = "privilege_icon_";

    void SetIndex(int32_t row) override { Fill(row); }
    // Entries 2r and 2r + 1 into the two slots.
    void Fill(int32_t row);
    // The detail of the entry, or the used-up message for a used privilege without a date.
    static void OnEntryClick(const Win77Entry& entry);

    uint16_t currentIndex = 0;
    Win77Entry current;
};
} // namespace Game

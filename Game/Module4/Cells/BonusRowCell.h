#pragma once
// A row of a collection's bonus list: the number of marked entries it needs, a marker shown while
// the collection has fewer, and the stat bonuses it grants, one a line.

#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
#define GAME_BONUS_ROW_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, notReachedMarker, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, thresholdText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)

class BonusRowCell final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(BonusRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_BONUS_ROW_CELL_FIELDS)

public:
    static constexpr const char16_t* kSeparator = u" +";
    static constexpr const char16_t* kLineEnd = u"\n";

    // The bonus row of the id (the count bonus table); a row id without a row leaves the cell.
    void Fill(int32_t id);
};
} // namespace Game

#pragma once
// A row of window 130's battle log: the two participants' names, the two result badges in the
// order of the result, the change of the player's own side and the replay button.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
// The record a filled row shows; its replay asks the server for the battle.
class Win130LogCellData final : public System::Object
{
    ZORVO_CLASS(Win130LogCellData, System::Object)

public:
    void OnReplay();
    Win130BattleRecord record{};
};

#define GAME_WIN130_LOG_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText1, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText2, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, changeText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, replayButton, Public)                                \
    F(System::Ref<ZorvoEngine::RectTransform>, badge1, Public)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, badge2, Public)

class Win130LogCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win130LogCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN130_LOG_CELL_FIELDS)

public:
    static ZorvoEngine::Vector2 BadgePosition1() { return ZorvoEngine::Vector2::Make(-188, 4); }
    static ZorvoEngine::Vector2 BadgePosition2() { return ZorvoEngine::Vector2::Make(-72, 4); }
    static constexpr int32_t kChangeText = 21508;
    // Put before a change that is not negative.
    static constexpr const char16_t* kGainPrefix = u"+";

    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
    System::Ref<ZorvoEngine::GameObject> GetRoot() { return get_gameObject(); }
    const System::Ref<Win130LogCellData>& GetData() const { return data; }

private:
    System::Ref<Win130LogCellData> data;
};
} // namespace Game

// The collection's bonus row: the threshold, the not-reached marker against the marked count, and
// the bonus lines of the row's non-empty entries in order.

#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Cells/BonusRowCell.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using System::Array;
namespace UI = ZorvoEngine::UI;

CountBonusRow Bonus(uint16_t required, std::initializer_list<std::pair<uint8_t, uint16_t>> entries)
{
    CountBonusRow row = NewRecord<CountBonusRow>();
    row.required = required;
    int32_t i = 0;
    for (const auto& [stat, value] : entries)
    {
        (*row.bonuses)[i].attr = stat;
        (*row.bonuses)[i++].value = value;
    }
    return row;
}

class BonusRowCellTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win127Ctrl::ResetForTests();
        UseText(GameUtil::GetStatTextId(1), "Attack");
        UseText(GameUtil::GetStatTextId(2), "Guard");
        // One owned entry whose value reaches its first stage: 5 marked.
        Ref<Array<Win127Row>> entries = Array<Win127Row>::New(1);
        (*entries)[0] = NewRecord<Win127Row>();
        (*entries)[0].id = 1;
        (*entries)[0].flagId = 501;
        (*(*entries)[0].stages)[0].points = 1;
        (*(*entries)[0].stages)[0].count = 5;
        ConfigTables::BuildWin127Table(entries);
        Win127Ctrl::SetEntryValue(1, 1);
        PlayerData::Instance()->SetFlag(501);
        // Rows 0-2 by position: 5 marked needed (an empty entry between two bonuses), 6, and none.
        Ref<Array<CountBonusRow>> rows = Array<CountBonusRow>::New(3);
        (*rows)[0] = Bonus(5, {{2, 30}, {0, 99}, {1, 12}});
        (*rows)[1] = Bonus(6, {{1, 4}});
        (*rows)[2] = Bonus(0, {{1, 7}});
        ConfigTables::BuildWin89Table(rows);
        canvas = UITest::MakeCanvas("BonusCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Row", canvas, ZorvoEngine::Rect::Make(0, 0, 300, 40));
        cell = root->AddComponent<BonusRowCell>();
        cell->notReachedMarker = UITest::MakeUIObject("Marker", root, ZorvoEngine::Rect::Make(0, 0, 20, 20));
        cell->thresholdText = UITest::MakeUIObject("Threshold", root, ZorvoEngine::Rect::Make(0, 0, 20, 20))->AddComponent<UI::Text>();
        cell->bonusText = UITest::MakeUIObject("Bonus", root, ZorvoEngine::Rect::Make(0, 0, 20, 20))->AddComponent<UI::Text>();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win127Ctrl::ResetForTests();
        ReplyExchangeTest::TearDown();
    }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text() ? text->get_text()->ToUtf8() : ""; }

    Ref<GameObject> canvas;
    Ref<BonusRowCell> cell;
};

TEST_F(BonusRowCellTest, TheRowShowsItsThresholdItsBonusesInOrderAndTheMarkerBelowIt)
{
    ASSERT_EQ(Win127Ctrl::CountMarkedEntries(), 5);
    cell->Fill(0);
    EXPECT_EQ(Said(cell->thresholdText), "5");
    EXPECT_FALSE(cell->notReachedMarker->get_activeSelf()) << "a marked count equal to the threshold";
    EXPECT_EQ(Said(cell->bonusText), "Guard +" + GameUtil::FormatStatValue(2, 30, false, 1)->ToUtf8() + "\nAttack +" +
                                         GameUtil::FormatStatValue(1, 12, false, 1)->ToUtf8() + "\n");

    cell->Fill(1);
    EXPECT_EQ(Said(cell->thresholdText), "6");
    EXPECT_TRUE(cell->notReachedMarker->get_activeSelf());
    EXPECT_EQ(Said(cell->bonusText), "Attack +" + GameUtil::FormatStatValue(1, 4, false, 1)->ToUtf8() + "\n");

    // A row of threshold 0 and an id without a row leave the cell as it was.
    for (int32_t id : {2, 9})
    {
        cell->Fill(id);
        EXPECT_EQ(Said(cell->thresholdText), "6") << id;
        EXPECT_TRUE(cell->notReachedMarker->get_activeSelf()) << id;
    }
}
} // namespace
} // namespace Game

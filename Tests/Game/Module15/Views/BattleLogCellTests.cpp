// The battle log cell of window 130 on a fixture row: names, the badges' order by the result, the
// own side's change, the replay of a battle with an id and the hidden row past the records.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win130LogCell.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;

constexpr uint32_t kSelf = 900;

Win130BattleRecord Battle(uint32_t id, uint8_t result, uint32_t player0, int32_t change0, uint32_t player1, int32_t change1)
{
    Win130BattleRecord r;
    r.battleId = id;
    r.result = result;
    r.sides[0] = {player0, change0, String::New("P" + std::to_string(player0))};
    r.sides[1] = {player1, change1, String::New("P" + std::to_string(player1))};
    return r;
}

class BattleLogCellTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win130Ctrl::Release();
        PlayerData::Instance()->Profile.PlayerId = kSelf;
        UseText(21508, "change {0}");
        canvas = UITest::MakeCanvas("LogCanvas");
        Ref<GameObject> row = UITest::MakeUIObject("LogRow", canvas, ZorvoEngine::Rect::Make(0, 0, 400, 40));
        cell = row->AddComponent<Win130LogCell>();
        auto part = [&row](const char* name) { return UITest::MakeUIObject(name, row, ZorvoEngine::Rect::Make(0, 0, 40, 20)); };
        cell->nameText1 = part("Name1")->AddComponent<Text>();
        cell->nameText2 = part("Name2")->AddComponent<Text>();
        cell->changeText = part("Change")->AddComponent<Text>();
        cell->replayButton = part("Replay")->AddComponent<ZorvoEngine::UI::Button>();
        cell->badge1 = UITest::RectOf(part("Badge1"));
        cell->badge2 = UITest::RectOf(part("Badge2"));
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win130Ctrl::Release();
        FeatureTest::TearDown();
    }
    Ref<GameObject> canvas;
    Ref<Win130LogCell> cell;
};
} // namespace

TEST_F(BattleLogCellTest, RowsShowTheResultAndTheOwnSidesChange)
{
    Win130Ctrl* log = Win130Ctrl::Instance();
    log->AddBattleRecord(Battle(77, 1, kSelf, 12, 5, -12));
    log->AddBattleRecord(Battle(0, 2, 6, 20, kSelf, -15));
    log->AddBattleRecord(Battle(78, 2, 6, -3, kSelf, 15));
    struct Row
    {
        int32_t index;
        const char* name2;
        float badge1X;
        const char* change;
    };
    for (const Row& r : {Row{0, "P5", -188, "change +12"}, Row{1, "P900", -72, "change -15"}, Row{2, "P900", -72, "change +15"}})
    {
        cell->Fill(r.index);
        EXPECT_EQ(cell->nameText2->get_text()->ToUtf8(), r.name2) << r.index;
        EXPECT_FLOAT_EQ(cell->badge1->get_anchoredPosition().x, r.badge1X) << r.index;
        EXPECT_FLOAT_EQ(cell->badge2->get_anchoredPosition().x, r.badge1X == -188 ? -72 : -188) << r.index;
        EXPECT_EQ(cell->changeText->get_text()->ToUtf8(), r.change) << r.index;
    }
    // The replay asks for the battle by its id; a battle without one is not replayed.
    cell->Fill(1);
    TakeSentPairs();
    cell->replayButton->get_clickEvent()->Invoke();
    EXPECT_EQ(CountSent(5, 52), 0);
    cell->Fill(0);
    cell->replayButton->get_clickEvent()->Invoke();
    EXPECT_EQ(Sent(5, 52), (Bytes{77, 0, 0, 0}));
    // A row at the record count hides.
    cell->Fill(3);
    EXPECT_FALSE(cell->get_gameObject()->get_activeSelf());
}
} // namespace Game

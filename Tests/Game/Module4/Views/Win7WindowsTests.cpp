// Windows 7 and 115 over the timed-effect slots: a row per shown effect with its texts, icon, time
// left and a claim button only on claimable effects; the claim of an effect held in two slots; the
// countdown's end text and the one list request it makes; window 115's marker and its update.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Views/Win7Windows.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Game/Module4/Views/SmallWidgetTest.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using System::Array;
namespace UI = ZorvoEngine::UI;

constexpr double kDay = 46000.0;
constexpr double kHour = 1.0 / 24.0;

class Win7WindowsTest : public SmallWidgetTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win7Ctrl::Release();
        SetSpriteSource(&sprites);
        ConfigTables::SetServerTime(kDay);
        UseTexts({68725, 210067, 801, 802, 803, 804});
        Ref<Array<TimedEntryRow>> rows = Array<TimedEntryRow>::New(2);
        (*rows)[0] = NewRecord<TimedEntryRow>();
        (*rows)[0].id = 11;
        (*rows)[0].nameTextId = 801;
        (*rows)[0].descriptionTextId = 802;
        (*rows)[0].iconNumber = 4;
        (*rows)[1] = NewRecord<TimedEntryRow>();
        (*rows)[1].id = 12;
        (*rows)[1].nameTextId = 803;
        (*rows)[1].descriptionTextId = 804;
        ConfigTables::BuildTimedEntryTable(rows);
        canvas = UITest::MakeCanvas("EffectCanvas");
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ConfigTables::BuildTimedEntryTable(nullptr);
        SetSpriteSource(nullptr);
        Win7Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }

    // Slot s holds effect id with the state word and an end that many hours from now (and half a
    // second, for the server clock runs on).
    static void Hold(uint8_t s, uint16_t id, uint32_t state, double hours)
    {
        Win7Slot& slot = Win7Ctrl::Instance()->slots[s];
        slot.Row.id = id;
        slot.Row.value2 = state;
        slot.Expiry = kDay + hours * kHour + 0.5 / 86400.0;
    }

    Ref<Win7View> OpenWindow7()
    {
        Ref<GameObject> root = Object("Wn007", canvas);
        Ref<Win7View> w = root->AddComponent<Win7View>();
        w->hintText = Text("Hint", root);
        w->content = Object("Content", root);
        w->list = ViewTest::MakeList(root, 200, 40, [this](const Ref<GameObject>& line) {
            Ref<Win7RowCell> cell = line->AddComponent<Win7RowCell>();
            Win7RowParts& p = cell->parts;
            p.root = Object("Row", line);
            p.nameText = Text("Name", p.root);
            p.descriptionText = Text("Description", p.root);
            p.timeText = Text("Time", p.root);
            p.claimButton = Object("Claim", p.root)->AddComponent<UI::Button>();
            p.iconImage = Object("Icon", p.root)->AddComponent<UI::Image>();
        });
        w->Setup();
        root->SetActive(true);
        LoadWindow(7);
        ui.windows[7] = Ref<System::Object>(w.Get());
        w->OnInit();
        return w;
    }

    GameUiTest::MadeSprites sprites{4, true};
    Ref<GameObject> canvas;
};

TEST_F(Win7WindowsTest, RowsShowTheEffectsTextsIconAndTimeAndClaimOnlyClaimableOnes)
{
    Hold(0, 11, 0x2, 1.5);
    Hold(3, 12, 0x5, 2.0);
    Ref<Win7View> w = OpenWindow7();
    EXPECT_EQ(Said(w->hintText), "T68725");
    Win7Ctrl::Instance()->RefreshViews();

    Ref<Win7RowCell> first = ViewTest::CellShowing<Win7RowCell>(w->list, 0);
    Ref<Win7RowCell> second = ViewTest::CellShowing<Win7RowCell>(w->list, 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->parts.root->get_activeSelf());
    EXPECT_EQ(Said(first->parts.nameText), "T801");
    EXPECT_EQ(Said(first->parts.descriptionText), "T802");
    EXPECT_EQ(Said(first->parts.timeText), "01:30:00");
    ASSERT_TRUE(first->parts.iconImage->get_overrideSprite());
    EXPECT_EQ(first->parts.iconImage->get_overrideSprite()->get_name()->ToUtf8(), "icon_effect_4");
    EXPECT_TRUE(first->parts.claimButton->get_gameObject()->get_activeSelf());
    // State bit 2 clear (bits 1 and 3 set): no claim.
    EXPECT_FALSE(second->parts.claimButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(second->parts.timeText), "02:00:00");
    EXPECT_TRUE(w->IsInvoking(System::String::New(Win7View::kTickMethod)));

    // A row past the effects is hidden and the update still runs.
    Win7RowParts past = first->parts;
    w->FillRow(5, past);
    EXPECT_FALSE(past.root->get_activeSelf());
    EXPECT_TRUE(w->IsInvoking(System::String::New(Win7View::kTickMethod)));

    first->parts.claimButton->get_clickEvent()->Invoke();
    EXPECT_EQ(Sent(4, 117), (Tools::Bytes{0, 11, 0}));
    EXPECT_EQ(Win7Ctrl::Instance()->lastClaimedId, 11);
}

TEST_F(Win7WindowsTest, AClaimOfAnEffectInTwoSlotsSendsTheLaterSlot)
{
    Hold(2, 11, 0x2, 1.0);
    Hold(9, 11, 0x2, 1.0);
    Ref<Win7View> w = OpenWindow7();
    Win7Ctrl::Instance()->RebuildActiveList();
    w->Claim(0);
    EXPECT_EQ(Sent(4, 117), (Tools::Bytes{9, 11, 0}));
}

TEST_F(Win7WindowsTest, AnEndedCountdownShowsTheWindowsTextAndAsksForTheListOnce)
{
    Hold(0, 11, 0, 1.0);
    Ref<Win7View> w = OpenWindow7();
    Win7Ctrl::Instance()->RefreshViews();
    Ref<Win7RowCell> row = ViewTest::CellShowing<Win7RowCell>(w->list, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(CountSent(4, 116), 0);

    ConfigTables::SetServerTime(kDay + 2 * kHour);
    w->Tick();
    EXPECT_EQ(Said(row->parts.timeText), "--:--:--");
    EXPECT_EQ(CountSent(4, 116), 1);
    EXPECT_TRUE(Win7Ctrl::Instance()->ended);
    // Until the reply fills the rows again the countdown asks no more.
    w->Tick();
    EXPECT_EQ(CountSent(4, 116), 1);
}

TEST_F(Win7WindowsTest, Window115MarksTheShownEffectsAndItsUpdateWritesTheirNamesAndTimeLeft)
{
    Hold(1, 12, 0, 3.0);
    Ref<GameObject> root = Object("Wn115", canvas);
    Ref<Win7SubView> w = root->AddComponent<Win7SubView>();
    w->hintText = Text("Hint", root);
    w->list = ViewTest::MakeList(root, 200, 40, [this](const Ref<GameObject>& line) {
        Ref<Win7SubItemCell> cell = line->AddComponent<Win7SubItemCell>();
        cell->parts.marker = Object("Marker", line);
        cell->parts.nameText = Text("Name", cell->parts.marker);
        cell->parts.timeText = Text("Time", cell->parts.marker);
    });
    w->Setup();
    root->SetActive(true);
    LoadWindow(115);
    ui.windows[115] = Ref<System::Object>(w.Get());
    w->OnInit();
    EXPECT_EQ(Said(w->hintText), "T210067");
    w->OnShow(true);

    Ref<Win7SubItemCell> cell = ViewTest::CellShowing<Win7SubItemCell>(w->list, 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->parts.marker->get_activeSelf());
    EXPECT_TRUE(w->IsInvoking(System::String::New(Win7View::kTickMethod)));
    w->Tick();
    EXPECT_EQ(Said(cell->parts.nameText), "T803");
    EXPECT_EQ(Said(cell->parts.timeText), "03:00:00");
    EXPECT_EQ(w->GetTimeLeftText()->ToUtf8(), "03:00:00");

    // A row past the effects: no marker.
    cell->Fill(1);
    EXPECT_FALSE(cell->parts.marker->get_activeSelf());
}
} // namespace
} // namespace Game

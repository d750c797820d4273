// The day-task cell of window 90 on a fixture row: its states' widgets, the claim button's code
// with the task key, and its reward items (a role opens the role picker, an item its tip).

#include "Game/Bag/Win84Ctrl.h"
#include "Game/EventScripts/ButtonBinding.h"
#include "Game/Module15/Views/Win90TaskCell.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Data/Rows/RoleRows.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

class DayTaskCellTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win90Ctrl::Release();
        canvas = UITest::MakeCanvas("TaskCanvas");
        Ref<GameObject> row = ViewTree::Node("TaskRow", canvas);
        ViewTree::Part<Text>("Description", row);
        ViewTree::Part<Text>("Progress", row);
        for (int32_t i = 0; i < Win90TaskCell::kItemSlots; ++i)
        {
            Ref<GameObject> slot = ViewTree::Node(("ItemSlot0" + std::to_string(i)).c_str(), row);
            slot->AddComponent<ZorvoEngine::UI::Button>();
            ViewTree::Part<ZorvoEngine::UI::Image>("Icon", slot);
            ViewTree::Part<Text>("Count", slot);
        }
        ViewTree::Part<ZorvoEngine::UI::Button>("ExtraButton", row);
        ViewTree::Part<ZorvoEngine::UI::Button>("ClaimButton", row);
        ViewTree::Part<ZorvoEngine::UI::Image>("ClaimedMark", row);
        cell = row->AddComponent<Win90TaskCell>();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win90Ctrl::Release();
        FeatureTest::TearDown();
    }
    static bool Shown(const Ref<ZorvoEngine::Component>& part) { return part.Get() && part->get_gameObject()->get_activeSelf(); }

    Ref<GameObject> canvas;
    Ref<Win90TaskCell> cell;
};
} // namespace

TEST_F(DayTaskCellTest, StatesShowTheirWidgetsAndTheClaimReportsTheKey)
{
    ASSERT_TRUE(cell->claimButton && cell->claimedMark && cell->progress);
    EXPECT_EQ(cell->itemSlots->GetLength(), Win90TaskCell::kItemSlots);
    struct Row
    {
        int32_t state;
        bool claim, mark, progress;
    };
    for (const Row& r : {Row{-1, false, false, true}, Row{0, false, false, true}, Row{1, true, false, true}, Row{2, false, true, false}})
    {
        cell->ShowState(r.state);
        EXPECT_FALSE(Shown(Ref<ZorvoEngine::Component>(cell->extraButton.Get()))) << r.state;
        EXPECT_EQ(Shown(Ref<ZorvoEngine::Component>(cell->claimButton.Get())), r.claim) << r.state;
        EXPECT_EQ(Shown(Ref<ZorvoEngine::Component>(cell->claimedMark.Get())), r.mark) << r.state;
        EXPECT_EQ(Shown(Ref<ZorvoEngine::Component>(cell->progress.Get())), r.progress) << r.state;
    }
    // Before a handler nothing answers; then the claim's code 1 of task 2301 reaches it as 23011.
    cell->OnButton(1);
    static int32_t heard;
    heard = 0;
    cell->SetClick(GameObjectEventHandler::New([](GameObjectRef, int32_t code) { heard = code; }), 2301);
    cell->SetClick(nullptr, 9999);
    cell->OnButton(1);
    EXPECT_EQ(heard, 23011);
    cell->SetDescription(String::New("Win three bouts"));
    EXPECT_EQ(ViewTree::Utf8(cell->GetDescription()), "Win three bouts");
}

TEST_F(DayTaskCellTest, ARoleRewardOpensTheRolePickerAndAnItemItsTip)
{
    // Task 2301 rewards role 7 (the role token's amount) and item 31.
    ItemRowOf(15, 1);
    ItemRowOf(31, 2);
    RoleRow role = NewRecord<RoleRow>();
    role.id = 7;
    role.grade = 2;
    Ref<Array<RoleRow>> roles = Array<RoleRow>::New(1);
    (*roles)[0] = role;
    ConfigTables::BuildRoleTable(roles);
    RewardGroupOf(50, {{15, 7}, {31, 2}});
    Win90Task task;
    task.key = 2301;
    task.rewardGroup = 50;
    Win90Ctrl::Instance()->PutTaskByKey(task);
    cell->key = 2301;
    cell->OnRewardClick(0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 1);
    Win84Ctrl::Release();
    cell->OnRewardClick(1);
    ASSERT_TRUE(Win84Ctrl::Instance()->GetItem().has_value());
    EXPECT_EQ(Win84Ctrl::Instance()->GetItem()->GetItemId(), 31);
    // A position past the list does nothing.
    Win84Ctrl::Release();
    cell->OnRewardClick(2);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 1);
    EXPECT_FALSE(Win84Ctrl::Instance()->GetItem().has_value());
}
} // namespace Game

// Window 28's rows on a widget tree: a row's item and general buttons take taps only where a tap
// chooses something, on an idle slot; a running or finished slot's are drawn as not tappable and
// its empty item shows no "+". The row's own button is lit where it acts: a running slot's Hurry and
// a finished one's Collect though the bag does not hold the slot's item now, an idle slot's Start only
// once a general and an item are chosen.

#include "Game/Formation/Views/Win28Window.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;

TEST(Win28WindowTest, OnlyAnIdleSlotsItemAndGeneralButtonsTakeTaps)
{
    UITest::StartEngine();
    PlayerData::Release();
    Win13Ctrl::Release();
    const Ref<GameObject> canvas = UITest::MakeCanvas("SlotsCanvas");
    const Ref<GameObject> root = UITest::MakeUIObject("Wn028Slots", canvas, ZorvoEngine::Rect::Make(0, 0, 600, 400));
    const Ref<Win28Window> window = root->AddComponent<Win28Window>();
    auto button = [&root](const char* name) {
        return UITest::MakeUIObject(name, root, ZorvoEngine::Rect::Make(0, 0, 64, 64))->AddComponent<ZorvoEngine::UI::Button>();
    };
    window->rows = System::Array<TimedSlotRow>::New(1);
    TimedSlotRow& row = (*window->rows)[0];
    row.chooseItemButton = button("ItemButton");
    row.chooseRoleButton = button("RoleButton");
    row.actionButton = button("ActionButton");
    row.itemHint = UITest::MakeUIObject("ItemHint", root, ZorvoEngine::Rect::Make(0, 0, 20, 20));
    struct Case
    {
        int32_t state;
        bool choosable;
        bool acts;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, true}, {0, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("state " + std::to_string(c.state));
        window->Slots().rows[0].state = c.state;
        window->RefreshRow(0);
        window->BindRowButtons(0);
        for (const Ref<ZorvoEngine::UI::Button>& b : {row.chooseItemButton, row.chooseRoleButton})
            EXPECT_EQ(b->get_interactable(), c.choosable) << b->get_gameObject()->get_name()->ToUtf8();
        EXPECT_EQ(row.itemHint->get_activeSelf(), c.choosable) << "the \"+\" that offers an item";
        EXPECT_EQ(row.actionButton->get_interactable(), c.acts) << "the row's Start, Hurry or Collect";
        EXPECT_EQ(Ui::LooksSwitchedOff(Ref<ZorvoEngine::UI::Selectable>(row.actionButton.Get())), !c.acts);
    }
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(canvas.Get()));
    Win13Ctrl::Release();
    PlayerData::Release();
}
} // namespace
} // namespace Game

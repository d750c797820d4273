// Window 14 over the player's state and the test server: the info view (name, id, level with the
// experience percent, the step or its placeholder text), the three edit layouts, the profile texts'
// limits, the rename through its priced action and the label request, and the parameter hook.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Views/Win14Window.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ProfileWindowsScene.h"
#include "Tests/Support/UI/UIScene.h"

#include <string>

namespace Game
{
namespace
{
using System::Array;
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;

class Win14WindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod3Sub30Ctrl::Release();
        UseTexts({20821, 21326, 20822, 21329, 21330, 210631, 210220, 69510, 21486, 901});
        UseText(20757, "L%112&0% %112&1%%");
        UseText(21327, "P%112&0%/%112&1%");
        ProfileWindowsTest::UsePlayer();
        SetMainRole(20, 100, 0);

        canvas = UITest::MakeCanvas("ProfileCanvas");
        w = ProfileWindowsTest::MakeProfileWindow(canvas);
        LoadWindow(14);
        ui.windows[14] = Ref<System::Object>(w.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Mod3Sub30Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static void SetMainRole(uint16_t level, uint32_t exp, uint8_t step)
    {
        RoleRecord role = NewRecord<RoleRecord>();
        role.level = level;
        role.exp = exp;
        role.step = step;
        PlayerData::Instance()->SetRole(0, role, false);
    }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text() ? text->get_text()->ToUtf8() : ""; }
    static std::string Typed(const Ref<UI::InputField>& input) { return input->get_text() ? input->get_text()->ToUtf8() : ""; }

    Ref<GameObject> canvas;
    Ref<Mod4Sub132View> w;
};

TEST_F(Win14WindowTest, TheInfoViewShowsThePlayerAndTheMainRolesLevelPercentAndStep)
{
    w->ShowInfo();
    EXPECT_TRUE(w->infoPanel->get_activeSelf());
    EXPECT_FALSE(w->editPanel->get_activeSelf());
    EXPECT_EQ(Said(w->nameText), "Zhao");
    EXPECT_EQ(Said(w->playerIdText), "10001");
    EXPECT_EQ(Said(w->levelText), "L20 25%");
    EXPECT_EQ(Said(w->stepText), "T69510");

    struct Case
    {
        uint32_t exp, need;
        int32_t percent;
    };
    for (const Case& c : {Case{0, 400, 0}, Case{400, 400, 100}, Case{399, 400, 99}, Case{7, 0, 0}, Case{1, 3, 33}})
        EXPECT_EQ(Mod4Sub132View::ExperiencePercent(c.exp, c.need), c.percent) << c.exp << " of " << c.need;
}

TEST_F(Win14WindowTest, TheEditLayoutsFollowTheMode)
{
    w->SetMode(0);
    EXPECT_TRUE(w->editPanel->get_activeSelf());
    EXPECT_EQ(Said(w->titleText), "T20821");
    EXPECT_EQ(Typed(w->input1), "Won");
    EXPECT_EQ(Typed(w->input2), "Lost");
    EXPECT_EQ(w->input1->get_characterLimit(), 20);
    EXPECT_FALSE(w->renameExtras->get_activeSelf());

    w->SetMode(1);
    EXPECT_EQ(Said(w->titleText), "T21329");
    EXPECT_EQ(Said(w->promptText), "P0/1000");
    EXPECT_EQ(Said(w->currentNameText), "Zhao");
    EXPECT_EQ(w->input1->get_characterLimit(), 7);
    EXPECT_EQ(Typed(w->input1), "");
    EXPECT_FALSE(w->input2->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(w->renameExtras->get_activeSelf());

    w->SetMode(2);
    EXPECT_EQ(Said(w->titleText), "T210631");
    EXPECT_FALSE(w->promptText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(w->infoPanel->get_activeSelf());
    EXPECT_FALSE(w->renameExtras->get_activeSelf());
}

TEST_F(Win14WindowTest, ProfileTextsOfOneToTwentyUnitsGoToTheServerOthersAreRefused)
{
    w->SetMode(0);
    const std::string twenty(20, 'a');
    struct Case
    {
        std::string first, second;
        bool sent;
    };
    for (const Case& c : {Case{twenty + "b", "ok", false}, Case{"", "ok", false}, Case{"ok", "", false}, Case{twenty, twenty, true}})
    {
        w->input1->set_characterLimit(0);
        w->input2->set_characterLimit(0);
        w->input1->set_text(String::New(c.first));
        w->input2->set_text(String::New(c.second));
        w->Confirm();
        if (c.sent)
        {
            EXPECT_EQ(Sent(4, 132), ByteWriter().Str(twenty).Str(twenty).Data());
            EXPECT_TRUE(TakeMessages().empty());
        }
        else
            EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21486"})) << c.first << " / " << c.second;
    }
    EXPECT_EQ(CountSent(4, 132), 1);
}

TEST_F(Win14WindowTest, ARenameUsesActionEightyOneAndTheLabelGoesOutAsItIs)
{
    AnswerWith(3, 30, {{3, 30, ByteWriter().U8(1).U8(81).U16(0).U8(1).U32(200).Raw(Tools::Bytes(7, 0)).F64(0).U32(0).Data()}});
    AnswerWith(3, 31, {{3, 31, ByteWriter().U8(1).U8(81).U16(0).U8(1).U32(200).Data()}});
    w->StartRename();
    AwaitAnswers();
    EXPECT_EQ(w->mode, 1);
    EXPECT_EQ(Said(w->promptText), "P200/1000");
    w->input1->set_text(String::New("Zhaoyun"));
    w->Confirm();
    AwaitAnswers();
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(81).U16(0).Str("Zhaoyun").Data());
    // The use's success shows the info view again.
    EXPECT_TRUE(w->infoPanel->get_activeSelf());
    EXPECT_FALSE(w->editPanel->get_activeSelf());

    w->SetMode(2);
    w->input1->set_text(String::New("Tiger"));
    w->Confirm();
    EXPECT_EQ(Sent(10, 34), ByteWriter().Str("Tiger").Data());
}

TEST_F(Win14WindowTest, TheParameterPicksTheViewAndAnotherCountClosesTheWindow)
{
    WindowArgs two = Array<int32_t>::New(1);
    (*two)[0] = 2;
    w->OnShowWithParams(two);
    EXPECT_EQ(w->mode, 2);
    EXPECT_TRUE(w->editPanel->get_activeSelf());

    WindowArgs one = Array<int32_t>::New(1);
    (*one)[0] = 1;
    w->OnShowWithParams(one);
    EXPECT_TRUE(w->infoPanel->get_activeSelf());
    EXPECT_FALSE(w->editPanel->get_activeSelf());
    EXPECT_EQ(Said(w->nameText), "Zhao");

    WindowArgs pair = Array<int32_t>::New(2);
    w->OnShowWithParams(pair);
    EXPECT_FALSE(ui.IsShown(14));
}
} // namespace
} // namespace Game

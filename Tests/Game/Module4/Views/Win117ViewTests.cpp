// Window 117 against the test server: the picture of a place with the controller's toggle state, a
// place without a picture and an opening without one parameter moving on, and the toggle reported
// with (4,55) once when the picture is closed.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Views/Win117View.h"
#include "Game/Module4/Win117Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;

class Win117ViewTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win117Ctrl::Release();
        canvas = UITest::MakeCanvas("NoticeCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn117", canvas, ZorvoEngine::Rect::Make(0, 0, 400, 300));
        view = root->AddComponent<Win117View>();
        view->picture = UITest::MakeUIObject("Picture", root, ZorvoEngine::Rect::Make(0, 0, 300, 200))->AddComponent<UI::RawImage>();
        view->dontShowToggle = UITest::MakeUIObject("Toggle", root, ZorvoEngine::Rect::Make(0, 0, 20, 20))->AddComponent<UI::Toggle>();
        view->Setup();
        root->SetActive(true);
        LoadWindow(Win117Ctrl::kWindow);
        // The controller is on the second notice, whose picture has arrived; the third is seen.
        Win117Ctrl* ctrl = Win117Ctrl::Instance();
        ctrl->currentIndex = 1;
        ctrl->pictures[1] = Ref<ZorvoEngine::Object>(UITest::MakeSprite(4, 4, ZorvoEngine::Rect::Make(0, 0, 4, 4))->get_texture().Get());
        PlayerData::Instance()->SetFlag(Win117Ctrl::kNoticeIds[2]);
        PlayerData::Instance()->SetFlag(Win56Ctrl::kGuidesOffFlag);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win117Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    Ref<GameObject> canvas;
    Ref<Win117View> view;
};

TEST_F(Win117ViewTest, APictureShowsWithTheToggleAndClosingReportsTheToggleOnce)
{
    Win117Ctrl::Instance()->SetDontShowAgain(false);
    Ref<System::Array<int32_t>> one = System::Array<int32_t>::New(1);
    (*one)[0] = 1;
    view->OnShowWithParams(one);
    EXPECT_TRUE(view->picture->get_gameObject()->get_activeSelf());
    EXPECT_EQ(view->picture->get_texture().Get(), Win117Ctrl::Instance()->GetPicture(1).Get());
    EXPECT_FALSE(view->dontShowToggle->get_checked());

    // On and off again before closing: nothing is reported.
    view->dontShowToggle->set_checked(true);
    EXPECT_TRUE(Win117Ctrl::Instance()->GetDontShowAgain());
    view->dontShowToggle->set_checked(false);
    EXPECT_FALSE(Win117Ctrl::Instance()->GetDontShowAgain());
    view->dontShowToggle->set_checked(true);
    view->OnCloseClicked();
    EXPECT_FALSE(view->picture->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Sent(4, 55), ByteWriter().U16(Win117Ctrl::kNoticeIds[1]).Data());
    EXPECT_EQ(CountSent(4, 55), 1);
    EXPECT_FALSE(Win117Ctrl::Instance()->GetDontShowAgain()) << "cleared for the next picture";
}

TEST_F(Win117ViewTest, APlaceWithoutAPictureAndOpeningsWithoutOneParameterMoveOn)
{
    for (const std::vector<int32_t>& params : {std::vector<int32_t>{0}, std::vector<int32_t>{}, std::vector<int32_t>{1, 2}})
    {
        Win117Ctrl::Instance()->currentIndex = 1;
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(int32_t(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            (*args)[int32_t(i)] = params[i];
        view->OnShowWithParams(args);
        // The controller went on past the seen third notice: it finished.
        EXPECT_EQ(Win117Ctrl::Instance()->currentIndex, -1) << params.size();
    }
    EXPECT_EQ(CountSent(4, 55), 0);
}
} // namespace
} // namespace Game

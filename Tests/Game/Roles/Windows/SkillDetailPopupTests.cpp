// Window 39 without widgets: the skill's lines at a level, the panel by kind, and closing.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Roles/Windows/SkillDetailPopup.h"
#include "Game/Roles/Windows/Win39View.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Game
{
namespace
{
class SkillDetailPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        RoleTest::UseTexts({{9001, u"Fire"}, {9002, u"Burns"}, {21450, u"About: {0}"}, {21451, u"Extra {0}"}, {69981, u"No extra"}});
        System::Ref<System::Array<BattleActionRow>> rows = System::Array<BattleActionRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*rows)[i] = NewRecord<BattleActionRow>();
            (*rows)[i].id = static_cast<uint16_t>(501 + i);
            (*rows)[i].nameTextId = 9001;
            (*rows)[i].value5 = 9002;
            (*rows)[i].kind = 4;
            (*rows)[i].value6 = 2;
            (*rows)[i].value24 = 77;
            (*rows)[i].value17 = static_cast<uint8_t>(i * 5);
        }
        ConfigTables::FillBattleActionRows(rows);
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::ResetRowsForTests();
    }
    RecordingGameUi ui;
    SkillDetailPopup popup;
};

TEST_F(SkillDetailPopupTest, ASkillShowsItsLinesAndTheKindSetsThePanel)
{
    popup.OnShowParams({0, 501, 3});
    EXPECT_EQ(popup.skillNameText->ToUtf8(), "Fire");
    EXPECT_EQ(popup.skillLevelText->ToUtf8(), "3");
    EXPECT_EQ(popup.skillDescText->ToUtf8(), "About: Burns");
    EXPECT_EQ(popup.skillExtraText->ToUtf8(), "No extra");
    EXPECT_EQ(popup.nameColourIndex, 4);
    EXPECT_EQ(popup.iconNumber, 77);
    EXPECT_EQ(popup.frameSprite, 3);
    EXPECT_FALSE(popup.kindPartShown);
    EXPECT_EQ(popup.panelHeight, 340.0f);
    EXPECT_EQ(popup.skillLevel, 3);

    popup.OnShowParams({2, 502, 1});
    EXPECT_EQ(popup.skillExtraText->ToUtf8(), "Extra 5");
    EXPECT_TRUE(popup.kindPartShown);
    EXPECT_TRUE(popup.commonPartShown);
    EXPECT_EQ(popup.panelHeight, 401.4f);
    EXPECT_EQ(popup.panelWidth, 474.5f);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 0);
}

TEST_F(SkillDetailPopupTest, AnUnknownSkillOrOtherParametersCloseThePopup)
{
    popup.OnShowParams({2, 0, 0});
    popup.OnShowParams({2, 501});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 2);
    EXPECT_EQ(popup.skillId, 0); // nothing was stored

    popup.OnGoClicked();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 3);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 131), 1);
}

class Win39ViewTest : public SkillDetailPopupTest
{
protected:
    void SetUp() override
    {
        SkillDetailPopupTest::SetUp();
        previousSprites = GetSpriteSource();
        SetSpriteSource(&sprites);
        using ZorvoEngine::GameObject;
        canvas = UITest::MakeCanvas("PopupCanvas");
        auto node = [](const char* name, const System::Ref<GameObject>& parent) {
            return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 100, 30));
        };
        System::Ref<GameObject> root = node("Wn039SkillDetail", canvas);
        view = root->AddComponent<Win39View>();
        System::Ref<GameObject> panel = node("Panel", root);
        view->panelRect = System::As<ZorvoEngine::RectTransform>(panel->get_transform());
        view->skillNameText = node("Name", panel)->AddComponent<ZorvoEngine::UI::Text>();
        view->skillNameGraphic = view->skillNameText;
        view->skillIconImage = node("Icon", panel)->AddComponent<ZorvoEngine::UI::Image>();
        view->skillFrameImage = node("Frame", panel)->AddComponent<ZorvoEngine::UI::Image>();
        view->skillLevelText = node("Level", panel)->AddComponent<ZorvoEngine::UI::Text>();
        view->skillDescText = node("Desc", panel)->AddComponent<ZorvoEngine::UI::Text>();
        view->skillExtraText = node("Extra", panel)->AddComponent<ZorvoEngine::UI::Text>();
        view->skillEffectText = node("Effect", panel)->AddComponent<ZorvoEngine::UI::Text>();
        view->commonPart = node("Common", panel);
        view->kindPart = node("KindPart", panel);
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(previousSprites);
        SkillDetailPopupTest::TearDown();
    }
    void Open(std::initializer_list<int32_t> params) { view->ShowWithParams(System::Array<int32_t>::From(params)); }
    static std::string Text(const System::Ref<ZorvoEngine::UI::Text>& t) { return t->get_text()->ToUtf8(); }
    std::string SpriteName(const System::Ref<ZorvoEngine::UI::Image>& image) const
    {
        for (const auto& [name, sprite] : sprites.byName)
            if (sprite.Get() == image->get_sprite().Get())
                return name;
        return "";
    }

    GameUiTest::MadeSprites sprites;
    ISpriteSource* previousSprites = nullptr;
    System::Ref<ZorvoEngine::GameObject> canvas;
    System::Ref<Win39View> view;
};

TEST_F(Win39ViewTest, TheWidgetsShowTheSkillAndThePanelFollowsTheKind)
{
    Open({2, 502, 7});
    EXPECT_EQ(view->GetWindowId(), 39);
    EXPECT_EQ(Text(view->skillNameText), "Fire");
    EXPECT_EQ(view->skillNameText->get_color(), UIPalette::GetColorByIndex(4));
    EXPECT_EQ(Text(view->skillLevelText), "7");
    EXPECT_EQ(Text(view->skillDescText), "About: Burns");
    EXPECT_EQ(Text(view->skillExtraText), "Extra 5");
    EXPECT_EQ(view->skillIconImage->get_sprite().Get(), GameUtil::GetNumberedSprite(77).Get());
    EXPECT_NE(SpriteName(view->skillIconImage), "");
    EXPECT_EQ(SpriteName(view->skillFrameImage), GameUtil::OffsetSpriteName(3, 232)->ToUtf8());
    EXPECT_TRUE(view->kindPart->get_activeSelf());
    EXPECT_TRUE(view->commonPart->get_activeSelf());
    EXPECT_EQ(view->panelRect->get_sizeDelta(), (ZorvoEngine::Vector2{474.5f, 401.4f}));
    EXPECT_EQ(view->GetKind(), 2);
    EXPECT_EQ(view->GetSkillId(), 502);

    Open({0, 501, 1}); // kind 0: the short panel without the kind part
    EXPECT_EQ(Text(view->skillExtraText), "No extra");
    EXPECT_FALSE(view->kindPart->get_activeSelf());
    EXPECT_EQ(view->panelRect->get_sizeDelta(), (ZorvoEngine::Vector2{474.5f, 340.0f}));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 0);
}

TEST_F(Win39ViewTest, AClosingShowLeavesTheLastSkillOnTheWidgets)
{
    Open({2, 502, 7});
    Open({2, 0, 0});
    Open({2, 501});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 39), 2);
    EXPECT_EQ(Text(view->skillLevelText), "7");
    EXPECT_EQ(view->GetSkillId(), 502);
    view->OnGoClicked();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 131), 1);
}
} // namespace
} // namespace Game

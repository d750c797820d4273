// A shown text that still holds a placeholder once filled is told by its text id and its window.
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;
using System::String;

// A window named by its object, as a prefab's copy is.
class ShownTextTestWindow final : public Game::UIWindow
{
    ZORVO_CLASS(ShownTextTestWindow, Game::UIWindow)
public:
    Ref<String> GetWindowName() override { return CachedGameObject()->get_name(); }
};
GAME_DEFINE_CLASS(ShownTextTestWindow) {}

TEST(ShownTexts, APlaceholderLeftIsToldByTextIdAndWindow)
{
    UITest::StartEngine();
    Ref<ConfigTables::TextTable> table = ConfigTables::TextTable::New();
    table->set_Item(28133, String::New("The bag has grown by {0} places."));
    table->set_Item(28134, String::New("%112&0% more for %112&1%"));
    ConfigTables::SetTextTable(table);
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    Ref<GameObject> root = UITest::MakeUIObject("Wn071", canvas, Rect::Make(-400, -300, 800, 600));
    Ref<ShownTextTestWindow> window = root->AddComponent<ShownTextTestWindow>();
    window->Setup();
    root->SetActive(true);
    Ref<GameObject> labelObject = UITest::MakeUIObject("Grown", root, Rect::Make(-300, 0, 600, 40));
    Ref<UI::Text> label = labelObject->AddComponent<UI::Text>();
    label->set_font(UITest::MakeMonoFont());
    Ref<GameObject> looseObject = UITest::MakeUIObject("Loose", canvas, Rect::Make(-300, 100, 600, 40));
    Ref<UI::Text> loose = looseObject->AddComponent<UI::Text>();
    loose->set_font(UITest::MakeMonoFont());

    LogCapture log;
    UI::VertexHelper& helper = UI::Graphic::SharedVertexHelper();
    auto show = [&](const Ref<UI::Text>& text, const Ref<String>& value) {
        text->set_text(value);
        text->OnPopulateMesh(helper);
        helper.Clear();
    };
    show(label, GameText::GetText(28133));
    show(label, GameText::GetText(28133));
    show(label, GameText::GetTextWith(28133, 5));
    // A table placeholder beyond the values reads empty; one shown unfilled is told.
    show(label, GameText::GetTextWith(28134, 5));
    EXPECT_EQ(label->get_text()->ToUtf8(), "5 more for ");
    show(label, GameText::GetTextWith(28134, 5, String::New("gold")));
    show(loose, String::New("Reach {1} points"));
    show(loose, String::New("%112&1% points"));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Text unfilled: text 28133 in window 71: \"The bag has grown by {0} places.\"",
                                  "Text unfilled: text -1 in window -1: \"Reach {1} points\"",
                                  "Text unfilled: text -1 in window -1: \"%112&1% points\"",
                              }));
    EXPECT_EQ(label->get_text()->ToUtf8(), "5 more for gold");
    UITest::DestroyNow(canvas);
    ConfigTables::SetTextTable(nullptr);
}

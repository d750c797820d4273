// Window 126 on a widget tree: the menu of the mode on the entry buttons (the give-up entry in mode
// 0 only, the categories the growth table leaves out missing, the buttons past the menu hidden),
// an entry's tap running its action, and the menu built again on each show so that mode 1 passes
// on the material chosen last.

#include "Game/Data/ConfigTables.h"
#include "Game/Module3Panels/Views/EnhanceMenuWindow.h"
#include "Game/Module3Panels/Win126Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;

class EnhanceMenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Win126Ctrl::Release();
        Win18Ctrl::Release();
        Win32Ctrl::Release();
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        for (const auto& [id, text] : {std::pair<int32_t, const char*>{21383, "Give up"}, {20194, "Weapons"}, {20195, "Helms"},
                                       {20196, "Armour"}, {20197, "Belts"}, {20198, "Boots"}, {20199, "Rings"}, {20860, "Enhance %112&0%"}})
            ConfigTables::GetTextTable()->Add(id, System::String::New(text));
        // Growth rows naming kinds 101 (the wearables) and 112.
        ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0},{"id":1,"value4":101},{"id":2,"value4":112}])"));
        canvas = UITest::MakeCanvas("EnhanceMenuCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn126EnhanceMenu", canvas, Rect::Make(0, 0, 960, 540));
        window = root->AddComponent<Win126View>();
        window->entryButtons = System::Array<Ref<ZorvoEngine::UI::Button>>::New(7);
        for (int32_t i = 0; i < 7; ++i)
        {
            Ref<GameObject> go = UITest::MakeUIObject("Entry", root, Rect::Make(0, 0, 100, 30));
            go->AddComponent<ZorvoEngine::UI::Image>();
            (*window->entryButtons)[i] = go->AddComponent<ZorvoEngine::UI::Button>();
            UITest::MakeUIObject("Label", go, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Text>();
        }
        window->Setup();
        ui.windows[Win126View::kWindowId] = Ref<System::Object>(window.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Win126Ctrl::Release();
        Win18Ctrl::Release();
        Win32Ctrl::Release();
        ConfigTables::ResetForTests();
    }
    // The labels of the shown entry buttons, in order.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> labels;
        for (const Ref<ZorvoEngine::UI::Button>& b : *window->entryButtons)
            if (b->get_gameObject()->get_activeSelf())
                labels.push_back(b->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>()->get_text()->ToUtf8());
        return labels;
    }
    void Show(int32_t mode)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
        (*args)[0] = mode;
        window->ShowWithParams(args);
    }
    Ref<ZorvoEngine::UI::Button> Entry(int32_t i) { return (*window->entryButtons)[i]; }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win126View> window;
};

TEST_F(EnhanceMenuWindowTest, TheMenuOfTheModeIsOnTheEntryButtonsAndEachShowBuildsItAgain)
{
    Show(0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Give up", "Enhance Helms", "Enhance Armour", "Enhance Boots", "Enhance Rings"}));
    Entry(0)->get_clickEvent()->Invoke();
    EXPECT_TRUE(Win18Ctrl::Instance()->opened);

    // Mode 1: the categories alone, each passing on the material chosen before the show.
    Win126Ctrl::Instance()->materialIndex = 0;
    Show(1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Enhance Helms", "Enhance Armour", "Enhance Boots", "Enhance Rings"}));
    Entry(1)->get_clickEvent()->Invoke();
    EXPECT_EQ(Win32Ctrl::Instance()->kind, 111);
    EXPECT_EQ(Win32Ctrl::Instance()->materialIndex, 0);
    Win126Ctrl::Instance()->materialIndex = 1;
    Show(1);
    Entry(0)->get_clickEvent()->Invoke();
    EXPECT_EQ(Win32Ctrl::Instance()->kind, 110);
    EXPECT_EQ(Win32Ctrl::Instance()->materialIndex, 1);
}
} // namespace
} // namespace Game

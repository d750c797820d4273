// Window 8: its display groups, the pool of head displays, attaching a display to a group and the
// shadows that follow the window's visibility.

#include "Game/Foundation/ReplySink.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Login/Windows/HeadDisplayLayer.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

using MemorySettings = MemorySettingsStore;

class HeadDisplayLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        home = NewTestFolder("zorvo-headdisplay");
        ASSERT_FALSE(home.empty());
        previousHome = ios::ApplicationHome();
        ios::SetApplicationHome(home);
        SetPlatformSettingsStore(&settings);
        SettingsStore::Release();
        HomeSceneManager::Release();
        canvas = UITest::MakeCanvas("HeadCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn008HeadDisplay", canvas, ZorvoEngine::Rect::Make(0, 0, 960, 540));
        view = root->AddComponent<HeadDisplayLayerView>();
        view->displayTemplate = UITest::MakeUIObject("HeadDisplay", root, ZorvoEngine::Rect::Make(0, 0, 100, 20));
        view->displayTemplate->AddComponent<HeadDisplayItem>();
        view->Setup();
    }
    void TearDown() override
    {
        if (view->GetPool())
            view->GetPool()->Clear();
        UITest::DestroyNow(canvas);
        SettingsStore::Release();
        HomeSceneManager::Release();
        SetPlatformSettingsStore(nullptr);
        ios::SetApplicationHome(previousHome);
        std::filesystem::remove_all(home);
    }

    MemorySettings settings;
    std::string home, previousHome;
    Ref<GameObject> canvas;
    Ref<HeadDisplayLayerView> view;
};

TEST_F(HeadDisplayLayerTest, SetUpMakesOneGroupPerNameAndAPoolOfThirtyUnderTheFirst)
{
    ASSERT_EQ(view->GroupCount(), 4);
    EXPECT_EQ(view->GroupRoot(2)->get_gameObject()->get_name()->ToUtf8(), "Monsters");
    EXPECT_EQ(view->GroupRoot(0)->get_parent().Get(), view->get_transform().Get());
    EXPECT_FALSE(view->displayTemplate->get_activeSelf());
    ASSERT_NE(view->GetPool(), nullptr);
    EXPECT_EQ(view->GetPool()->Count(), 30);

    Ref<HeadDisplayItem> item = view->GetPool()->Get();
    item->get_transform()->set_position(Vector3{5, 6, 0});
    EXPECT_TRUE(view->AttachToGroup(item, 3));
    EXPECT_EQ(item->get_transform()->get_parent().Get(), view->GroupRoot(3).Get());
    EXPECT_EQ(item->get_transform()->get_position(), (Vector3{5, 6, 0})) << "the world position is kept";
    EXPECT_FALSE(view->AttachToGroup(item, 4));
    EXPECT_EQ(item->get_transform()->get_parent().Get(), view->GroupRoot(3).Get());
    view->GetPool()->Release(item);
}

TEST_F(HeadDisplayLayerTest, ShowingAppliesTheShadowOptionAndHidingTurnsShadowsOff)
{
    for (bool option : {true, false})
    {
        SettingsStore::Instance()->SetOption5(option);
        view->Show(true);
        EXPECT_EQ(HomeSceneManager::Instance()->shadowsOn, option);
        view->Show(false);
        EXPECT_FALSE(HomeSceneManager::Instance()->shadowsOn);
    }
}

TEST_F(HeadDisplayLayerTest, AnEnumerationWithoutNamesGivesNoGroupsAndNoPool)
{
    view->GetPool()->Clear();
    view->BuildGroupsFrom({});
    EXPECT_EQ(view->GroupCount(), 0);
    EXPECT_EQ(view->GetPool(), nullptr);
}
} // namespace
} // namespace Game

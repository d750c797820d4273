#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/TweenOps.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

// A window named by its object, as a prefab's copy is.
class NamedTestWindow final : public Game::UIWindow
{
    ZORVO_CLASS(NamedTestWindow, Game::UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return CachedGameObject()->get_name(); }
};
GAME_DEFINE_CLASS(NamedTestWindow) {}

namespace
{
class UIManagerSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        EventHub::Release();
    }
    void TearDown() override
    {
        for (const Ref<GameObject>& go : made)
            if (go)
                ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        EventHub::Release();
        UITest::SetScreenSize(1136, 640);
    }
    Ref<Ui::UIManager> MakeManager()
    {
        made.push_back(System::New<GameObject>(System::String::New("UIManager")));
        Ref<Ui::UIManager> m = made.back()->AddComponent<Ui::UIManager>();
        m->Setup();
        return m;
    }
    std::vector<Ref<GameObject>> made;
};
} // namespace

TEST_F(UIManagerSceneTest, CameraCanvasAndScalerFollowTheScreen)
{
    struct Case
    {
        int width, height;
        bool wide;
        float size, match;
        int dragThreshold;
    };
    const Case cases[] = {
        {2436, 1125, true, 2.8f, 1.0f, 24},
        {1136, 640, true, 2.8f, 0.0f, 11}, // 1136/960 = 1.183 is not above 640/540 = 1.185
        {1024, 768, false, 3.5f, 0.0f, 10},
    };
    for (const Case& c : cases)
    {
        UITest::SetScreenSize(c.width, c.height);
        Ref<Ui::UIManager> m = MakeManager();
        EXPECT_EQ(ConfigTables::IsWideScreen(), c.wide) << c.width;
        EXPECT_EQ(m->GetCanvasScaler()->get_widthHeightBlend(), c.match) << c.width;
        EXPECT_EQ(m->GetEventSystem()->get_dragThresholdPixels(), c.dragThreshold) << c.width;
        EXPECT_EQ(m->GetRootCanvas()->get_renderMode(), 1);
        EXPECT_EQ(m->GetCanvasScaler()->get_referenceResolution().x, 960.0f);
    }
}

TEST_F(UIManagerSceneTest, TheUiScaleFollowsTheReferenceWidthOnceTheManagerIsSetUp)
{
    // The entry recorded the screen before any manager gave its reference width.
    UITest::SetScreenSize(1024, 768);
    GameEntry::SetUiReferenceWidthSource(nullptr);
    ConfigTables::SetUiScale(0);
    GameEntry::RecordScreenValues();
    EXPECT_EQ(ConfigTables::GetUiScale(), 0.0f);
    MakeManager();
    EXPECT_FLOAT_EQ(ConfigTables::GetUiScale(), Ui::UIManager::kReferenceWidth / 1024.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetHalfScreenWidth(), 512.0f);
    EXPECT_FLOAT_EQ(ConfigTables::GetHalfScreenHeight(), 384.0f);
}

TEST_F(UIManagerSceneTest, LayerRootsStackTowardsTheCamera)
{
    Ref<Ui::UIManager> m = MakeManager();
    for (int32_t i = 0; i < 10; ++i)
    {
        Ref<GameObject> root = m->GetLayerRoot(i);
        EXPECT_EQ(root->get_layer(), 5);
        EXPECT_EQ(root->get_transform()->get_localPosition().z, 2000.0f * static_cast<float>(10 - i)) << i;
        EXPECT_TRUE(root->get_transform()->get_parent() == m->GetRootCanvas()->get_transform());
    }
    EXPECT_EQ(m->GetLayerRoot(0)->get_name()->ToUtf8(), "Bottom");
    EXPECT_EQ(m->GetLayerRoot(9)->get_name()->ToUtf8(), "System");
    EXPECT_THROW(m->GetLayerRoot(10), System::ManagedException);
}

TEST_F(UIManagerSceneTest, LocalizeTextsLeavesTextsThatAreNoTextIds)
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    made.push_back(canvas);
    struct Case
    {
        const char* text;
    };
    std::vector<Ref<UI::Text>> texts;
    for (const char* t : {"@@", "@abc@", "plain"})
    {
        Ref<GameObject> go = UITest::MakeUIObject("Label", canvas, Rect{0, 0, 100, 20});
        Ref<UI::Text> text = go->AddComponent<UI::Text>();
        text->set_text(System::String::New(t));
        texts.push_back(text);
    }
    UIWindow::LocalizeTexts(canvas);
    EXPECT_EQ(texts[0]->get_text()->ToUtf8(), "@@");
    EXPECT_EQ(texts[1]->get_text()->ToUtf8(), "@abc@");
    EXPECT_EQ(texts[2]->get_text()->ToUtf8(), "plain");
    EXPECT_THROW(UIWindow::LocalizeTexts(nullptr), System::ManagedException);
}

TEST_F(UIManagerSceneTest, SpritesByNameAndByPrefix)
{
    Ref<Ui::UIManager> m = MakeManager(); // its sprite loader starts an empty table
    EXPECT_EQ(GetSpriteSource(), Ui::UIManager::SpriteSource());
    auto sprite = [](const char* name) {
        Ref<Sprite> s = UITest::MakeSprite(8, 8, Rect{0, 0, 8, 8});
        ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), System::String::New(name));
        return s;
    };
    Ref<Sprite> first = sprite("icon_10");
    for (Ref<Sprite> s : {first, sprite("icon_2"), sprite("icon_1"), sprite("frame_1")})
        UISpriteLoader::AddSprite(s);
    {
        LogCapture log;
        UISpriteLoader::AddSprite(sprite("icon_10")); // a second atlas with the same name
        EXPECT_TRUE(log.ContainsSubstring("icon_10 is in two atlases"));
    }
    EXPECT_EQ(m->GetSprite(System::String::New("icon_10")).Get(), first.Get());
    EXPECT_FALSE(m->GetSprite(System::String::Empty()));
    EXPECT_FALSE(m->GetSprite(System::String::New("nope")));
    EXPECT_EQ(GetSpriteSource()->GetSprite(System::String::New("icon_10")).Get(), first.Get());
    Ref<System::Array<Ref<System::String>>> names = m->GetSpriteNamesWithPrefix(System::String::New("icon_"));
    ASSERT_EQ(names->GetLength(), 3);
    EXPECT_EQ((*names)[0]->ToUtf8(), "icon_1");
    EXPECT_EQ((*names)[1]->ToUtf8(), "icon_2");
    EXPECT_EQ((*names)[2]->ToUtf8(), "icon_10");
    EXPECT_EQ(UISpriteLoader::SortKey(System::String::New("a1b2")), 12);
    // Icons by kind and number: kind 0 the item icons' names, kinds 1-5 their own, others none.
    Ref<Sprite> kindIcon = sprite("icon3_12");
    UISpriteLoader::AddSprite(kindIcon);
    EXPECT_EQ(m->GetIconSprite(0, 10).Get(), first.Get());
    EXPECT_EQ(m->GetIconSprite(3, 12).Get(), kindIcon.Get());
    EXPECT_FALSE(m->GetIconSprite(4, 12));
    EXPECT_FALSE(m->GetIconSprite(6, 1));
    EXPECT_EQ(GameUtil::GetIconName(6, 1)->ToUtf8(), "");
}

TEST_F(UIManagerSceneTest, GraphicColoursTween)
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    made.push_back(canvas);
    Ref<UI::Image> image = UITest::MakeUIObject("Image", canvas, Rect{0, 0, 10, 10})->AddComponent<UI::Image>();
    image->set_color(Color{1, 1, 1, 1});
    Ref<Tweening::Tweener> fade = TweenGraphicColorTo(image, Color{0, 0.5f, 1, 0}, 1.0f);
    Tweening::TweenSetEaseKind(fade, 1);
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(image->get_color().r, 0.5f, 1e-5f);
    EXPECT_NEAR(image->get_color().g, 0.75f, 1e-5f);
    EXPECT_NEAR(image->get_color().a, 0.5f, 1e-5f);
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(image->get_color().a, 0.0f, 1e-5f);
    EXPECT_FALSE(Tweening::TweenIsActive(fade));
}

// As in the player: the entry's wake makes the UI manager, and the entry's start runs the start-up's
// first step in that same frame, before the manager's own start has set it up. The preload still
// runs: the packaged dialogs come at once, and the bundle windows wait for the start-up's update
// check instead of starting the bundles' preparation before the server's folder list is known.
TEST_F(UIManagerSceneTest, TheStartupsFirstStepPreloadsTheWindowsOfAManagerMadeInItsFrame)
{
    Ui::UIManager::ResetStaticsForTests();
    const std::filesystem::path root = NewTestFolder("uipreload");
    PathUtil::SetFolders((root / "packaged").string(), (root / "persistent").string(), "http://127.0.0.1/");
    LoadingTest::TheSource().Clear();
    LoadingTest::TheSource().usesBundles = false;
    AssetSource::Install(&LoadingTest::TheSource());
    AssetMgr::ResetForTests();
    StartupState::ResetForTests();
    GameEntry::SetNoNetworkAddress("no address");
    Ref<GameObject> boxPrefab = UITest::MakeUIObject("Wn001", nullptr, Rect::Make(0, 0, 100, 100));
    boxPrefab->AddComponent<NamedTestWindow>();
    made.push_back(boxPrefab);
    LoadingTest::TheSource().prefabs["UI/Startup/Wn001"] = Ref<ZorvoEngine::Object>(boxPrefab.Get());

    made.push_back(System::New<GameObject>(System::String::New("UIManager")));
    Ref<Ui::UIManager> manager = made.back()->AddComponent<Ui::UIManager>();
    CoroutineHandle startup = CoroutineMgr::Start(GameEntry::CreateStartupRoutine());
    for (int frame = 0; frame < 200 && startup.IsRunning(); ++frame)
        UITest::Frame({}, 0.05);
    // No folder list is served: the start-up ends there, told through the packaged box.
    EXPECT_FALSE(startup.IsRunning());
    EXPECT_TRUE(StartupState::preloaded);
    EXPECT_TRUE(manager->GetWindow(1).Get()) << "the packaged message box was not loaded";
    EXPECT_TRUE(manager->IsPreloading()) << "the preload did not run";
    EXPECT_TRUE(manager->IsLoading(4));
    EXPECT_EQ(AssetMgr::Current()->m_CatalogLoadStarted, 0) << "a window load prepared the bundles before the folder list";

    // The preparation ends (as the update check would): the preload's loads end with it, and the
    // loading window the start-up asked for meanwhile opens, loaded once.
    Ref<GameObject> loadingPrefab = UITest::MakeUIObject("Wn004", nullptr, Rect::Make(0, 0, 100, 100));
    loadingPrefab->AddComponent<NamedTestWindow>();
    made.push_back(loadingPrefab);
    LoadingTest::TheSource().prefabs["UI/Wn004"] = Ref<ZorvoEngine::Object>(loadingPrefab.Get());
    Ref<AssetMgr> assets = AssetMgr::Current();
    assets->m_Packaged.Put("Wn004", BundleCatalogEntry("", "UI/Wn004", "ui", 1, 1));
    assets->m_CatalogLoadStarted = 1;
    assets->m_Ready = 1;
    for (int frame = 0; frame < 100 && manager->IsPreloading(); ++frame)
        UITest::Frame({}, 0.05);
    UITest::Frame({}, 0.05);
    EXPECT_FALSE(manager->IsPreloading());
    EXPECT_EQ(manager->FinishedLoads(), Ui::UIManager::kPreloadCount);
    EXPECT_TRUE(manager->IsWindowShown(4));
    EXPECT_EQ(Ui::UIManager::LoadedCount(), 1.0f) << "window 4 was loaded twice";
    if (Ref<UIWindow> loading = manager->GetWindow(4))
        made.push_back(loading->CachedGameObject());

    if (Ref<UIWindow> box = manager->GetWindow(1))
        made.push_back(box->CachedGameObject());
    GameEntry::SetNoNetworkAddress(GameEntry::kNoNetworkAddress);
    AssetSource::Install(nullptr);
    LoadingTest::TheSource().usesBundles = true;
    AssetMgr::ResetForTests();
    StartupState::ResetForTests();
    Ui::UIManager::ResetStaticsForTests();
    PathUtil::ClearFolder();
    std::filesystem::remove_all(root);
}

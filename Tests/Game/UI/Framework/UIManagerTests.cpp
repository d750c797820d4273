#include "Tests/Game/UI/Framework/FrameworkTestSupport.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Game/UI/GameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/BundleCatalog.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using FrameworkTest::MakeWindow;
using FrameworkTest::Trace;
using System::Ref;

namespace
{
class UIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = FrameworkTest::StartManager(managerObject);
        EventHub::Instance()->AddWindowEventListener(&events);
        for (int32_t id : {10, 20, 30, 101})
        {
            Ref<TraceWindow> w = MakeWindow(System::String::Format(u"Wn{0:D3}", id)->ToUtf8().c_str());
            w->Setup();
            manager->RegisterWindow(w);
            windows.push_back(w);
        }
        Trace().clear();
    }
    void TearDown() override
    {
        EventHub::Instance()->RemoveWindowEventListener(&events);
        for (const Ref<TraceWindow>& w : windows)
            if (w)
                ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(w->CachedGameObject().Get()));
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
        Ui::UIManager::ResetStaticsForTests();
        EventHub::Release();
    }
    static WindowArgs Args(std::initializer_list<int32_t> v) { return System::Array<int32_t>::From(v); }
    // The assets come from the loading source, ready, with the window's prefab packaged as UI/NAME.
    static Ref<TraceWindow> PackagePrefab(const char* name)
    {
        LoadingTest::TheSource().Clear();
        LoadingTest::TheSource().usesBundles = false;
        AssetSource::Install(&LoadingTest::TheSource());
        AssetMgr::ResetForTests();
        Ref<AssetMgr> assets = AssetMgr::Current();
        assets->m_CatalogLoadStarted = 1;
        assets->m_Ready = 1;
        const std::string path = std::string("UI/") + name;
        assets->m_Packaged.Put(name, BundleCatalogEntry("", path, "ui", 1, 1));
        Ref<TraceWindow> prefab = MakeWindow(name);
        LoadingTest::TheSource().prefabs[path] = Ref<ZorvoEngine::Object>(prefab->CachedGameObject().Get());
        return prefab;
    }
    // The window loaded from the packaged prefab, the layer roots and the prefab go; the asset source
    // with them.
    void DestroyLoaded(int32_t id, const std::vector<Ref<GameObject>>& roots, const Ref<TraceWindow>& prefab)
    {
        if (Ref<UIWindow> loaded = manager->GetWindow(id))
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(loaded->CachedGameObject().Get()));
        for (const Ref<GameObject>& r : roots)
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.Get()));
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(prefab->CachedGameObject().Get()));
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
    }
    // Ten layer roots given to the manager.
    std::vector<Ref<GameObject>> MakeLayerRoots()
    {
        std::vector<Ref<GameObject>> roots;
        for (int i = 0; i < 10; ++i)
            roots.push_back(System::New<GameObject>(System::String::New("Layer")));
        manager->SetLayerRoots(roots);
        return roots;
    }
    static std::vector<int32_t> History() { return FrameworkTest::HistoryIds(); }
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    std::vector<Ref<TraceWindow>> windows;
    WindowEvents events;
};
} // namespace

TEST_F(UIManagerTest, NavigationHistoriesAndEventTraces)
{
    struct Step
    {
        const char* op;
        int32_t id;
    };
    struct Case
    {
        std::vector<Step> steps;
        const char* hooks;
        std::vector<std::string> events;
        std::vector<int32_t> history; // top first
    };
    const Case cases[] = {
        // A window the history holds below the top, navigated to again: 20 closes (notifying), 10
        // comes to the front, and 20 is where its way back leads.
        {{{"nav", 10}, {"nav", 20}, {"nav", 10}},
         "params10(1) hide10 params20(2) hide20 params10(1)",
         {"opened10", "closed10", "opened20", "closed20", "opened10"},
         {10, 20}},
        // The same window twice: closed and opened again, one entry; back closes it.
        {{{"nav", 10}, {"nav", 10}, {"back", 0}},
         "params10(1) hide10 params10(1) hide10",
         {"opened10", "closed10", "opened10", "closed10"},
         {}},
        // Back to a deeper window: every window above closes (one event each), then it opens once.
        {{{"nav", 10}, {"nav", 20}, {"nav", 30}, {"backto", 10}},
         "params10(1) hide10 params20(2) hide20 params30(3) hide30 hide20 params10(1)",
         {"opened10", "closed10", "opened20", "closed20", "opened30", "closed30", "closed20", "opened10"},
         {10}},
        // Back to 0 (never a window) empties the history without reopening anything.
        {{{"nav", 10}, {"nav", 20}, {"backto", 0}},
         "params10(1) hide10 params20(2) hide20 hide10",
         {"opened10", "closed10", "opened20", "closed20", "closed10"},
         {}},
        // Replacing the top pops it.
        {{{"nav", 10}, {"replace", 20}},
         "params10(1) hide10 params20(2)",
         {"opened10", "closed10", "opened20"},
         {20}},
    };
    for (const Case& c : cases)
    {
        Ui::UIManager::ResetStaticsForTests();
        Trace().clear();
        events.seen.clear();
        for (const Step& s : c.steps)
        {
            const std::string op = s.op;
            if (op == "nav")
                manager->Navigate(s.id, Args({s.id / 10}));
            else if (op == "replace")
                manager->ReplaceTop(s.id, Args({s.id / 10}));
            else if (op == "back")
                manager->Back();
            else if (op == "backto")
                manager->BackTo(s.id);
        }
        EXPECT_EQ(Trace(), c.hooks) << c.hooks;
        EXPECT_EQ(events.seen, c.events) << c.hooks;
        EXPECT_EQ(History(), c.history) << c.hooks;
    }
}

TEST_F(UIManagerTest, GoBackOnOneEntryThenOnNone)
{
    manager->Navigate(10, nullptr);
    events.seen.clear();
    manager->GoBack();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"closed10"}));
    EXPECT_EQ(manager->GetCurrentEntry().windowId, 10); // kept
    EXPECT_EQ(manager->GetLastClosedId(), 10);
    manager->GoBack();
    EXPECT_EQ(manager->GetCurrentEntry().windowId, 0);
    EXPECT_EQ(events.seen.size(), 1u); // nothing sent for an empty history
}

TEST_F(UIManagerTest, OpenCloseAndTheirEvents)
{
    manager->Open(20, System::Array<int32_t>::New(0));
    manager->Open(20, Args({7}));
    manager->Close(20, false);
    manager->Close(30, true);
    manager->Close(55, true); // not registered: nothing
    EXPECT_EQ(Trace(), "show20 params20(7) hide20 hide30");
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened20", "opened20", "closed30"}));
    EXPECT_FALSE(manager->IsWindowShown(20));
    EXPECT_FALSE(manager->IsWindowShown(55));
    EXPECT_FALSE(manager->GetWindow(55));
    Ref<TraceWindow> typed;
    EXPECT_TRUE(manager->TryGetWindow(30, typed));
    EXPECT_FALSE(manager->TryGetWindow(55, typed));
}

TEST_F(UIManagerTest, CloseAllEndsWithTheLoginWindowAndNoHistory)
{
    manager->Navigate(10, nullptr);
    manager->Navigate(20, nullptr);
    manager->Open(30, nullptr);
    events.seen.clear();
    manager->CloseAll();
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(manager->IsWindowShown(101));
    EXPECT_FALSE(manager->IsWindowShown(30));
    EXPECT_EQ(events.seen.back(), "opened101");
}

TEST_F(UIManagerTest, NavigationRequestsFromTheHub)
{
    EventHub::Instance()->DispatchNavigationRequest(NavigationRequest{2, Args({20, 9})});
    EXPECT_EQ(History(), (std::vector<int32_t>{20}));
    EventHub::Instance()->DispatchNavigationRequest(NavigationRequest{3, Args({30, 1, 2, 3, 4, 5, 6})});
    EXPECT_TRUE(Trace().find("params30(1,2,3,4,5,6)") != std::string::npos) << Trace();
    EventHub::Instance()->DispatchNavigationRequest(NavigationRequest{9, Args({10})}); // other kinds: nothing
    EXPECT_EQ(History(), (std::vector<int32_t>{30, 20}));
    // Too few values for kind 3: the argument error reaches the sender through the hub.
    EXPECT_THROW(EventHub::Instance()->DispatchNavigationRequest(NavigationRequest{3, Args({30, 1})}),
                 System::ManagedException);
    // Kind 4 without an available feature leaves the history alone.
    EventHub::Instance()->DispatchNavigationRequest(NavigationRequest{4, Args({0, 12})});
    EXPECT_EQ(History(), (std::vector<int32_t>{30, 20}));
}

TEST_F(UIManagerTest, FormatErrorsInsideTheHistoryAreLogged)
{
    windows[1]->failOnShow = true; // window 20
    manager->Navigate(10, nullptr);
    EXPECT_NO_THROW(manager->Navigate(20, nullptr));
    EXPECT_EQ(History(), (std::vector<int32_t>{20, 10})); // what changed before the error stays
}

TEST_F(UIManagerTest, LayersAndTheLayerTable)
{
    std::vector<Ref<GameObject>> roots;
    for (int i = 0; i < 10; ++i)
        roots.push_back(System::New<GameObject>(System::String::New("Layer")));
    manager->SetLayerRoots(roots);
    manager->Open(10, nullptr);
    manager->SetWindowLayer(10, 4);
    EXPECT_EQ(windows[0]->GetLayerIndex(), 4);
    EXPECT_TRUE(windows[0]->CachedTransform()->get_parent() == roots[4]->get_transform());
    manager->SetWindowLayer(20, 4); // not shown: nothing
    EXPECT_EQ(windows[1]->GetLayerIndex(), 0);
    EXPECT_THROW(manager->SetParentToLayer(roots[0], 10), System::ManagedException);

    manager->RegisterWindowLayers();
    EXPECT_EQ(manager->LayerOf(8), 10);
    EXPECT_EQ(manager->LayerOf(999), 9);
    EXPECT_EQ(manager->LayerOf(1), 9) << "the message box in front of every window";
    EXPECT_EQ(manager->LayerOf(77), 2);
    EXPECT_THROW(manager->RegisterWindowLayers(), System::ManagedException); // once only
    EXPECT_EQ(Ui::UIManager::WindowPrefabName(5)->ToUtf8(), "Wn005");
    for (const Ref<GameObject>& r : roots)
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.Get()));
}

TEST_F(UIManagerTest, AWindowLoadedBeforeThePreloadTakesItsTableLayer)
{
    // The scene's touch layer lies below the main window however it was loaded.
    EXPECT_EQ(manager->LayerOf(49), 0);
    EXPECT_EQ(manager->LayerOf(2), 2);
    EXPECT_THROW(manager->RegisterWindowLayers(), System::ManagedException) << "the table is there once";
}

TEST_F(UIManagerTest, PreloadEndsWhenEveryLoadHasEndedLoadedOrNot)
{
    LogCapture log;
    LoadingTest::TheSource().Clear();
    LoadingTest::TheSource().usesBundles = false;
    AssetSource::Install(&LoadingTest::TheSource());
    AssetMgr::ResetForTests();
    CoroutineHandle preload = CoroutineMgr::Start(manager->PreloadWindows());
    for (int frame = 0; frame < 300 && preload.IsRunning(); ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_FALSE(preload.IsRunning());
    EXPECT_EQ(manager->FinishedLoads(), Ui::UIManager::kPreloadCount);
    EXPECT_EQ(Ui::UIManager::GetPreloadProgress(), 0.0f); // nothing could be loaded
    EXPECT_EQ(manager->LayerOf(8), 10);

    // Opening a window whose prefab cannot be had ends once, with a log line naming the prefab.
    manager->Open(77, nullptr);
    for (int frame = 0; frame < 100 && manager->IsLoading(77); ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_FALSE(manager->IsLoading(77));
    EXPECT_TRUE(log.Contains("UIManager: window 77 could not be loaded from Wn077"));
    EXPECT_EQ(log.Count("UIManager: window 77 could not be loaded from Wn077"), 1);
    AssetSource::Install(nullptr);
    AssetMgr::ResetForTests();
}

TEST_F(UIManagerTest, ThePreloadsWindowsAreSetUpOnlyOnceTheStartUpHasItsTexts)
{
    // The bundles come before the text table: a window set up then would keep empty captions.
    Ref<TraceWindow> prefab = PackagePrefab("Wn065");
    const std::vector<Ref<GameObject>> roots = MakeLayerRoots();
    StartupState::textsPending = true;
    CoroutineHandle preload = CoroutineMgr::Start(manager->PreloadWindows());
    for (int frame = 0; frame < 30; ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_TRUE(preload.IsRunning());
    EXPECT_FALSE(manager->GetWindow(65).Get());
    EXPECT_TRUE(manager->IsLoading(65)) << "a request for it waits for the preload's load";
    EXPECT_EQ(Trace().find("init65"), std::string::npos);

    StartupState::textsPending = false;
    for (int frame = 0; frame < 100 && preload.IsRunning(); ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_FALSE(preload.IsRunning());
    ASSERT_TRUE(manager->GetWindow(65).Get());
    EXPECT_NE(Trace().find("init65"), std::string::npos);
    EXPECT_EQ(manager->GetWindow(65)->GetLayerIndex(), 4);
    DestroyLoaded(65, roots, prefab);
}

// A navigation to a window that is not loaded yet waits for its load before the history moves: a
// window that cannot be loaded leaves the current one open and the history as it was; one that
// loads is then opened through the history once, however often it was asked for meanwhile.
TEST_F(UIManagerTest, ANavigationWaitsForItsWindowAndOneThatCannotLoadLeavesTheCurrentWindowOpen)
{
    LogCapture log;
    Ref<TraceWindow> prefab = PackagePrefab("Wn054");
    const std::vector<Ref<GameObject>> roots = MakeLayerRoots();
    auto settle = [&](int32_t id) {
        for (int frame = 0; frame < 100 && manager->IsLoading(id); ++frame)
            BehaviourTest::Frame(0.05);
        EXPECT_FALSE(manager->IsLoading(id));
    };

    manager->Navigate(10, nullptr);
    manager->Navigate(53, nullptr); // no prefab
    EXPECT_TRUE(manager->IsWindowShown(10)) << "nothing moves while the window loads";
    settle(53);
    EXPECT_EQ(log.Count("UIManager: window 53 could not be loaded from Wn053"), 1);
    EXPECT_TRUE(manager->IsWindowShown(10)) << "the current window stays open";
    EXPECT_EQ(History(), (std::vector<int32_t>{10}));
    EXPECT_EQ(manager->GetCurrentEntry().windowId, 10);
    manager->ReplaceTop(53, nullptr);
    settle(53);
    EXPECT_TRUE(manager->IsWindowShown(10));
    EXPECT_EQ(History(), (std::vector<int32_t>{10}));

    // A window that loads: asked for twice (a tap twice) it is opened once, over the window before.
    events.seen.clear();
    manager->Navigate(54, Args({7}));
    manager->Navigate(54, Args({7}));
    EXPECT_TRUE(manager->IsWindowShown(10));
    settle(54);
    EXPECT_TRUE(manager->IsWindowShown(54));
    EXPECT_FALSE(manager->IsWindowShown(10));
    EXPECT_EQ(History(), (std::vector<int32_t>{54, 10}));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"closed10", "opened54"}));
    manager->GoBack();
    EXPECT_TRUE(manager->IsWindowShown(10));
    EXPECT_EQ(History(), (std::vector<int32_t>{10}));

    DestroyLoaded(54, roots, prefab);
}

// A window that cannot load however it fails (no prefab, a prefab without a window, a window whose
// set-up fails, its bundle gone) ends its load once: the wait of its load is released (nothing left
// to block input), the player is told in words, nothing of the failed copy stays in the layer, and
// the window under it stays open and can be left as before.
TEST_F(UIManagerTest, AWindowThatCannotLoadReleasesItsWaitTellsThePlayerAndLeavesTheWindowUnder)
{
    enum class Fault
    {
        kNoPrefab,
        kNoWindow,
        kSetupFails,
        kBundleGone
    };
    const struct
    {
        const char* name;
        Fault fault;
    } cases[] = {{"no prefab", Fault::kNoPrefab},
                 {"a prefab without a window", Fault::kNoWindow},
                 {"a window whose set-up fails", Fault::kSetupFails},
                 {"its bundle gone", Fault::kBundleGone}};
    auto texts = ConfigTables::TextTable::New();
    texts->Add(Ui::UIManager::kCouldNotOpenText, System::String::New("This window cannot be opened now."));
    ConfigTables::SetTextTable(texts);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingGameUi ui;
        Ref<TraceWindow> prefab = PackagePrefab("Wn054");
        Ref<GameObject> plain = System::New<GameObject>(System::String::New("Plain"));
        Ref<AssetMgr> assets = AssetMgr::Current();
        switch (c.fault)
        {
        case Fault::kNoPrefab: assets->m_Packaged = BundleCatalog(); break;
        case Fault::kNoWindow: LoadingTest::TheSource().prefabs["UI/Wn054"] = Ref<ZorvoEngine::Object>(plain.Get()); break;
        case Fault::kSetupFails: TraceWindow::failOnInit = true; break;
        case Fault::kBundleGone: LoadingTest::TheSource().usesBundles = true; break; // its download answers 404
        }
        const std::vector<Ref<GameObject>> roots = MakeLayerRoots();
        manager->Navigate(10, nullptr);
        manager->Navigate(54, Args({7}));
        for (int frame = 0; frame < 100 && manager->IsLoading(54); ++frame)
            BehaviourTest::Frame(0.05);
        TraceWindow::failOnInit = false;
        EXPECT_FALSE(manager->IsLoading(54));
        EXPECT_FALSE(manager->GetWindow(54).Get());
        EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0) << "the load's wait is released";
        EXPECT_FALSE(manager->IsWindowShown(3)) << "no blocker is left over the window under";
        EXPECT_EQ(log.Count("UIManager: window 54 could not be loaded from Wn054"), 1);
        EXPECT_EQ(ui.TakeMessageTexts(), (std::vector<std::string>{"This window cannot be opened now."}));
        EXPECT_EQ(roots[Ui::UIManager::kDefaultLayer]->get_transform()->get_childCount(), 0) << "no copy of the prefab stays";
        EXPECT_TRUE(GameObject::Find(System::String::New("Plain(Clone)")) == nullptr) << "nor a copy without its window";
        EXPECT_TRUE(manager->IsWindowShown(10));
        EXPECT_EQ(History(), (std::vector<int32_t>{10}));
        // The window under works on: it navigates and comes back as before.
        manager->Navigate(20, nullptr);
        manager->GoBack();
        EXPECT_TRUE(manager->IsWindowShown(10));
        EXPECT_EQ(History(), (std::vector<int32_t>{10}));
        manager->GoBack();
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(plain.Get()));
        DestroyLoaded(54, roots, prefab);
        RequestWaitCtrl::Instance()->Clear();
    }
    ConfigTables::SetTextTable(nullptr);
}

TEST_F(UIManagerTest, AWindowLoadStoppedHalfWayCanBeAskedForAgain)
{
    // Every routine stops when the connection drops; the loads running then end half-way.
    Ref<TraceWindow> prefab = PackagePrefab("Wn054");
    const std::vector<Ref<GameObject>> roots = MakeLayerRoots();
    Ref<AssetMgr> assets = AssetMgr::Current();
    assets->m_Ready = 0; // the loads wait for the bundles
    manager->Navigate(10, nullptr);
    manager->Navigate(54, Args({7}));
    manager->Open(54, Args({7}));   // a plain open waiting on the same load
    manager->Navigate(54, Args({7})); // dropped: a navigation already waits
    BehaviourTest::Frame(0.05);
    ASSERT_TRUE(manager->IsLoading(54));
    EXPECT_TRUE(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::WindowLoad, 54, 0) >= 0);
    CoroutineMgr::StopAll();
    BehaviourTest::Frame(0.05);
    EXPECT_FALSE(manager->IsLoading(54));
    EXPECT_FALSE(RequestWaitCtrl::Instance()->IndexOf(RequestWaitKind::WindowLoad, 54, 0) >= 0);

    assets->m_Ready = 1;
    manager->Navigate(54, Args({7}));
    for (int frame = 0; frame < 100 && manager->IsLoading(54); ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_TRUE(manager->IsWindowShown(54));
    EXPECT_EQ(History(), (std::vector<int32_t>{54, 10}));

    DestroyLoaded(54, roots, prefab);
}

TEST_F(UIManagerTest, TheStartupWindowsBringTheBattleWindowFromItsBundleOnce)
{
    // A battle fills window 11 with its units' cards in the frame it opens it, so the start-up
    // loads the window beforehand (hidden, on its layer); a later run keeps the window there.
    Ref<TraceWindow> prefab = PackagePrefab("Wn011");
    const std::vector<Ref<GameObject>> roots = MakeLayerRoots();

    auto runStartupWindows = [&] {
        CoroutineHandle load = CoroutineMgr::Start(manager->LoadStartupWindows());
        for (int frame = 0; frame < 100 && load.IsRunning(); ++frame)
            BehaviourTest::Frame(0.05);
        EXPECT_FALSE(load.IsRunning());
        return manager->GetWindow(11);
    };
    Ref<UIWindow> window = runStartupWindows();
    ASSERT_TRUE(window.Get());
    EXPECT_NE(window.Get(), static_cast<UIWindow*>(prefab.Get())) << "a copy of the prefab";
    EXPECT_TRUE(window->CachedTransform()->get_parent() == roots[2]->get_transform());
    EXPECT_EQ(window->GetLayerIndex(), 2);
    EXPECT_FALSE(manager->IsWindowShown(11)) << "loaded hidden, for the battle to open";
    const int32_t layerChildren = roots[2]->get_transform()->get_childCount();
    EXPECT_EQ(runStartupWindows().Get(), window.Get());
    EXPECT_EQ(roots[2]->get_transform()->get_childCount(), layerChildren) << "no second copy";

    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(window->CachedGameObject().Get()));
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(prefab->CachedGameObject().Get()));
    for (const Ref<GameObject>& r : roots)
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.Get()));
    AssetSource::Install(nullptr);
    AssetMgr::ResetForTests();
}

TEST_F(UIManagerTest, TheDialogsComePackagedUntilTheirBundleCopiesTakeOver)
{
    // Before the update check no bundle can be had: the message box and the notices come from the
    // packaged start-up folder, each on its table layer, so that start-up's first failure shows.
    LoadingTest::TheSource().Clear();
    LoadingTest::TheSource().usesBundles = false;
    AssetSource::Install(&LoadingTest::TheSource());
    AssetMgr::ResetForTests();
    std::vector<Ref<TraceWindow>> prefabs;
    for (const char* path : {"UI/Startup/Wn001", "UI/Startup/Wn005", "UI/Wn001", "UI/Wn005"})
    {
        prefabs.push_back(MakeWindow(std::string(path).substr(std::string(path).size() - 5).c_str()));
        LoadingTest::TheSource().prefabs[path] = Ref<ZorvoEngine::Object>(prefabs.back()->CachedGameObject().Get());
    }
    std::vector<Ref<GameObject>> roots;
    for (int i = 0; i < 10; ++i)
        roots.push_back(System::New<GameObject>(System::String::New("Layer")));
    manager->SetLayerRoots(roots);
    auto run = [](Ref<System::IEnumerator> routine) {
        CoroutineHandle load = CoroutineMgr::Start(routine);
        for (int frame = 0; frame < 300 && load.IsRunning(); ++frame)
            BehaviourTest::Frame(0.05);
        EXPECT_FALSE(load.IsRunning());
    };
    run(manager->PreloadWindows());
    Ref<UIWindow> box = manager->GetWindow(1);
    Ref<UIWindow> notices = manager->GetWindow(5);
    ASSERT_TRUE(box.Get());
    ASSERT_TRUE(notices.Get());
    EXPECT_TRUE(manager->IsPackagedCopy(1));
    EXPECT_TRUE(manager->IsPackagedCopy(5));
    EXPECT_TRUE(box->CachedTransform()->get_parent() == roots[9]->get_transform());
    EXPECT_EQ(box->GetLayerIndex(), 9);
    EXPECT_TRUE(notices->CachedTransform()->get_parent() == roots[6]->get_transform());
    EXPECT_EQ(Ui::UIManager::GetPreloadProgress(), 0.0f) << "packaged windows are not counted";

    // The bundles are ready: the box's bundle copy takes over; the notices, being shown, keep theirs.
    Ref<AssetMgr> assets = AssetMgr::Current();
    assets->m_CatalogLoadStarted = 1;
    assets->m_Ready = 1;
    assets->m_Packaged.Put("Wn001", BundleCatalogEntry("", "UI/Wn001", "ui", 1, 1));
    assets->m_Packaged.Put("Wn005", BundleCatalogEntry("", "UI/Wn005", "ui", 1, 1));
    manager->Open(5, nullptr);
    run(manager->LoadStartupWindows());
    Ref<UIWindow> bundleBox = manager->GetWindow(1);
    ASSERT_TRUE(bundleBox.Get());
    EXPECT_NE(bundleBox.Get(), box.Get());
    EXPECT_FALSE(manager->IsPackagedCopy(1));
    EXPECT_TRUE(bundleBox->CachedTransform()->get_parent() == roots[9]->get_transform());
    EXPECT_EQ(manager->GetWindow(5).Get(), notices.Get());
    EXPECT_TRUE(manager->IsPackagedCopy(5));
    BehaviourTest::Frame(0.05);
    EXPECT_TRUE(IsDead(box.Get())) << "the packaged box is gone";

    // Once closed, the notices' packaged copy gives way at the next load of the bundle copy.
    manager->Close(5, true);
    run(manager->LoadStartupWindows());
    EXPECT_NE(manager->GetWindow(5).Get(), notices.Get());
    EXPECT_FALSE(manager->IsPackagedCopy(5));

    for (int32_t id : {1, 5})
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(manager->GetWindow(id)->CachedGameObject().Get()));
    for (const Ref<TraceWindow>& prefab : prefabs)
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(prefab->CachedGameObject().Get()));
    for (const Ref<GameObject>& r : roots)
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.Get()));
    AssetSource::Install(nullptr);
    AssetMgr::ResetForTests();
}

TEST_F(UIManagerTest, AWindowShownAgainComesInFrontOfItsLayer)
{
    Ref<GameObject> root = System::New<GameObject>(System::String::New("Layer"));
    for (const Ref<TraceWindow>& w : windows)
        w->CachedTransform()->SetParent(root->get_transform(), false);
    manager->Open(10, nullptr);
    manager->Open(20, nullptr);
    manager->Close(10, true);
    EXPECT_EQ(windows[1]->CachedTransform()->GetSiblingIndex(), 3);
    manager->Open(10, nullptr);
    EXPECT_EQ(windows[0]->CachedTransform()->GetSiblingIndex(), 3) << "the window shown again is in front";

    // A shown window that covers what opens after it (a loading screen) stays in front; once it is
    // closed, the next window opened comes in front again.
    windows[2]->covers = true;
    manager->Open(30, nullptr);
    manager->Open(20, nullptr);
    EXPECT_EQ(windows[2]->CachedTransform()->GetSiblingIndex(), 3) << "the covering window went behind";
    EXPECT_EQ(windows[1]->CachedTransform()->GetSiblingIndex(), 2);
    manager->Close(30, true);
    manager->Open(10, nullptr);
    EXPECT_EQ(windows[0]->CachedTransform()->GetSiblingIndex(), 3);
    for (const Ref<TraceWindow>& w : windows)
        w->CachedTransform()->SetParent(nullptr, false);
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(root.Get()));
}

TEST_F(UIManagerTest, TheManagerIsTheGameUiOfTheLowerLayers)
{
    ASSERT_EQ(GetGameUi(), Ui::UIManager::GameUi());
    // Through the lower layers' entry points (the manager found as the live instance).
    Game::UIManager::Navigate(10, {4});
    Game::UIManager::Navigate(20);
    EXPECT_TRUE(Game::UIManager::IsShown(20));
    Game::UIManager::Back();
    EXPECT_TRUE(Game::UIManager::IsShown(10));
    EXPECT_EQ(Trace(), "params10(4) hide10 show20 hide20 params10(4)");
    EXPECT_EQ(Game::UIManager::GetWindowAs<TraceWindow>(30).Get(), windows[2].Get());
    Game::UIManager::Close(10);
    EXPECT_EQ(events.seen.back(), "closed10");
}

// A window closes itself the way it came: one the navigation brought goes back to what it put away,
// one opened over another closes alone.
TEST_F(UIManagerTest, AWindowDismissedGoesTheWayItCame)
{
    Game::UIManager::Navigate(10);
    Game::UIManager::Navigate(20);
    ASSERT_FALSE(Game::UIManager::IsShown(10));
    Game::UIManager::Dismiss(20);
    EXPECT_FALSE(Game::UIManager::IsShown(20));
    EXPECT_TRUE(Game::UIManager::IsShown(10));
    Game::UIManager::Open(30, {});
    Game::UIManager::Dismiss(30);
    EXPECT_FALSE(Game::UIManager::IsShown(30));
    EXPECT_TRUE(Game::UIManager::IsShown(10));
    EXPECT_EQ(Ui::UIManager::HistorySnapshot().size(), 1u);
}

TEST_F(UIManagerTest, AWindowOpenedOverTheCurrentWindowGoesWithIt)
{
    // 20 and 30 stand on one layer, 10 on another.
    // Put away by Back: the window over it goes too.
    Game::UIManager::Navigate(20);
    Game::UIManager::Open(30, {});
    manager->GoBack();
    EXPECT_FALSE(Game::UIManager::IsShown(20));
    EXPECT_FALSE(Game::UIManager::IsShown(30));

    // Put away by a navigation onwards: the window over it does not stay over the next one, nor
    // come back with it.
    Game::UIManager::Navigate(20);
    Game::UIManager::Open(30, {});
    Game::UIManager::Navigate(10);
    EXPECT_FALSE(Game::UIManager::IsShown(30));
    manager->GoBack();
    EXPECT_TRUE(Game::UIManager::IsShown(20));
    EXPECT_FALSE(Game::UIManager::IsShown(30));
    manager->GoBack();

    // A window of another layer (a notice, a tip, a box) is no one's; nor is the HUD.
    Game::UIManager::Navigate(20);
    Game::UIManager::Open(10, {});
    manager->GoBack();
    EXPECT_TRUE(Game::UIManager::IsShown(10));
    Game::UIManager::Close(10);
}

// What is asked of a window that is not loaded yet (a dialog of a tap that comes before its box)
// waits for the load and runs once the window is there, in the order it was asked; a window that
// cannot be loaded is reported once and its calls go, said in the log.
TEST_F(UIManagerTest, CallsForAWindowNotLoadedYetRunOnceItsLoadHasBroughtIt)
{
    LogCapture log;
    LoadingTest::TheSource().Clear();
    LoadingTest::TheSource().usesBundles = false;
    AssetSource::Install(&LoadingTest::TheSource());
    AssetMgr::ResetForTests();
    Ref<TraceWindow> prefab = MakeWindow("Wn001");
    LoadingTest::TheSource().prefabs["UI/Startup/Wn001"] = Ref<ZorvoEngine::Object>(prefab->CachedGameObject().Get());
    const std::vector<Ref<GameObject>> roots = MakeLayerRoots();
    std::vector<std::string> ran;
    manager->WhenLoaded(1, [&] { ran.push_back(manager->GetWindow(1).Get() ? "first" : "first without the box"); });
    manager->WhenLoaded(1, [&] { ran.push_back("second"); });
    for (int frame = 0; frame < 100 && manager->WaitingCalls() > 0; ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(manager->GetWindow(1).Get());
    EXPECT_TRUE(manager->IsPackagedCopy(1)) << "the dialog's packaged copy, which its bundle copy takes over from";
    EXPECT_FALSE(manager->IsWindowShown(1)) << "loaded, not opened: the call shows what it has to";
    EXPECT_FALSE(manager->IsLoading(1));

    // Loaded: a call runs at once.
    manager->WhenLoaded(1, [&] { ran.push_back("third"); });
    EXPECT_EQ(ran.size(), 3u);

    // A window that cannot be had: reported once, in the log and to the player; its calls go, and
    // a later one is dropped with a line of its own rather than loading again and again.
    manager->WhenLoaded(88, [&] { ran.push_back("never"); });
    for (int frame = 0; frame < 100 && manager->WaitingCalls() > 0; ++frame)
        BehaviourTest::Frame(0.05);
    EXPECT_EQ(manager->WaitingCalls(), 0u);
    EXPECT_EQ(log.Count("UIManager: window 88 could not be loaded from Wn088"), 1);
    manager->WhenLoaded(88, [&] { ran.push_back("never"); });
    EXPECT_TRUE(log.ContainsSubstring("UIManager: window 88 could not be loaded before"));
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(manager->WaitingCalls(), 0u);

    DestroyLoaded(1, roots, prefab);
}

// What a window shows follows the state: its one refresh runs as it opens, then once after every
// change of the state while it shows (the frame's replies and pushes handled), never while it is
// hidden and never again for the same change.
TEST_F(UIManagerTest, EveryShownWindowDrawsTheStateOnceAfterItChanged)
{
    for (const Ref<TraceWindow>& w : windows)
        w->traceDraws = true;
    manager->Open(10, nullptr);
    manager->Open(20, Args({4}));
    EXPECT_EQ(Trace(), "show10 draw10 params20(4) draw20");
    Trace().clear();
    manager->RedrawStaleWindows();
    EXPECT_EQ(Trace(), ""); // nothing changed since they drew
    StateChanges::Note();
    manager->Close(20, false);
    Trace().clear();
    manager->RedrawStaleWindows();
    EXPECT_EQ(Trace(), "draw10"); // window 20, hidden, draws when it opens again
    manager->RedrawStaleWindows();
    EXPECT_EQ(Trace(), "draw10");
    Trace().clear();
    manager->Open(20, nullptr);
    EXPECT_EQ(Trace(), "show20 draw20");
}

TEST_F(UIManagerTest, AWindowThatMarksSomethingSeenAsItDrawsDrawsOnce)
{
    windows[0]->traceDraws = true;
    windows[0]->changesAsItDraws = true;
    manager->Open(10, nullptr);
    StateChanges::Note();
    Trace().clear();
    for (int32_t frame = 0; frame < 3; ++frame)
        manager->RedrawStaleWindows();
    EXPECT_EQ(Trace(), "draw10");
}

// A window whose drawing fails is reported as the window's fault and the others still draw.
TEST_F(UIManagerTest, AWindowThatCannotDrawTheStateIsLoggedAndTheOthersDraw)
{
    windows[1]->traceDraws = true;
    manager->Open(10, nullptr);
    manager->Open(20, nullptr);
    windows[0]->failOnDraw = true;
    LogCapture log;
    StateChanges::Note();
    Trace().clear();
    manager->RedrawStaleWindows();
    EXPECT_EQ(Trace(), "draw20");
    EXPECT_TRUE(log.ContainsSubstring("UIWindow: window 10 could not draw the state"));
}

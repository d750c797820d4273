// The entry behaviour: the edition set up on wake, the engine's clock driving routine deadlines,
// the start-up routine started on start and again through the restart notice.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Foundation/Notices.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;

namespace
{
double gEntryTestTime = 0;
double EntryTestTime() { return gEntryTestTime; }

Ref<System::IEnumerator> EntryTestForever()
{
    for (;;)
        co_yield nullptr;
}

Ref<System::IEnumerator> EntryTestStartup(int* runs)
{
    ++*runs;
    co_return;
}

// The entry behaviour's wake changes the screen's sleep time: the player always has a screen.
void EntryTestEnsureScreen()
{
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerHeadless(1024, 768));
}

TEST(GameEntry, WakeSetsUpTheEditionAndStartRunsTheStartupRoutine)
{
    EntryTestEnsureScreen();
    BuildConfig::ResetForTests();
    int runs = 0;
    GameEntry::SetStartupRoutine([&runs] { return EntryTestStartup(&runs); });
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Entry"));
    go->AddComponent<GameEntry>();
    EXPECT_TRUE(BuildConfig::IsInitialised());
    BehaviourTest::Frames(3);
    EXPECT_EQ(runs, 1);
    // The notice that restarts start-up runs the routine again.
    BundleManager::Restart();
    BehaviourTest::Frames(2);
    EXPECT_EQ(runs, 2);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
    GameEntry::SetStartupRoutine(nullptr);
}

TEST(GameEntry, RoutineDeadlinesRunOnTheEngineClock)
{
    GameClock::Source* previous = GameClock::CurrentSource();
    GameClock::SetSource(nullptr);
    ASSERT_TRUE(GameClock::InstallEngineClock());

    SetPlatformTimeQuery(&EntryTestTime);
    auto* time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
    SetManagerInSlot(kTimeManager, time);
    gEntryTestTime = 100.0;
    time->ResetTime(true);
    auto frame = [&](double dt) {
        gEntryTestTime += dt;
        time->Update();
        BehaviourTest::Frame(dt);
    };
    frame(0.02);
    const float start = GameClock::Time();
    EndState end = EndState::Finished;
    bool done = false;
    CoroutineMgr::Start(EntryTestForever(), [&](CoroutineEx&, EndState s) {
        end = s;
        done = true;
    }, 0.5f);
    for (int i = 0; i < 20 && !done; ++i)
        frame(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(end, EndState::TimedOut);
    EXPECT_GT(GameClock::Time(), start + 0.45f);
    EXPECT_GT(GameClock::RealTime(), 0.5f);
    EXPECT_NEAR(GameClock::DeltaTime(), 0.1f, 1e-4f);

    SetManagerInSlot(kTimeManager, nullptr);
    GameClock::SetSource(previous);
}
} // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
// ---- Screen -----------------------------------------------------------------------------------------

class RecordingScreen : public ScreenManagerHeadless
{
public:
    RecordingScreen() : ScreenManagerHeadless(1024, 768) {}
    bool ChangeResolutionNow(int width, int height, bool fullscreen, int refreshRate) override
    {
        ++changes;
        lastFullscreen = fullscreen;
        return ScreenManagerHeadless::ChangeResolutionNow(width, height, fullscreen, refreshRate);
    }
    void ChangeCursorLocked(bool locked) override { lockCalls.push_back(locked); }
    int changes = 0;
    bool lastFullscreen = false;
    std::vector<bool> lockCalls;
};

int gRotationRequests = 0;
}

TEST(ScreenManager, QueuedResolutionAppliesAtFrameEnd)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.ApplyQueuedResolution());
    EXPECT_EQ(screen.changes, 0);

    screen.QueueFullscreen(1);
    EXPECT_TRUE(screen.ApplyQueuedResolution());
    EXPECT_EQ(screen.changes, 1);
    EXPECT_TRUE(screen.lastFullscreen);
    EXPECT_EQ(screen.Width(), 1024);
    EXPECT_EQ(screen.GetRequestedFullscreen(), -1);

    // Several requests in one frame collapse into the last.
    screen.QueueResolution(640, 480, 0, 30);
    screen.QueueResolution(800, 600, -1, -1);
    EXPECT_TRUE(screen.ApplyQueuedResolution());
    EXPECT_EQ(screen.Width(), 800);
    EXPECT_EQ(screen.CurrentResolution().refreshRate, 0);
    EXPECT_TRUE(screen.FullscreenState());
}

TEST(ScreenManager, OrientationsAndCursor)
{
    RecordingScreen screen;
    const int expected[] = {1, 2, 4, 3};
    for (int setting = 0; setting < 4; ++setting)
    {
        screen.QueueDefaultOrientation(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[setting]);
    }
    screen.QueueDefaultOrientation(7);
    EXPECT_EQ(screen.GetRequestedOrientation(), 3);

    gRotationRequests = 0;
    SetAttemptRotationFunction([] { ++gRotationRequests; });
    screen.ChangeAllowedOrientation(kAllowLandscapeLeft, true);
    screen.ChangeAllowedOrientation(kAllowPortrait, true);
    screen.ChangeAllowedOrientation(kAllowLandscapeLeft, false);
    SetAttemptRotationFunction(nullptr);
    EXPECT_EQ(screen.GetAllowedOrientations(), uint32_t(kAllowPortrait));
    EXPECT_EQ(gRotationRequests, 3);

    screen.ChangeCursorLockAllowed(true);
    EXPECT_TRUE(screen.lockCalls.empty());
    screen.ChangeCursorLockAllowed(false);
    EXPECT_EQ(screen.lockCalls, std::vector<bool>{false});
    EXPECT_FALSE(screen.GetAllowCursorLock());
}

// ---- Preload manager -----------------------------------------------------------------------------------

namespace
{
std::vector<std::string> gPreloadEvents;
std::atomic<int> gPerformed{0};

class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(std::string name, int priority) : m_Name(std::move(name)) { m_Priority = priority; }
    ~TestOperation() override { gPreloadEvents.push_back("delete " + m_Name); }
    void Perform() override
    {
        order.push_back(m_Name);
        ++gPerformed;
    }
    void IntegrateMainThread() override { gPreloadEvents.push_back("integrate " + m_Name); }
    bool GetAllowSceneActivation() override { return allowActivation; }
    bool MustCompleteNextFrame() override { return mustComplete; }

    static inline std::vector<std::string> order;
    bool allowActivation = true;
    bool mustComplete = false;

private:
    std::string m_Name;
};

void OnCancel(AsyncOperation&, void* name) { gPreloadEvents.push_back(std::string("cancel ") + static_cast<const char*>(name)); }

class PreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPreloadEvents.clear();
        TestOperation::order.clear();
        gPerformed = 0;
    }
    void TearDown() override { DestroyPreloadManager(); }
};
}

TEST_F(PreloadTest, HigherPriorityIsPerformedFirstAndIntegrationKeepsThatOrder)
{
    PreloadManager& manager = GetPreloadManager();
    TestOperation* low = new TestOperation("low", 0);
    TestOperation* high = new TestOperation("high", 2);
    TestOperation* highLater = new TestOperation("high later", 2);
    manager.AddToQueue(low);
    manager.AddToQueue(high);
    manager.AddToQueue(highLater);
    EXPECT_EQ(low->GetReferenceCount(), 2);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(TestOperation::order, (std::vector<std::string>{"high", "high later", "low"}));
    EXPECT_EQ(gPreloadEvents, (std::vector<std::string>{"integrate high", "integrate high later", "integrate low"}));
    EXPECT_TRUE(low->IsDone());
    EXPECT_EQ(manager.GetThreadPriority(), 1);
    low->Release();
    high->Release();
    highLater->Release();
    EXPECT_FALSE(manager.IsLoadingOrQueued());
}

TEST_F(PreloadTest, AnOperationWaitingForActivationBlocksLaterIntegrations)
{
    PreloadManager& manager = GetPreloadManager();
    TestOperation* scene = new TestOperation("scene", 0);
    scene->allowActivation = false;
    TestOperation* other = new TestOperation("other", 0);
    manager.AddToQueue(scene);
    UpdatePreloading(); // starts the thread
    manager.AddToQueue(other);
    while (gPerformed < 2)
        UpdatePreloading();
    for (int i = 0; i < 5; ++i)
        UpdatePreloading();
    EXPECT_TRUE(gPreloadEvents.empty());
    EXPECT_EQ(scene->GetState(), PreloadManagerOperation::kPerformed);
    scene->allowActivation = true;
    UpdatePreloading();
    EXPECT_EQ(gPreloadEvents, (std::vector<std::string>{"integrate scene", "integrate other"}));
    scene->Release();
    other->Release();
}

TEST_F(PreloadTest, MustCompleteNextFrameWaitsForEverything)
{
    PreloadManager& manager = GetPreloadManager();
    TestOperation* a = new TestOperation("a", 0);
    TestOperation* b = new TestOperation("b", 0);
    b->mustComplete = true;
    manager.AddToQueue(a);
    manager.AddToQueue(b);
    UpdatePreloading();
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    a->Release();
    b->Release();
}

TEST_F(PreloadTest, StopCancelsWhatIsStillQueued)
{
    PreloadManager& manager = GetPreloadManager();
    static const char kName[] = "queued";
    TestOperation* queued = new TestOperation("queued", 0);
    queued->SetCancelCallback(&OnCancel, const_cast<char*>(kName));
    manager.AddToQueue(queued);
    queued->Release(); // the manager holds the last reference
    manager.Stop();
    EXPECT_EQ(gPreloadEvents, (std::vector<std::string>{"cancel queued", "delete queued"}));
    EXPECT_TRUE(TestOperation::order.empty());
    EXPECT_FALSE(manager.IsThreadRunning());
}

TEST(PreloadBudget, ByThreadPriority)
{
    const int expected[] = {2, 4, 10, 4, 50, 4, 4};
    for (int priority = 0; priority < 7; ++priority)
        EXPECT_EQ(PreloadManager::IntegrationBudgetMs(priority), expected[priority]);
}

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/iOS/Application.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/Motion.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/UserDefaults.h"
#include "Tests/Support/TestFolders.h"

using namespace ios;

namespace
{
std::string MakeTempDir()
{
    std::string pattern = TestFolderPattern("zorvo-ios");
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}
}

TEST(HeadlessDriver, DisplayLinkFiresEveryIntervalRefreshesAndNotWhilePaused)
{
    HeadlessDriver& driver = HeadlessDriver::Instance();
    driver.ResetClock();
    std::vector<double> fired;
    auto link = DisplayLink::Create([&](DisplayLink& l) { fired.push_back(l.Timestamp()); });
    link->SetFrameInterval(2);
    driver.StepRefresh(4);
    EXPECT_TRUE(fired.empty()); // not added to the run loop yet
    link->AddToRunLoop();
    driver.StepRefresh(6);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[1] - fired[0], 2.0 / 60.0, 1e-9);
    link->SetPaused(true);
    driver.StepRefresh(4);
    EXPECT_EQ(fired.size(), 3u);
    link->SetPaused(false);
    link->SetFrameInterval(1);
    driver.StepRefresh(3);
    EXPECT_EQ(fired.size(), 6u);
    link->Invalidate();
    driver.StepRefresh(2);
    EXPECT_EQ(fired.size(), 6u);
}

TEST(HeadlessDriver, MainQueueRunsBlocksInOrderIncludingNestedOnes)
{
    std::vector<int> order;
    MainQueue::Async([&] {
        order.push_back(1);
        MainQueue::Async([&] { order.push_back(3); });
    });
    MainQueue::Async([&] { order.push_back(2); });
    EXPECT_EQ(MainQueue::Drain(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Application, LifeCycleCallsDelegateAndPostsNotificationsInOrder)
{
    struct Recorder : ApplicationDelegate
    {
        std::vector<std::string> calls;
        bool DidFinishLaunching() override { calls.push_back("launch"); return true; }
        void DidBecomeActive() override { calls.push_back("active"); }
        void WillResignActive() override { calls.push_back("resign"); }
        void DidEnterBackground() override { calls.push_back("background"); }
        void WillEnterForeground() override { calls.push_back("foreground"); }
        void WillTerminate() override { calls.push_back("terminate"); }
    } delegate;
    Application::Reset();
    NotificationCenter::Reset();
    std::vector<std::string> posted;
    for (const char* name : {kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification,
                             kApplicationDidEnterBackgroundNotification, kApplicationWillEnterForegroundNotification,
                             kApplicationWillTerminateNotification})
        NotificationCenter::AddObserver(name, [&](const Notification& n) { posted.push_back(n.name); });

    EXPECT_TRUE(Application::Launch(&delegate));
    EXPECT_EQ(Application::State(), kApplicationStateActive);
    Application::ResignActive();
    Application::ResignActive(); // already inactive: nothing
    Application::EnterBackground();
    EXPECT_EQ(Application::State(), kApplicationStateBackground);
    Application::EnterForeground();
    Application::BecomeActive();
    Application::Terminate();
    Application::BecomeActive(); // after termination: nothing
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "active", "resign", "background", "foreground",
                                                         "active", "terminate"}));
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_EQ(posted.front(), kApplicationDidBecomeActiveNotification);
    Application::Reset();
    NotificationCenter::Reset();
}

TEST(Screen, ConnectAndDisconnectPostNotificationsWithTheScreen)
{
    Screen::Reset();
    NotificationCenter::Reset();
    std::vector<std::pair<std::string, void*>> seen;
    NotificationCenter::AddObserver(kScreenDidConnectNotification,
                                    [&](const Notification& n) { seen.emplace_back(n.name, n.object); });
    auto id = NotificationCenter::AddObserver(kScreenDidDisconnectNotification,
                                              [&](const Notification& n) { seen.emplace_back(n.name, n.object); });
    Screen* external = Screen::Connect({1280, 720}, 1);
    EXPECT_EQ(Screen::Screens().size(), 2u);
    EXPECT_EQ(external->PreferredMode().size, (Size{1280, 720}));
    Screen::Disconnect(external);
    EXPECT_EQ(Screen::Screens().size(), 1u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, external);
    EXPECT_EQ(seen[1].first, kScreenDidDisconnectNotification);
    NotificationCenter::RemoveObserver(id);
    Screen* another = Screen::Connect({800, 600}, 1);
    Screen::Disconnect(another);
    EXPECT_EQ(seen.size(), 3u);
    // The main screen follows the device profile.
    EXPECT_EQ(Screen::MainScreen()->CurrentMode().size, (Size{750, 1334}));
    NotificationCenter::Reset();
}

TEST(GLContext, SurfacelessContextRendersIntoADrawableAndReadsBackPixels)
{
    auto context = GLContext::Create(kGLESAPI3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(GLContext::SetCurrent(context.get()));
    EXPECT_EQ(GLContext::Current(), context.get());

    GLLayer layer;
    layer.bounds = {0, 0, 8, 4};
    layer.contentsScale = 2;
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A drawable holds its pixels as B, G, R, A bytes (the driver's preferred read order says so) and
    // reads back as RGBA8 all the same.
    GLint readFormat = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    EXPECT_EQ(readFormat, 0x80E1); // GL_BGRA_EXT
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    unsigned char pixels[16 * 8 * 4] = {};
    glReadPixels(0, 0, 16, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255); // blue corner
    const unsigned char* far = pixels + (7 * 16 + 15) * 4;
    EXPECT_EQ(far[0], 255);
    EXPECT_EQ(far[2], 0);

    HeadlessDriver::Instance().ResetPresents();
    EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(HeadlessDriver::Instance().PresentCount(), 1);
    EXPECT_EQ(HeadlessDriver::Instance().LastPresentedRenderbuffer(), renderbuffer);
    EXPECT_EQ(GLDrawableOfRenderbuffer(renderbuffer), &layer);

    // Detaching the drawable: the renderbuffer can no longer be presented.
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    GLContext::SetCurrent(nullptr);
}

// A present hands the frame to the rasteriser, and the next present returns only once the frame
// before it has been drawn, as a device's display with two buffers does: the rasteriser never holds
// more than the frame being drawn and the one being made, however far the main thread could run
// ahead of it.
TEST(GLContext, APresentSubmitsTheFrameAndTheNextWaitsUntilItIsDrawn)
{
    auto context = GLContext::Create(kGLESAPI3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(GLContext::SetCurrent(context.get()));
    GLLayer layer;
    layer.bounds = {0, 0, 256, 128};
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);

    const auto status = [](GLsync fence) {
        GLint value = 0;
        glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &value);
        return value;
    };
    std::vector<GLsync> frames;
    for (int frame = 0; frame < 3; ++frame)
    {
        glClearColor(frame / 3.0f, 0.5f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        frames.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        ASSERT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
        if (frame > 0)
        {
            EXPECT_EQ(status(frames[size_t(frame - 1)]), GL_SIGNALED) << "frame " << frame - 1 << " drawn by the present after it";
        }
    }
    // The last frame was handed over: it is drawn without anything else asking for it.
    const GLenum last = glClientWaitSync(frames.back(), 0, 10000000000ull);
    EXPECT_TRUE(last == GL_CONDITION_SATISFIED || last == GL_ALREADY_SIGNALED) << last;
    for (GLsync fence : frames)
        glDeleteSync(fence);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    GLContext::SetCurrent(nullptr);
}

TEST(GLContext, ADrawablesStorageLeavesTheBoundTextureAndUnpackBufferAsTheyWere)
{
    auto context = GLContext::Create(kGLESAPI3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(GLContext::SetCurrent(context.get()));
    GLuint texture = 0, buffer = 0, renderbuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char texel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STATIC_DRAW);
    GLLayer layer;
    layer.bounds = {0, 0, 4, 2};
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
    GLint boundTexture = 0, boundBuffer = 0, width = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &boundBuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    EXPECT_EQ(GLuint(boundTexture), texture);
    EXPECT_EQ(GLuint(boundBuffer), buffer);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    GLContext::SetCurrent(nullptr);
}

TEST(GLContext, SharedContextsSeeEachOthersObjectsAndLookupIsByExtensionString)
{
    auto first = GLContext::Create(kGLESAPI2);
    ASSERT_NE(first, nullptr);
    auto second = GLContext::Create(kGLESAPI2, first.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->ShareGroup(), second->ShareGroup());
    EXPECT_EQ(GLContext::Create(kGLESAPI3, first.get()), nullptr); // the share group's API only
    EXPECT_EQ(GLContext::Create(7), nullptr);

    GLContext::SetCurrent(first.get());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLContext::SetCurrent(second.get());
    EXPECT_TRUE(glIsTexture(texture));

    EXPECT_NE(GLGetProcAddress("glClear"), nullptr);
    // EGL answers something even for a name it has never heard of; features are never decided by that.
    EXPECT_FALSE(GLHasExtension("GL_ZORVO_no_such_extension"));
    EXPECT_FALSE(GLHasExtension("GL_EXT")); // a prefix is not a match
    EXPECT_TRUE(GLHasExtension("GL_OES_packed_depth_stencil") || GLHasExtension("GL_OES_depth24"));
    GLContext::SetCurrent(nullptr);
    EXPECT_FALSE(GLHasExtension("GL_OES_depth24"));
}

TEST(UserDefaults, ValuesSurviveASynchronizeAndAReloadWithTheirTypes)
{
    std::string dir = MakeTempDir();
    std::string path = dir + "/prefs";
    {
        UserDefaults defaults(path);
        defaults.SetInteger("level", -42, 'i');
        defaults.SetFloat("volume", 3.5f);
        defaults.SetDouble("precise", 0.1);
        defaults.SetString("name\twith\\odd\nchars", "line one\nline\ttwo\\");
        defaults.SetString("empty", "");
        ASSERT_TRUE(defaults.Synchronize());
    }
    UserDefaults reloaded(path);
    DefaultsValue v;
    ASSERT_TRUE(reloaded.Get("level", v));
    EXPECT_EQ(v.type, 'i');
    EXPECT_EQ(v.integer, -42);
    ASSERT_TRUE(reloaded.Get("volume", v));
    EXPECT_EQ(v.type, 'f');
    EXPECT_EQ(v.real, 3.5);
    ASSERT_TRUE(reloaded.Get("precise", v));
    EXPECT_EQ(v.real, 0.1);
    ASSERT_TRUE(reloaded.Get("name\twith\\odd\nchars", v));
    EXPECT_TRUE(v.IsString());
    EXPECT_EQ(v.text, "line one\nline\ttwo\\");
    ASSERT_TRUE(reloaded.Get("empty", v));
    EXPECT_EQ(v.text, "");
    EXPECT_FALSE(reloaded.Get("missing", v));

    // The rewrite leaves no temporary file behind.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST(UserDefaults, LoadingRemovesTheTemporaryFileOfARewriteCutShort)
{
    std::string dir = MakeTempDir();
    std::string path = dir + "/prefs";
    {
        UserDefaults defaults(path);
        defaults.SetString("name", "kept");
        ASSERT_TRUE(defaults.Synchronize());
    }
    // What a kill inside Synchronize leaves: the rewrite's temporary file, half written.
    std::string left = path + ".XXXXXX";
    int fd = mkstemp(left.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "@\tna", 5), 5);
    close(fd);
    // Files that only look alike stay.
    for (const char* other : {"/prefs.old", "/prefs.Ab12Cd.x", "/other.Ab12Cd", "/prefs.Ab-2Cd"})
        std::ofstream(dir + other) << "x";

    UserDefaults reloaded(path);
    DefaultsValue v;
    ASSERT_TRUE(reloaded.Get("name", v));
    EXPECT_EQ(v.text, "kept");
    EXPECT_FALSE(std::filesystem::exists(left));
    for (const char* other : {"/prefs.old", "/prefs.Ab12Cd.x", "/other.Ab12Cd", "/prefs.Ab-2Cd"})
        EXPECT_TRUE(std::filesystem::exists(dir + other)) << other;
    std::filesystem::remove_all(dir);
}

TEST(UserDefaults, SynchronizeIntoAMissingFolderFailsAndKeepsTheValues)
{
    UserDefaults defaults("/nonexistent-zorvo-dir/prefs");
    defaults.SetString("k", "v");
    EXPECT_FALSE(defaults.Synchronize());
    DefaultsValue v;
    EXPECT_TRUE(defaults.Get("k", v));
}

TEST(Folders, ExcludedFromBackupIsAUserAttribute)
{
    std::string dir = MakeTempDir();
    SetApplicationHome(dir + "/home");
    EXPECT_EQ(DocumentsDirectory(), dir + "/home/Documents");
    ASSERT_TRUE(EnsureDirectory(CachesDirectory()));
    std::string file = CachesDirectory() + "/data.bin";
    std::ofstream(file) << "x";
    EXPECT_FALSE(IsExcludedFromBackup(file));
    if (!SetExcludedFromBackup(file, true))
    {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    }
    EXPECT_TRUE(IsExcludedFromBackup(file));
    EXPECT_TRUE(SetExcludedFromBackup(file, false));
    EXPECT_FALSE(IsExcludedFromBackup(file));
    EXPECT_TRUE(SetExcludedFromBackup(file, false)); // clearing twice is fine
    EXPECT_FALSE(SetExcludedFromBackup(dir + "/missing", true));
    std::filesystem::remove_all(dir);
}

TEST(Motion, AccelerometerSamplesArriveOnTheQueueThread)
{
    OperationQueue queue;
    MotionManager manager;
    std::atomic<int> count{0};
    std::atomic<bool> onQueue{true};
    double lastX = 0;
    manager.StartAccelerometerUpdates(&queue, [&](const AccelerometerData& d) {
        if (!queue.IsQueueThread())
            onQueue = false;
        lastX = d.acceleration.x;
        ++count;
    });
    MotionManager::PushAccelerometerSample({{0.5, 0, 0}, 1.0});
    MotionManager::PushAccelerometerSample({{0.25, 0, 0}, 1.1});
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(count.load(), 2);
    EXPECT_TRUE(onQueue.load());
    EXPECT_EQ(lastX, 0.25);
    manager.StopAccelerometerUpdates();
    MotionManager::PushAccelerometerSample({{1, 0, 0}, 1.2});
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(count.load(), 2);

    Vector3d rate;
    EXPECT_FALSE(manager.GyroData(rate));
    MotionManager::SetGyroReading({1, 2, 3});
    EXPECT_FALSE(manager.GyroData(rate)); // updates not started
    manager.StartGyroUpdates();
    ASSERT_TRUE(manager.GyroData(rate));
    EXPECT_EQ(rate.y, 2);
    MotionManager::ResetReadings();
}

TEST(HeadlessDriver, ScriptedTouchesReachTheirViewsWithTheFullTouchSet)
{
    struct Recorder : View
    {
        std::vector<std::string> log;
        void Record(const char* what, const std::vector<Touch*>& touches, const TouchEvent& event)
        {
            log.push_back(std::string(what) + " " + std::to_string(touches.size()) + "/" +
                          std::to_string(event.allTouches.size()));
        }
        void TouchesBegan(const std::vector<Touch*>& t, const TouchEvent& e) override { Record("began", t, e); }
        void TouchesMoved(const std::vector<Touch*>& t, const TouchEvent& e) override { Record("moved", t, e); }
        void TouchesEnded(const std::vector<Touch*>& t, const TouchEvent& e) override { Record("ended", t, e); }
        void TouchesCancelled(const std::vector<Touch*>& t, const TouchEvent& e) override { Record("cancelled", t, e); }
    };
    HeadlessDriver& driver = HeadlessDriver::Instance();
    driver.ResetTouches();
    Window window;
    window.bounds = {0, 0, 100, 50};
    Recorder view;
    view.bounds = {0, 0, 50, 50};
    view.origin = {50, 0};
    window.AddSubview(&view);
    EXPECT_EQ(window.HitTest({60, 10}), &view);
    EXPECT_EQ(window.HitTest({10, 10}), &window);

    int a = driver.BeginTouch(&view, {5, 5});
    EXPECT_EQ(driver.GetTouch(a)->windowLocation, (Point{55, 5}));
    EXPECT_EQ(driver.GetTouch(a)->LocationInView(&view), (Point{5, 5}));
    int b = driver.BeginTouch(&view, {10, 10});
    driver.BeginTouchBatch();
    driver.MoveTouch(a, {6, 6});
    driver.StationaryTouch(b);
    driver.SendTouchBatch();
    EXPECT_EQ(driver.GetTouch(a)->PreviousLocationInView(&view), (Point{5, 5}));
    driver.EndTouch(a);
    driver.LoseTouch(b);
    int c = driver.BeginTouch(&view, {1, 1});
    driver.CancelTouch(c);
    EXPECT_EQ(view.log, (std::vector<std::string>{"began 1/1", "began 1/2", "moved 2/2", "ended 1/2", "began 1/1",
                                                  "cancelled 1/1"}));
    driver.ResetTouches();
}

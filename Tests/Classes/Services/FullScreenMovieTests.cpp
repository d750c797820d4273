#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Zorvo/AppController.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class TestController : public ZorvoAppController
{
public:
    void SetRoot(ios::View* view) { _rootView = view; }
};

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bundle = NewTestFolder("zorvo-movie");
        ASSERT_FALSE(m_Bundle.empty());
        m_OldBundle = ios::BundlePath();
        ios::SetBundlePath(m_Bundle);
        std::filesystem::create_directories(m_Bundle + "/Data/Raw");
        std::ofstream(m_Bundle + "/Data/Raw/intro.mp4") << "movie";
        ios::MainQueue::Reset();
        ios::NotificationCenter::Reset();
        root.bounds = ios::Rect{0, 0, 320, 480};
        controller.SetRoot(&root);
        SetAppController(&controller);
        SetShellEngine(&engine);
    }
    void TearDown() override
    {
        StopFullScreenMovie();
        ios::MainQueue::Drain();
        SetShellEngine(nullptr);
        SetAppController(nullptr);
        ios::NotificationCenter::Reset();
        ios::SetBundlePath(m_OldBundle);
        std::filesystem::remove_all(m_Bundle);
    }
    static ios::Touch TouchAt(double x, double y)
    {
        ios::Touch touch;
        touch.phase = ios::kTouchPhaseEnded;
        touch.windowLocation = {x, y};
        return touch;
    }
    std::string m_Bundle, m_OldBundle;
    FakeShellEngine engine;
    TestController controller;
    ios::View root;
};
}

TEST_F(FullScreenMovieTest, MovieURLs)
{
    EXPECT_EQ(MovieURLForPath("intro.mp4"), "file://" + m_Bundle + "/Data/Raw/intro.mp4");
    EXPECT_EQ(MovieURLForPath("/Movies/a b.mp4"), "file://" + m_Bundle + "/Movies/a%20b.mp4");
    EXPECT_EQ(MovieURLForPath("http://host/x.mp4"), "http://host/x.mp4");
}

TEST_F(FullScreenMovieTest, FoundMoviePausesTheEngineUntilItEnds)
{
    StartFullScreenMovie("intro.mp4", {}, 0, 1);
    EXPECT_TRUE(engine.paused);
    MPVideoContext* movie = CurrentFullScreenMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->moviePlayer(), nullptr); // starts on the next turn of the queue
    EXPECT_EQ(movie->controlMode(), 2);

    ios::MainQueue::Drain();
    EXPECT_FALSE(engine.paused);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_TRUE(root.subviews.empty());
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"SetPaused(1)", "SetPaused(0)"}));
}

TEST_F(FullScreenMovieTest, MissingMovieFinishesAndResumes)
{
    for (const char* path : {"missing.mp4", "https://host/remote.mp4"})
    {
        StartFullScreenMovie(path, {}, 3, 0);
        EXPECT_TRUE(engine.paused) << path;
        ios::MainQueue::Drain();
        EXPECT_FALSE(engine.paused) << path;
        EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
        EXPECT_TRUE(root.subviews.empty());
    }
}

TEST_F(FullScreenMovieTest, ControlModesAndTouches)
{
    struct Case
    {
        int mode;
        long long style;
        bool cancelOnTouch;
    } cases[] = {{0, 2, false}, {1, 1, false}, {2, 0, true}, {3, 0, false}};
    for (const Case& c : cases)
    {
        StartFullScreenMovie("intro.mp4", {0.5f, 0.25f, 0, 1}, c.mode, 2);
        MPVideoContext* movie = CurrentFullScreenMovie();
        ASSERT_NE(movie, nullptr);
        movie->actuallyStartTheMovie(MovieURLForPath("intro.mp4"));
        ASSERT_NE(movie->moviePlayer(), nullptr);
        EXPECT_EQ(movie->moviePlayer()->controlStyle, c.style);
        EXPECT_EQ(movie->moviePlayer()->scalingMode, 2);
        EXPECT_EQ(movie->moviePlayer()->backgroundColor.r, 0.5f);
        MovieHolderView* holder = movie->movieHolderView();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->superview, &root);
        EXPECT_EQ(holder->bounds.width, 320);
        EXPECT_EQ(holder->movieView->superview, holder);

        ios::Touch outside = TouchAt(400, 10);
        ios::Touch inside = TouchAt(10, 10);
        holder->TouchesEnded({&outside}, {});
        EXPECT_FALSE(movie->finished());
        holder->TouchesBegan({&inside}, {});
        EXPECT_FALSE(movie->finished());
        holder->TouchesEnded({&inside}, {});
        EXPECT_EQ(movie->finished(), c.cancelOnTouch) << c.mode;
        EXPECT_EQ(engine.paused, !c.cancelOnTouch);
        ios::MainQueue::Drain();
        EXPECT_FALSE(engine.paused);
        EXPECT_TRUE(root.subviews.empty());
    }
}

TEST_F(FullScreenMovieTest, SecondMovieFinishesTheFirstAndRouteChangesKeepPlaying)
{
    StartFullScreenMovie("intro.mp4", {}, 3, 0);
    MPVideoContext* first = CurrentFullScreenMovie();
    first->actuallyStartTheMovie(MovieURLForPath("intro.mp4"));
    first->moviePlayer()->Pause();
    ios::NotificationCenter::Post(kAudioSessionRouteChangeNotification);
    EXPECT_TRUE(first->moviePlayer()->IsPlaying());

    StartFullScreenMovie("intro.mp4", {}, 3, 0);
    EXPECT_TRUE(first->finished());
    EXPECT_NE(CurrentFullScreenMovie(), first);
    EXPECT_TRUE(engine.paused);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"SetPaused(1)", "SetPaused(0)", "SetPaused(1)"}));
    EXPECT_TRUE(root.subviews.empty());
    ios::MainQueue::Drain();
    EXPECT_FALSE(engine.paused);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
}

TEST_F(FullScreenMovieTest, GlueHidesNothingForAnEmptyPathAndScalesTheColour)
{
    const unsigned char rgba[4] = {255, 0, 51, 255};
    PlayFullScreenMovieGlue("", rgba, 0, 0);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_FALSE(engine.paused);
    PlayFullScreenMovieGlue("intro.mp4", rgba, 0, 0);
    ASSERT_NE(CurrentFullScreenMovie(), nullptr);
    CurrentFullScreenMovie()->actuallyStartTheMovie(MovieURLForPath("intro.mp4"));
    EXPECT_EQ(CurrentFullScreenMovie()->moviePlayer()->backgroundColor.b, 0.2f);
}

TEST(UncaughtExceptionDeathTest, PrintsNameReasonAndStack)
{
    EXPECT_DEATH(
        {
            InstallUncaughtExceptionHandler();
            // As when nothing catches it: terminate with the exception current.
            try
            {
                throw std::runtime_error("boom");
            }
            catch (...)
            {
                std::terminate();
            }
        },
        "Uncaught exception: std::runtime_error: boom\n");
}

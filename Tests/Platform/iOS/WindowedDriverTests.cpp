#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/iOS/Application.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"
#include "Platform/iOS/WindowedDriver.h"
#include "Tests/Support/Display/WindowPixels.h"
#include "Tests/Support/DisplayChild.h"
#include "Tests/Support/TestFolders.h"

#if defined(__SANITIZE_ADDRESS__)
// The display stack opens a D-Bus connection inside libdbus, which keeps a 1 KB buffer for the
// life of the process: a leak at exit that is not ours to free. Only that library is excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace
{
struct RecordingView : ios::View
{
    std::vector<int> phases;
    void TouchesBegan(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override { phases.push_back(0); }
    void TouchesMoved(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override { phases.push_back(1); }
    void TouchesEnded(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override { phases.push_back(3); }
};

// A current OpenGL ES 3 context drawing into a renderbuffer that holds a layer's drawable.
struct WindowDrawable
{
    std::shared_ptr<ios::GLContext> context;
    ios::GLLayer layer;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
};

void MakeWindowDrawable(WindowDrawable& drawable, double width, double height, double scale)
{
    drawable.context = ios::GLContext::Create(ios::kGLESAPI3);
    ASSERT_NE(drawable.context, nullptr);
    ASSERT_TRUE(ios::GLContext::SetCurrent(drawable.context.get()));
    drawable.layer.bounds = {0, 0, width, height};
    drawable.layer.contentsScale = scale;
    glGenRenderbuffers(1, &drawable.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
    ASSERT_TRUE(drawable.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &drawable.layer));
    glGenFramebuffers(1, &drawable.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, drawable.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawable.renderbuffer);
}
}

// The test runs in a child process of its own under a display; the parent checks how it ended.
#define RUN_IN_DISPLAY_CHILD(variable, filter, log)                                              \
    do                                                                                           \
    {                                                                                            \
        const DisplayChildRun run = RunUnderDisplay(variable, filter, log);                      \
        if (!run.isChild)                                                                        \
        {                                                                                        \
            if (run.skipped)                                                                     \
                GTEST_SKIP() << "no display and no xvfb-run";                                    \
            ASSERT_TRUE(WIFEXITED(run.status)) << run.command;                                   \
            EXPECT_EQ(WEXITSTATUS(run.status), 0) << "see " << (log);                            \
            return;                                                                              \
        }                                                                                        \
    } while (false)

// The windowed driver needs an X display. It runs in a child process of its own (the EGL display
// of a process is chosen once), under xvfb-run when no display is set.
TEST(WindowedDriver, PresentsIntoAWindowAndTurnsTheMouseIntoATouch)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_CHILD", "WindowedDriver.*", TestRunFile("zorvo-windowed-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    WindowDrawable drawable;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 32, 16, 2));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(driver.PresentCount(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), drawable.framebuffer); // bindings survive the present

    ios::Window window;
    window.bounds = {0, 0, 32, 16};
    RecordingView view;
    view.bounds = window.bounds;
    window.AddSubview(&view);
    window.MakeKeyAndVisible();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = 20;
    e.motion.y = 12;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 20;
    e.button.y = 12;
    SDL_PushEvent(&e);
    EXPECT_TRUE(driver.RunOnce());
    EXPECT_EQ(view.phases, (std::vector<int>{0, 1, 3}));
    ios::GLContext::SetCurrent(nullptr);
    driver.Close();
}

// What the window's text events carry reaches the text field that takes the typing whole: one,
// two, three and four bytes a character, a character alone in its event or among others, and a
// text longer than one event holds, cut between characters as the system cuts it; the window's
// editing keys move the field's caret and selection.
TEST(WindowedText, TextEventsOfEveryCharacterWidthReachTheTypingFieldWhole)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_TEXT_CHILD", "WindowedText.*", TestRunFile("zorvo-windowed-text-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    ios::TextField field;
    ASSERT_TRUE(field.BecomeFirstResponder());
    auto type = [](const std::string& piece) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        ASSERT_LT(piece.size(), sizeof e.text.text);
        std::memcpy(e.text.text, piece.data(), piece.size());
        SDL_PushEvent(&e);
    };
    const std::vector<std::string> pieces = {"Hello \"quoted\" ", "\xE4\xB8\xAD", "\xE6\x96\x87", " test ", "caf",
                                             "\xC3\xA9", " \xC3\xB1 ", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xE6\x96\x87" "caf\xC3\xA9\xF0\x9F\x98\x80"};
    std::string whole;
    for (const std::string& piece : pieces)
    {
        type(piece);
        whole += piece;
    }
    EXPECT_TRUE(driver.RunOnce());
    EXPECT_EQ(field.text, whole);
    // Backspace takes one character back, whatever its width.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    SDL_PushEvent(&key);
    EXPECT_TRUE(driver.RunOnce());
    const std::string kept = whole.substr(0, whole.size() - 6);
    EXPECT_EQ(field.text, kept);
    // The editing keys act at the caret: Home, then Shift+Right selects the first character, which
    // Delete takes; End and Left put the caret before the last, where the typing goes.
    auto press = [](SDL_Keycode sym, uint16_t modifiers) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    };
    press(SDLK_HOME, KMOD_NONE);
    press(SDLK_RIGHT, KMOD_LSHIFT);
    press(SDLK_DELETE, KMOD_NONE);
    press(SDLK_END, KMOD_NONE);
    press(SDLK_LEFT, KMOD_NONE);
    type("!");
    EXPECT_TRUE(driver.RunOnce());
    EXPECT_EQ(field.text, kept.substr(1, kept.size() - 2) + "!" + kept.substr(kept.size() - 1));
    field.ResignFirstResponder();
    driver.Close();
}

// A present leaves the renderer's viewport, scissor box and scissor test as they were (the first
// present binds the window surface, which would set both boxes to the window's size), copies the
// whole drawable even while the renderer scissors, and shows the drawable's top at the window's top.
TEST(WindowedPresent, KeepsTheRenderersStateAndShowsTheWholeDrawableUpright)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_PRESENT_CHILD", "WindowedPresent.*", TestRunFile("zorvo-windowed-present-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    WindowDrawable drawable;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 64, 32, 1));

    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        // Blue (then green) below, red above (rows from the bottom, as GL counts them); the renderer
        // then leaves a scissor on the red half and a viewport of its own.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, frame == 0 ? 0.0f : 1.0f, frame == 0 ? 1.0f : 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 16, 64, 16);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(3, 4, 20, 10);
        ASSERT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));

        GLint viewport[4] = {}, scissor[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 20, 10}));
        EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{0, 16, 64, 16}));
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // What the window shows: the drawable's top (red) at the window's top, its bottom half
        // (outside the renderer's scissor) copied too.
        EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 32, 4), 0xFF0000ul);
        EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 32, 28), frame == 0 ? 0x0000FFul : 0x00FF00ul);
    }
    ios::GLContext::SetCurrent(nullptr);
    driver.Close();
}

// A drawable of the window's size can be the window's back buffer: the context then draws into the
// window through framebuffer 0 (which has depth and stencil, keeps the renderer's boxes, and stays
// the window's whenever the context is made current again) and a present is a swap without a copy.
// A scaled drawable, or a second context while the first holds the window, is refused; closing the
// window lets the context go back to drawing without one.
TEST(WindowedPresent, ADrawableOfTheWindowsSizeIsDrawnIntoTheWindowAndSwappedWithoutACopy)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_BACK_BUFFER_CHILD", "WindowedPresent.ADrawableOfTheWindowsSize*",
                         TestRunFile("zorvo-windowed-back-buffer-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    WindowDrawable scaled;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(scaled, 32, 16, 1));
    EXPECT_FALSE(scaled.context->AttachDrawableWindow(GL_RENDERBUFFER));
    EXPECT_EQ(scaled.context->WindowSurface(), nullptr);

    WindowDrawable drawable;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 32, 16, 2));
    glViewport(3, 4, 20, 10);
    glScissor(1, 2, 8, 6);
    ASSERT_TRUE(drawable.context->AttachDrawableWindow(GL_RENDERBUFFER));
    EXPECT_NE(drawable.context->WindowSurface(), nullptr);
    EXPECT_TRUE(ios::GLContext::DrawableIsWindow(drawable.renderbuffer));
    GLint viewport[4] = {}, scissor[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 20, 10}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{1, 2, 8, 6}));

    // Another context of the same size cannot take the window over.
    WindowDrawable other;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(other, 64, 32, 1));
    EXPECT_FALSE(other.context->AttachDrawableWindow(GL_RENDERBUFFER));
    ASSERT_TRUE(ios::GLContext::SetCurrent(drawable.context.get())); // binds the window again

    GLint bits[2] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits[0]);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits[1]);
    EXPECT_GE(bits[0], 24);
    EXPECT_GE(bits[1], 8);
    glViewport(0, 0, 64, 32);
    glDisable(GL_SCISSOR_TEST);
    // The renderbuffer's own pixels are no longer what the window shows.
    glBindFramebuffer(GL_FRAMEBUFFER, drawable.framebuffer);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, frame == 0 ? 0.0f : 1.0f, frame == 0 ? 1.0f : 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
        ASSERT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));
        EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 32, 16), frame == 0 ? 0x0000FFul : 0x00FF00ul);
    }
    EXPECT_EQ(driver.PresentCount(), 2);
    EXPECT_EQ(driver.CopiedPresentCount(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // New storage ends the arrangement until the window is attached again.
    glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
    ASSERT_TRUE(drawable.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &drawable.layer));
    EXPECT_FALSE(ios::GLContext::DrawableIsWindow(drawable.renderbuffer));

    driver.Close();
    EXPECT_EQ(drawable.context->WindowSurface(), nullptr);
    EXPECT_TRUE(ios::GLContext::SetCurrent(drawable.context.get()));
    ios::GLContext::SetCurrent(nullptr);
}

// With the player setting disableDepthAndStencilBuffers the drawable asks the window for colour alone:
// the window's back buffer then has no depth or stencil bits, is drawn and swapped as before, and
// asking again with depth and stencil gives them back.
TEST(WindowedPresent, ADrawableAskingForColourAloneGetsAWindowBackBufferWithoutDepthOrStencil)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_COLOUR_ONLY_CHILD", "WindowedPresent.ADrawableAsking*",
                         TestRunFile("zorvo-windowed-colour-only-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    WindowDrawable drawable;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 64, 32, 1));
    // Bits of the window's depth and stencil buffers, 0 for a buffer it does not have.
    auto windowBits = [] {
        std::vector<GLint> bits;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (auto [attachment, size] : {std::pair<GLenum, GLenum>{GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE},
                                        {GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE}})
        {
            GLint type = GL_NONE, value = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type != GL_NONE)
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
            bits.push_back(value);
        }
        return bits;
    };
    const struct
    {
        bool depthAndStencil;
        unsigned long colour;
    } cases[] = {{false, 0x00FF00ul}, {true, 0x0000FFul}, {false, 0xFF0000ul}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depthAndStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
        ASSERT_TRUE(drawable.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &drawable.layer));
        ASSERT_TRUE(drawable.context->AttachDrawableWindow(GL_RENDERBUFFER, c.depthAndStencil));
        const std::vector<GLint> bits = windowBits();
        if (c.depthAndStencil)
        {
            EXPECT_GE(bits[0], 24);
            EXPECT_GE(bits[1], 8);
        }
        else
            EXPECT_EQ(bits, (std::vector<GLint>{0, 0}));
        glViewport(0, 0, 64, 32);
        glClearColor(c.colour == 0xFF0000ul ? 1.0f : 0.0f, c.colour == 0x00FF00ul ? 1.0f : 0.0f,
                     c.colour == 0x0000FFul ? 1.0f : 0.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
        ASSERT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));
        EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 10, 20), c.colour);
    }
    EXPECT_EQ(driver.CopiedPresentCount(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    driver.Close();
    ios::GLContext::SetCurrent(nullptr);
}

// A window another context draws into stays that context's when a second context asks for the other
// kind of back buffer (colour alone here): the window's surface is not replaced under the first.
TEST(WindowedPresent, AnotherContextAskingForTheOtherBackBufferLeavesTheWindowToTheFirst)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_OTHER_BACK_BUFFER_CHILD", "WindowedPresent.AnotherContext*",
                         TestRunFile("zorvo-windowed-other-back-buffer-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
    WindowDrawable drawable;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 64, 32, 1));
    ASSERT_TRUE(drawable.context->AttachDrawableWindow(GL_RENDERBUFFER, true));

    WindowDrawable other;
    ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(other, 64, 32, 1));
    EXPECT_FALSE(other.context->AttachDrawableWindow(GL_RENDERBUFFER, false));
    EXPECT_EQ(other.context->WindowSurface(), nullptr);
    EXPECT_NE(drawable.context->WindowSurface(), nullptr);

    ASSERT_TRUE(ios::GLContext::SetCurrent(drawable.context.get()));
    EXPECT_TRUE(ios::GLContext::DrawableIsWindow(drawable.renderbuffer));
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    EXPECT_GE(depthBits, 24);
    glViewport(0, 0, 64, 32);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
    ASSERT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 10, 20), 0x0000FFul);
    EXPECT_EQ(driver.CopiedPresentCount(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    driver.Close();
    ios::GLContext::SetCurrent(nullptr);
}

// A process can close its window and open another: the EGL display made for the first window
// keeps working for the next one's surface (it used to stay on the first window's connection to
// the X server, which closes with that window, and the second surface crashed).
TEST(WindowedWindows, ASecondWindowInTheSameProcessShowsItsDrawables)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_AGAIN_CHILD", "WindowedWindows.*", TestRunFile("zorvo-windowed-again-test.log").c_str());

    WindowDrawable drawable;
    for (int window = 0; window < 2; ++window)
    {
        SCOPED_TRACE(window);
        ios::WindowedDriver driver;
        ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
        if (!drawable.context)
        {
            ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 64, 32, 1));
        }
        ASSERT_TRUE(ios::GLContext::SetCurrent(drawable.context.get()));
        glBindFramebuffer(GL_FRAMEBUFFER, drawable.framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
        glClearColor(window == 0 ? 1.0f : 0.0f, 0, window == 0 ? 0.0f : 1.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(drawable.context->PresentRenderbuffer(GL_RENDERBUFFER));
        EXPECT_EQ(driver.PresentCount(), 1);
        EXPECT_EQ(ReadXWindowPixel(driver.NativeWindow(), 32, 16), window == 0 ? 0xFF0000ul : 0x0000FFul);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ios::GLContext::SetCurrent(nullptr);
        driver.Close();
    }
}

// Another client destroying the window (not the window manager's close), or killing the window's
// connection as xkill does, ends the window: events then report it closed, presents and a close
// touch nothing of it, and no X error ends the process (the child's status is checked). The killed
// connection is told apart as the display's connection lost.
TEST(WindowedWindows, AWindowTakenAwayByTheXServerEndsAsAClose)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_TAKEN_CHILD", "WindowedWindows.AWindowTakenAway*",
                         TestRunFile("zorvo-windowed-taken-test.log").c_str());

    WindowDrawable drawable;
    for (const bool killClient : {false, true})
    {
        SCOPED_TRACE(killClient ? "client killed" : "window destroyed");
        ios::WindowedDriver driver;
        ASSERT_TRUE(driver.Open(64, 32, "Zorvo"));
        if (!drawable.context)
        {
            ASSERT_NO_FATAL_FAILURE(MakeWindowDrawable(drawable, 64, 32, 1));
        }
        ASSERT_TRUE(ios::GLContext::SetCurrent(drawable.context.get()));
        ASSERT_TRUE(drawable.context->AttachDrawableWindow(GL_RENDERBUFFER));
        ASSERT_TRUE(driver.RunOnce());
        ASSERT_TRUE(TakeXWindowAway(driver.NativeWindow(), killClient));
        bool open = true;
        for (int frame = 0; frame < 120 && open; ++frame)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindRenderbuffer(GL_RENDERBUFFER, drawable.renderbuffer);
            drawable.context->PresentRenderbuffer(GL_RENDERBUFFER);
            open = driver.RunOnce();
        }
        EXPECT_FALSE(open) << "the window's end reaches the driver";
        EXPECT_FALSE(driver.IsOpen());
        // A killed connection is the display's connection gone: no close.
        EXPECT_EQ(driver.DisplayLost(), killClient);
        driver.Close();
        EXPECT_EQ(drawable.context->WindowSurface(), nullptr);
    }
    ios::GLContext::SetCurrent(nullptr);
}

namespace
{
// Each delivery of touches with the phase and window location of each changed touch.
struct PinchView : ios::View
{
    struct Delivery
    {
        int phase;
        std::vector<double> xs;
        double y;
        size_t all;
        int type = ios::kTouchTypeDirect;
    };
    std::vector<Delivery> deliveries;
    void Record(int phase, const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event)
    {
        Delivery d{phase, {}, touches.empty() ? 0 : touches[0]->windowLocation.y, event.allTouches.size()};
        for (const ios::Touch* t : touches)
        {
            d.xs.push_back(t->windowLocation.x);
            d.type = t->type;
        }
        deliveries.push_back(d);
    }
    void TouchesBegan(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) override { Record(0, t, e); }
    void TouchesMoved(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) override { Record(1, t, e); }
    void TouchesEnded(const std::vector<ios::Touch*>& t, const ios::TouchEvent& e) override { Record(3, t, e); }
};

void PushWheel(int notches, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

void PushButton(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
} // namespace

// The mouse's pinch: the wheel lands two fingers (touches away from the screen, which press nothing
// where they land) either side of the pointer, spreads them a notch
// at a time from the frame after they landed (a frame of the display link, here every second
// refresh) and lifts them once it has been still for some frames; with Ctrl held a drag upwards
// spreads them (downwards closes them, never below the least spread) until the button goes up; the
// mouse is one finger again afterwards.
TEST(WindowedPinch, TheWheelAndACtrlDragPinchWithTwoFingersFrameByFrame)
{
    RUN_IN_DISPLAY_CHILD("ZORVO_WINDOWED_PINCH_CHILD", "WindowedPinch.*", TestRunFile("zorvo-windowed-pinch-test.log").c_str());

    ios::WindowedDriver driver;
    ASSERT_TRUE(driver.Open(400, 200, "Zorvo"));
    ios::Window window;
    window.bounds = {0, 0, 400, 200};
    PinchView view;
    view.bounds = window.bounds;
    window.AddSubview(&view);
    window.MakeKeyAndVisible();
    // The application's frames, as the shell counts the frames that take in touches.
    uint32_t frames = 0;
    ios::SetTouchFrameCounter([&] { return frames; });
    const std::shared_ptr<ios::DisplayLink> link = ios::DisplayLink::Create([&](ios::DisplayLink&) { ++frames; });
    link->SetFrameInterval(2);
    link->AddToRunLoop();
    // A frame: two refreshes, the second firing the link.
    auto frame = [&] {
        const uint32_t before = frames;
        ASSERT_TRUE(driver.RunOnce());
        ASSERT_TRUE(driver.RunOnce());
        ASSERT_EQ(frames, before + 1);
    };
    using D = PinchView::Delivery;
    auto expect = [&](const std::vector<D>& wanted, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(view.deliveries.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i)
        {
            EXPECT_EQ(view.deliveries[i].phase, wanted[i].phase) << i;
            EXPECT_EQ(view.deliveries[i].xs, wanted[i].xs) << i;
            EXPECT_EQ(view.deliveries[i].y, wanted[i].y) << i;
            EXPECT_EQ(view.deliveries[i].all, 2u) << i;
            EXPECT_EQ(view.deliveries[i].type, ios::kTouchTypeIndirect) << i << ": a gesture, not fingers on the screen";
        }
        view.deliveries.clear();
    };

    // Two notches away: the fingers land 60 apart round (200, 100); a refresh without a frame moves
    // nothing; once the frame has taken the landing they spread by 30 at once.
    PushWheel(2, 200, 100);
    ASSERT_TRUE(driver.RunOnce());
    EXPECT_TRUE(driver.IsPinching());
    expect({{0, {170, 230}, 100, 2}}, "landing");
    ASSERT_TRUE(driver.RunOnce());
    expect({{1, {155, 245}, 100, 2}}, "spread after the frame");
    // A notch back towards the user: together by 15, round the same centre.
    PushWheel(-1, 300, 20);
    frame();
    expect({{1, {162.5, 237.5}, 100, 2}}, "closing");
    for (uint32_t i = 0; i < ios::WindowedDriver::kPinchStillFrames - 1; ++i)
        frame();
    EXPECT_TRUE(driver.IsPinching());
    expect({}, "still: down");
    frame();
    EXPECT_FALSE(driver.IsPinching());
    expect({{3, {162.5, 237.5}, 100, 2}}, "still for long enough: lifted");

    // Ctrl and a drag: a frame without fingers after the last pinch, then the landing; up by 40
    // spreads by 40; down far closes to the least spread; the button lifts.
    SDL_SetModState(KMOD_LCTRL);
    PushButton(SDL_MOUSEBUTTONDOWN, 100, 150);
    frame();
    expect({}, "a frame without fingers between two pinches");
    frame();
    expect({{0, {70, 130}, 150, 2}}, "the drag's landing");
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = SDL_BUTTON_LMASK;
    motion.motion.x = 100;
    motion.motion.y = 110;
    SDL_PushEvent(&motion);
    frame();
    expect({{1, {50, 150}, 150, 2}}, "dragged up");
    for (uint32_t i = 0; i < ios::WindowedDriver::kPinchStillFrames + 2; ++i)
        frame();
    EXPECT_TRUE(driver.IsPinching()) << "a held drag keeps its fingers down";
    motion.motion.y = 260;
    SDL_PushEvent(&motion);
    frame();
    expect({{1, {95, 105}, 150, 2}}, "dragged down past the least spread");
    PushButton(SDL_MOUSEBUTTONUP, 100, 260);
    frame();
    EXPECT_FALSE(driver.IsPinching());
    expect({{3, {95, 105}, 150, 2}}, "the button up lifts them");

    // Without Ctrl the mouse is one finger.
    SDL_SetModState(KMOD_NONE);
    PushButton(SDL_MOUSEBUTTONDOWN, 50, 50);
    PushButton(SDL_MOUSEBUTTONUP, 50, 50);
    frame();
    ASSERT_EQ(view.deliveries.size(), 2u);
    EXPECT_EQ(view.deliveries[0].xs, (std::vector<double>{50}));
    EXPECT_EQ(view.deliveries[0].all, 1u);
    EXPECT_EQ(view.deliveries[0].type, ios::kTouchTypeDirect);
    link->Invalidate();
    ios::SetTouchFrameCounter(nullptr);
    driver.Close();
}

#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Input/InputServices.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace ZorvoEngine;
using System::String;

namespace
{
struct KeyboardLog
{
    std::vector<OnScreenKeyboardArguments> opened;
    int live = 0;
    std::vector<bool> inputHidden;
};

class FakeKeyboard : public OnScreenKeyboard
{
public:
    FakeKeyboard(KeyboardLog& log, const std::string& text) : m_Log(log), m_Text(text) { ++m_Log.live; }
    ~FakeKeyboard() override { --m_Log.live; }
    std::string GetText() const override { return m_Text; }
    void SetText(const std::string& text) override { m_Text = text; }
    bool IsActive() const override { return active; }
    void SetActive(bool value) override { active = value; }
    bool IsDone() const override { return done; }
    bool WasCanceled() const override { return canceled; }
    bool active = true, done = false, canceled = false;

private:
    KeyboardLog& m_Log;
    std::string m_Text;
};

class FakeKeyboards : public KeyboardService
{
public:
    std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments& arguments) override
    {
        log.opened.push_back(arguments);
        auto keyboard = std::make_unique<FakeKeyboard>(log, arguments.text);
        last = keyboard.get();
        return keyboard;
    }
    void SetInputHidden(bool hidden) override { log.inputHidden.push_back(hidden); }
    KeyboardLog log;
    FakeKeyboard* last = nullptr;
};

class KeyboardBindings : public ::testing::Test
{
protected:
    void SetUp() override { SetKeyboardService(&keyboards); }
    void TearDown() override { SetKeyboardService(nullptr); }
    FakeKeyboards keyboards;
};

bool SameArguments(const OnScreenKeyboardArguments& a, const OnScreenKeyboardArguments& b)
{
    return a.text == b.text && a.placeholder == b.placeholder && a.keyboardType == b.keyboardType &&
           a.autocorrection == b.autocorrection && a.multiline == b.multiline && a.secure == b.secure &&
           a.alert == b.alert;
}
} // namespace

TEST_F(KeyboardBindings, OpenFormsHandTheShellTheSameArguments)
{
    {
        Ref<TouchScreenKeyboard> full =
            TouchScreenKeyboard::OpenKeyboard(String::New("name"), 4, true, false, true, true, String::New("Your name"));
        Ref<TouchScreenKeyboard> five = TouchScreenKeyboard::OpenKeyboard(String::New("a"), 2, false, true, true);
        Ref<TouchScreenKeyboard> four = TouchScreenKeyboard::OpenKeyboard(String::New("a"), 2, false, true);
        Ref<TouchScreenKeyboard> sevenDefaults =
            TouchScreenKeyboard::OpenKeyboard(String::New("a"), 2, false, true, false, false, String::New(""));
        ASSERT_EQ(keyboards.log.opened.size(), 4u);
        const OnScreenKeyboardArguments& f = keyboards.log.opened[0];
        EXPECT_EQ(f.text, "name");
        EXPECT_EQ(f.placeholder, "Your name");
        EXPECT_EQ(f.keyboardType, 4);
        EXPECT_TRUE(f.autocorrection);
        EXPECT_FALSE(f.multiline);
        EXPECT_TRUE(f.secure);
        EXPECT_TRUE(f.alert);
        EXPECT_TRUE(keyboards.log.opened[1].secure);
        EXPECT_FALSE(keyboards.log.opened[1].alert);
        EXPECT_EQ(keyboards.log.opened[1].placeholder, "");
        EXPECT_TRUE(SameArguments(keyboards.log.opened[2], keyboards.log.opened[3]));
        EXPECT_EQ(keyboards.log.live, 4);
    }
    // The last reference releases each native keyboard.
    EXPECT_EQ(keyboards.log.live, 0);
}

TEST_F(KeyboardBindings, FlagsAreReadAsNonZero)
{
    Ref<TouchScreenKeyboard> keyboard = System::NewUninitialized<TouchScreenKeyboard>();
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{7, 2, 0, 0xffffffffu, 0};
    TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(keyboard.Get(), &arguments, nullptr, nullptr);
    ASSERT_EQ(keyboards.log.opened.size(), 1u);
    const OnScreenKeyboardArguments& a = keyboards.log.opened[0];
    EXPECT_EQ(a.keyboardType, 7);
    EXPECT_TRUE(a.autocorrection);
    EXPECT_FALSE(a.multiline);
    EXPECT_TRUE(a.secure);
    EXPECT_FALSE(a.alert);
    EXPECT_EQ(a.text, "");
    // Constructing the same object again releases the first record.
    TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(keyboard.Get(), &arguments, nullptr, nullptr);
    EXPECT_EQ(keyboards.log.live, 1);
}

TEST_F(KeyboardBindings, StateOfTheOpenKeyboardAndAfterDestroy)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::OpenKeyboard(String::New("héllo"), 0, true, false);
    FakeKeyboard* native = keyboards.last;
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "héllo");
    keyboard->set_text(String::New("bye"));
    EXPECT_EQ(native->GetText(), "bye");
    EXPECT_TRUE(keyboard->get_active());
    keyboard->set_active(false);
    EXPECT_FALSE(native->active);
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    native->done = true;
    native->canceled = true;
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_TRUE(keyboard->get_wasCanceled());
    TouchScreenKeyboard::set_hideInput(true);
    TouchScreenKeyboard::set_hideInput(false);
    EXPECT_EQ(keyboards.log.inputHidden, (std::vector<bool>{true, false}));

    keyboard->Destroy();
    EXPECT_EQ(keyboards.log.live, 0);
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text(String::New("ignored"));
    keyboard->set_active(true);
    keyboard->Destroy();
    EXPECT_EQ(keyboards.log.live, 0);
}

TEST(KeyboardBindingsWithoutShell, NeutralAnswers)
{
    Ref<TouchScreenKeyboard> keyboard = TouchScreenKeyboard::OpenKeyboard(String::New("x"), 0, false, false);
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(keyboard->get_text()->ToUtf8(), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
}

TEST(KeyboardBindingsPlatforms, SupportedPlatformValues)
{
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
    const std::vector<int> supported = {8, 11, 21, 22, 23, 26, 30};
    for (int platform = -1; platform <= 40; ++platform)
    {
        bool expected = false;
        for (int s : supported)
            expected = expected || s == platform;
        EXPECT_EQ(TouchScreenKeyboard::IsSupportedOnPlatform(platform), expected) << platform;
    }
}

namespace
{
class RecordingMovies : public MovieService
{
public:
    bool PlayFullScreenMovie(const std::string& p, const uint8_t rgba[4], int control, int scaling) override
    {
        path = p;
        color.assign(rgba, rgba + 4);
        controlMode = control;
        scalingMode = scaling;
        ++calls;
        return answer;
    }
    std::string path;
    std::vector<int> color;
    int controlMode = -1, scalingMode = -1, calls = 0;
    bool answer = true;
};
} // namespace

TEST(HandheldBindings, MovieStartsThroughTheShellWithAnEightBitColour)
{
    RecordingMovies movies;
    SetMovieService(&movies);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Handheld::PlayFullScreenMovie(String::New("Intro/é.mp4"), Color::Make(1.5f, -0.2f, 0.5f, nan), 3, 1));
    EXPECT_EQ(movies.path, "Intro/é.mp4");
    EXPECT_EQ(movies.color, (std::vector<int>{255, 0, 128, 0}));
    EXPECT_EQ(movies.controlMode, 3);
    EXPECT_EQ(movies.scalingMode, 1);
    movies.answer = false;
    EXPECT_FALSE(Handheld::PlayFullScreenMovie(String::New("x.mp4"), Color::Make(0, 0, 0, 1), 0, 1));
    SetMovieService(nullptr);
    EXPECT_FALSE(Handheld::PlayFullScreenMovie(String::New("x.mp4"), Color::Make(0, 0, 0, 1), 0, 1));
    EXPECT_EQ(movies.calls, 2);
}

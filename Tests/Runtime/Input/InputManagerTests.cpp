#include <gtest/gtest.h>

#include <string>

#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/Player/PlayerTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVirtualTime(1.0);
        time = static_cast<TimeManager*>(InstallManager(kTimeManager, ClassID_TimeManager));
        input = static_cast<InputManager*>(InstallManager(kInputManager, ClassID_InputManager));
        // Frames of exactly 1/60 s: the dynamic delta after the first two frames.
        time->SetCaptureFramerate(60);
        time->Update();
    }
    void TearDown() override
    {
        ClearManagerSlot(kInputManager);
        ClearManagerSlot(kTimeManager);
    }
    void Frame()
    {
        time->Update();
        input->UpdateAxes();
        input->ClearFrameState();
    }
    void Key(const char* name, bool down) { input->ApplyKeyTransition(KeyCodeFromName(name), down); }

    TimeManager* time = nullptr;
    InputManager* input = nullptr;
};

struct OldInputManager
{
    DECLARE_SERIALIZE_NO_PPTR(InputManager)
    int version = 1;
    std::vector<InputAxis> axes;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(axes, "m_Axes");
    }
};
}

TEST(KeyNames, TableAndMap)
{
    const std::pair<int, const char*> cases[] = {
        {0, ""},         {8, "backspace"},   {32, "space"},          {33, "!"},        {48, "0"},
        {64, "@"},       {65, ""},           {92, "\\"},             {96, "`"},        {97, "a"},
        {127, "delete"}, {160, "world 0"},   {255, "world 95"},      {256, "[0]"},     {270, "[+]"},
        {271, "enter"},  {276, "left"},      {281, "page down"},     {282, "f1"},      {296, "f15"},
        {297, ""},       {300, "numlock"},   {322, "undo"},          {323, "mouse 0"}, {329, "mouse 6"},
        {330, "joystick button 0"},          {349, "joystick button 19"},              {350, "joystick 1 button 0"},
        {569, "joystick 11 button 19"},      {570, ""},              {-1, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyNameFromCode(c.first), c.second) << c.first;
        if (c.second[0] != '\0')
        {
            EXPECT_EQ(KeyCodeFromName(c.second), c.first) << c.second;
        }
    }
    EXPECT_EQ(KeyCodeFromName(""), 0);
    EXPECT_EQ(KeyCodeFromName("no such key"), 0);
    int empty = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
        empty += KeyNameFromCode(code).empty() ? 1 : 0;
    EXPECT_EQ(empty, 92);
}

TEST_F(InputTest, DefaultAxes)
{
    std::vector<InputAxis>& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    EXPECT_EQ(axes[0].GetName(), "Horizontal");
    EXPECT_EQ(axes[0].positiveKey, KeyCodeFromName("right"));
    EXPECT_EQ(axes[0].altNegativeKey, KeyCodeFromName("a"));
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[10].type, kAxisJoystick);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(axes[10].dead, 0.19f);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_FLOAT_EQ(axes[8].dead, 0.0f);
    EXPECT_EQ(axes[15].GetName(), "Submit");
    EXPECT_EQ(axes[16].altPositiveKey, KeyCodeFromName("space"));
    EXPECT_EQ(axes[17].GetName(), "Cancel");
}

TEST_F(InputTest, KeyAxisRisesFallsAndSnaps)
{
    Key("right", true);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.5f, 1e-5);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
    Key("right", false);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.5f, 1e-5);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);

    // Both keys: the value stays, raw is 0.
    Key("right", true);
    Key("left", true);
    Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.5f, 1e-5);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);

    // The other way while positive: snap to 0 first.
    Key("right", false);
    Frame();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.05f, 1e-5);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputTest, MouseAndJoystickAxes)
{
    input->SetMouseDelta(3.0f, -20.0f);
    input->SetScrollDelta(1.0f, 2.0f);
    input->UpdateAxes();
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 0.3f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.2f);

    const std::pair<float, float> cases[] = {{0.19f, 0.0f}, {-0.1f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.5f, 1.0f}};
    for (const auto& c : cases)
    {
        input->StoreJoystickAxisValue(3, 1, c.first);
        input->UpdateAxes();
        // The joystick "Vertical" axis is inverted; the key axis of that name is 0.
        EXPECT_NEAR(input->GetAxis("Vertical"), -c.second, 1e-5) << c.first;
    }
    input->StoreJoystickAxisValue(3, 1, 0.0f);

    // Two joysticks: the larger magnitude wins per column, the earlier one a tie.
    input->StoreJoystickAxisValue(1, 0, 0.5f);
    input->StoreJoystickAxisValue(2, 0, -0.5f);
    input->UpdateAxes();
    EXPECT_EQ(input->JoystickAxisValue(0, 0), 0.5f);
    EXPECT_EQ(input->JoystickAxisValue(12, 0), 0.0f);
    EXPECT_EQ(input->JoystickAxisValue(1, 20), 0.0f);
    input->StoreJoystickAxisValue(-1, 0, 9.0f);
    input->StoreJoystickAxisValue(1, 99, 9.0f);
}

TEST_F(InputTest, EqualMagnitudesKeepTheFirstAxis)
{
    std::vector<InputAxis>& axes = input->GetAxes();
    axes[0].value = 0.5f;   // keys "Horizontal"
    axes[9].value = -0.5f;  // joystick "Horizontal"
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.5f);
    axes[9].value = -0.6f;
    EXPECT_EQ(input->GetAxis("Horizontal"), -0.6f);
    EXPECT_EQ(input->GetAxis("Nothing"), 0.0f);
    EXPECT_FALSE(input->GetButtonDown("Nothing"));
}

TEST_F(InputTest, KeyTransitionsWithinOneFrame)
{
    int space = KeyCodeFromName("space");
    input->ApplyKeyTransition(space, true);
    input->ApplyKeyTransition(space, true);
    input->ApplyKeyTransition(space, false);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetButtonDown("Submit"));
    input->ClearFrameState();
    EXPECT_FALSE(input->GetKey(space));
    input->ApplyKeyTransition(570, true);
    input->ApplyKeyTransition(-5, true);
    input->ApplyKeyTransition(kMouseButtonKeyCode + 1, true);
    EXPECT_TRUE(input->GetMouseButton(1));
    EXPECT_FALSE(input->GetMouseButton(7));
}

TEST_F(InputTest, AxesRoundTripThroughTheStreamForms)
{
    std::vector<InputAxis>& axes = input->GetAxes();
    axes[5].altPositiveKey = 0;
    axes[5].descriptiveName = "jump up";
    axes.resize(7);
    dynamic_array<uint8_t> bytes = WriteFields(*input);
    InputManager* loaded = static_cast<InputManager*>(CreateGameManagerFromCode(ClassID_InputManager));
    ReadFields(*loaded, bytes);
    ASSERT_EQ(loaded->GetAxes().size(), 7u);
    EXPECT_EQ(loaded->GetAxes().capacity(), 7u);
    EXPECT_EQ(loaded->GetAxes()[5].descriptiveName, "jump up");
    EXPECT_EQ(loaded->GetAxes()[5].altPositiveKey, 0);
    EXPECT_EQ(loaded->GetAxes()[0].altNegativeKey, KeyCodeFromName("a"));
    EXPECT_EQ(loaded->GetAxes()[6].GetNameHash(), axes[6].GetNameHash());
    EXPECT_FLOAT_EQ(loaded->GetAxis("Mouse X"), 0.0f);

    // An unknown key name reads as no key.
    dynamic_array<uint8_t> renamed = bytes;
    std::string text(renamed.begin(), renamed.end());
    size_t at = text.find("right");
    ASSERT_NE(at, std::string::npos);
    renamed[at] = 'X';
    ReadFields(*loaded, renamed);
    EXPECT_EQ(loaded->GetAxes()[0].positiveKey, 0);
    DeleteObject(loaded);
}

TEST_F(InputTest, VersionOneDataGetsSubmitAndCancel)
{
    OldInputManager old;
    old.axes.resize(2);
    old.axes[0].SetName("Horizontal");
    old.axes[1].SetName("Fire1");
    for (int version : {1, 2})
    {
        old.version = version;
        StoredFields stored = StoreFields(old);
        ReadFieldsTolerant(*input, stored);
        ASSERT_EQ(input->GetAxes().size(), version == 1 ? 5u : 2u);
        EXPECT_EQ(input->GetAxes()[1].GetName(), "Fire1");
        if (version == 1)
        {
            EXPECT_EQ(input->GetAxes()[4].GetName(), "Cancel");
        }
    }
}

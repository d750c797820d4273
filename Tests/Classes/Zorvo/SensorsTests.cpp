#include <gtest/gtest.h>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/Sensors.h"
#include "Platform/iOS/Device.h"
#include "Tests/Support/Shell/FakeShellEngine.h"

namespace
{
class SensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetShellEngine(&engine);
        ResetSensors();
        ios::MotionManager::ResetReadings();
        ios::GameController::Reset();
        ios::SetDeviceProfile(ios::DeviceProfile());
        SetAppContentOrientation(1);
    }
    void TearDown() override
    {
        ResetSensors();
        ios::MotionManager::ResetReadings();
        ios::GameController::Reset();
        SetAppContentOrientation(1);
        SetShellEngine(nullptr);
    }
    std::vector<float> Published(const std::string& name) { return engine.published[name]; }
    FakeShellEngine engine;
};
}

TEST_F(SensorsTest, AccelerationIsCompensatedAndQueuedFromTheMotionQueue)
{
    StartMotionSensors();
    ASSERT_NE(GetMotionManager(), nullptr);
    EXPECT_TRUE(GetMotionManager()->AccelerometerActive());
    EXPECT_EQ(GetMotionManager()->AccelerometerUpdateInterval(), double(1.0f / 60.0f));
    struct
    {
        int orientation;
        float x, y;
    } cases[] = {{1, 1, 0}, {2, -1, 0}, {3, 0, 1}, {4, 0, -1}};
    for (auto c : cases)
    {
        SetAppContentOrientation(c.orientation);
        ios::MotionManager::PushAccelerometerSample({{1, 0, 0.5}, 2.0});
        StopMotionSensors(); // waits for the queue to finish
        ASSERT_EQ(engine.accelerations.size(), 1u);
        EXPECT_EQ(engine.accelerations[0][0], c.x) << c.orientation;
        EXPECT_EQ(engine.accelerations[0][1], c.y) << c.orientation;
        EXPECT_EQ(engine.accelerations[0][2], 0.5);
        EXPECT_EQ(engine.accelerations[0][3], 2.0);
        engine.accelerations.clear();
        StartMotionSensors();
    }
    // A second start keeps the manager and does not restart the accelerometer.
    ios::MotionManager* manager = GetMotionManager();
    manager->StopAccelerometerUpdates();
    StartMotionSensors();
    EXPECT_EQ(GetMotionManager(), manager);
    EXPECT_FALSE(manager->AccelerometerActive());
}

TEST_F(SensorsTest, NoAccelerometerUpdatesBelowOneHertzOrWithoutTheSensor)
{
    engine.accelerometerFrequency = 0;
    StartMotionSensors();
    EXPECT_FALSE(GetMotionManager()->AccelerometerActive());
    StopMotionSensors();
    ios::DeviceProfile profile;
    profile.hasAccelerometer = false;
    ios::SetDeviceProfile(profile);
    engine.accelerometerFrequency = 60;
    StartMotionSensors();
    EXPECT_FALSE(GetMotionManager()->AccelerometerActive());
}

TEST_F(SensorsTest, WithoutTheGyroscopeTheAttitudeIsTheOrientationQuaternion)
{
    StartMotionSensors();
    ios::MotionManager::SetGyroReading({1, 2, 3});
    SetAppContentOrientation(3);
    UpdateMotionData();
    EXPECT_EQ(Published("gyro"), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Published("gravity"), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Published("attitude"), (std::vector<float>{0, 0, 0.70710677f, -0.70710677f}));
    SetAppContentOrientation(1);
    UpdateMotionData();
    EXPECT_EQ(Published("attitude"), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(SensorsTest, GyroscopeAndDeviceMotionWhenEnabled)
{
    SetGyroscopeEnabled(true, 0.02f);
    StartMotionSensors();
    EXPECT_TRUE(GetMotionManager()->GyroActive());
    EXPECT_TRUE(GetMotionManager()->DeviceMotionActive());
    EXPECT_EQ(GetMotionManager()->GyroUpdateInterval(), double(0.02f));
    ios::MotionManager::SetGyroReading({1, 2, 3});
    ios::DeviceMotion motion;
    motion.rotationRate = {4, 5, 6};
    motion.userAcceleration = {0.5, 0.25, 1};
    motion.gravity = {0, -1, 0};
    motion.attitude = {0, 0, 0, 1};
    ios::MotionManager::SetDeviceMotionReading(motion);
    SetAppContentOrientation(2);
    UpdateMotionData();
    EXPECT_EQ(Published("gyro"), (std::vector<float>{-1, -2, 3}));
    EXPECT_EQ(Published("gyroUnbiased"), (std::vector<float>{-4, -5, 6}));
    EXPECT_EQ(Published("userAcceleration"), (std::vector<float>{-0.5f, -0.25f, 1}));
    EXPECT_EQ(Published("gravity"), (std::vector<float>{0, 1, 0}));
    // q ⊗ identity = q.
    EXPECT_EQ(Published("attitude"), (std::vector<float>{0, 0, 1, 0}));
    motion.attitude = {0, 0, 1, 0};
    ios::MotionManager::SetDeviceMotionReading(motion);
    UpdateMotionData();
    EXPECT_EQ(Published("attitude"), (std::vector<float>{0, 0, 0, -1}));
}

TEST_F(SensorsTest, HeadingAndLocation)
{
    EXPECT_EQ(CompensateHeading(4, 10), 280.0f);
    EXPECT_EQ(CompensateHeading(3, 10), 100.0f);
    EXPECT_EQ(CompensateHeading(2, 10), 190.0f);
    EXPECT_EQ(CompensateHeading(1, 10), 10.0f);

    LocationServiceDelegate delegate;
    EXPECT_FALSE(delegate.ShouldDisplayHeadingCalibration());
    SetAppContentOrientation(4);
    delegate.DidUpdateHeading({10, 20, 1, 2, 3, 5.0});
    EXPECT_EQ(Published("heading"), (std::vector<float>{280, 290, 2, -1, 3, 5}));
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceRunning);
    delegate.DidUpdateLocations({{1.0, 1, 2, 3, 4, 5}, {2.0, 10, 20, 30, 40, 50}});
    EXPECT_EQ(Published("location"), (std::vector<float>{2, 10, 20, 30, 40, 50}));
    EXPECT_EQ(GetLocationStatus(), kLocationServiceRunning);
    delegate.DidFailWithError();
    EXPECT_EQ(GetLocationStatus(), kLocationServiceFailed);
    EXPECT_EQ(GetHeadingStatus(), kLocationServiceFailed);
    EXPECT_EQ(Published("location")[1], 10); // last values remain
    EXPECT_EQ(GetLocationDistanceFilter(), 500.0f);
    EXPECT_EQ(GetDesiredLocationAccuracy(), 1000.0f);
}

TEST_F(SensorsTest, GameControllersMapOntoJoysticks)
{
    ios::GameController* extended = ios::GameController::Connect(true);
    UpdateGameControllers(); // framework missing: nothing
    EXPECT_TRUE(engine.axes.empty());

    ios::DeviceProfile profile;
    profile.hasGameControllerFramework = true;
    ios::SetDeviceProfile(profile);
    InitGameControllerSupport();
    ios::GameController* standard = ios::GameController::Connect(false);
    for (int i = 0; i < 2; ++i)
        ios::GameController::Connect(true);
    ios::GameController* fifth = ios::GameController::Connect(true);

    extended->extendedGamepad->leftThumbstick.xAxis.value = 0.5f;
    extended->extendedGamepad->leftThumbstick.yAxis.value = 0.25f;
    extended->extendedGamepad->rightTrigger.Set(0.3f);
    extended->extendedGamepad->buttonA.Set(1);
    standard->gamepad->dpad.yAxis.value = 1;
    standard->gamepad->dpad.up.Set(1);
    fifth->extendedGamepad->buttonX.Set(1);
    UpdateGameControllers();

    auto key = [&](const std::string& name) { return engine.buttons[engine.KeyCodeForName(name)]; };
    EXPECT_EQ(engine.axes[100 + 0], 0.5f);
    EXPECT_EQ(engine.axes[100 + 1], -0.25f);
    EXPECT_EQ(engine.axes[100 + 11], 1.0f);
    EXPECT_TRUE(key("joystick 1 button 11"));
    EXPECT_TRUE(key("joystick 1 button 14"));
    EXPECT_EQ(engine.axes[200 + 1], -1.0f);
    EXPECT_EQ(engine.axes[200 + 4], 1.0f);
    EXPECT_TRUE(key("joystick 2 button 4"));
    EXPECT_EQ(engine.axes.count(200 + 2), 0u); // no sticks on the standard profile
    EXPECT_TRUE(key("joystick 5 button 15"));

    // Pause: one press reads as button 0 for one frame; two presses cancel out.
    extended->PressPause();
    UpdateGameControllers();
    EXPECT_TRUE(key("joystick 1 button 0"));
    UpdateGameControllers();
    EXPECT_FALSE(key("joystick 1 button 0"));
    standard->PressPause();
    standard->PressPause();
    UpdateGameControllers();
    EXPECT_FALSE(key("joystick 2 button 0"));
    fifth->PressPause();
    UpdateGameControllers();
    EXPECT_FALSE(key("joystick 5 button 0"));
}

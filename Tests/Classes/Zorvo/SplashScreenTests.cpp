// The splash screen's choice of picture and orientation, and the orientation arithmetic.

#include <gtest/gtest.h>

#include <cmath>

#include "Classes/UI/OrientationSupport.h"
#include "Classes/Zorvo/SplashScreen.h"
#include "Platform/iOS/Bundle.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/View.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kAll = "UIInterfaceOrientationPortrait UIInterfaceOrientationPortraitUpsideDown "
                         "UIInterfaceOrientationLandscapeRight UIInterfaceOrientationLandscapeLeft";

class SplashScreenTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetSplashScreenState();
        ios::ResetInfoPlist();
        ios::SetDeviceProfile(ios::DeviceProfile());
        ios::SetStatusBarOrientation(1);
    }

    void Device(const char* model, double width, double height, double scale, int systemMajor)
    {
        ios::DeviceProfile profile;
        profile.model = model;
        profile.screenWidthPoints = width;
        profile.screenHeightPoints = height;
        profile.screenScale = profile.screenNativeScale = scale;
        profile.systemMajor = systemMajor;
        profile.systemMinor = 0;
        ios::SetDeviceProfile(profile);
    }

    // The launch image the splash would load for the orientation once created.
    std::string ImageFor(int orientation)
    {
        ShowSplashScreen(nullptr);
        std::string name = LaunchImageFileName(orientation);
        ResetSplashScreenState();
        return name;
    }
};
}

TEST_F(SplashScreenTest, LaunchImageNamesByDeviceSystemOrientationAndScale)
{
    ios::SetInfoPlistValue("UISupportedInterfaceOrientations", kAll);
    struct
    {
        const char* model;
        double width, height, scale;
        int system, orientation;
        const char* name;
    } cases[] = {
        {"iPad", 768, 1024, 1, 6, 1, "LaunchImage-Portrait~ipad"},
        {"iPad", 768, 1024, 2, 6, 3, "LaunchImage-Landscape@2x~ipad"},
        {"iPad", 768, 1024, 2, 9, 1, "LaunchImage-700-Portrait@2x~ipad"},
        {"iPad", 768, 1024, 1, 9, 4, "LaunchImage-700-Landscape~ipad"},
        {"iPhone", 320, 480, 1, 6, 1, "LaunchImage"},
        {"iPhone", 320, 480, 2, 6, 1, "LaunchImage@2x"},
        {"iPhone", 320, 480, 2, 7, 1, "LaunchImage-700@2x"},
        {"iPhone", 320, 568, 2, 6, 1, "LaunchImage-568h@2x"},
        {"iPhone", 320, 568, 2, 8, 3, "LaunchImage-700-568h@2x"},
        {"iPhone", 375, 667, 3, 8, 1, "LaunchImage-800-667h@2x"},
        {"iPhone", 414, 736, 3, 8, 1, "LaunchImage-800-Portrait-736h@3x"},
        {"iPhone", 414, 736, 3, 8, 3, "LaunchImage-800-Landscape-736h@3x"},
    };
    for (const auto& c : cases)
    {
        Device(c.model, c.width, c.height, c.scale, c.system);
        EXPECT_EQ(ImageFor(c.orientation), c.name) << c.model << " " << c.height << " @" << c.scale;
    }
}

TEST_F(SplashScreenTest, APortraitOnlyPhoneSplashNeverTurnsToLandscape)
{
    Device("iPhone", 375, 667, 2, 9);
    ios::SetInfoPlistValue("UISupportedInterfaceOrientations", kAll); // phones drop landscape
    ios::Window window;
    ShowSplashScreen(&window);
    ASSERT_NE(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance()->SupportedInterfaceOrientations(), 2u | 4u);
    EXPECT_EQ(window.RootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(window.subviews.back(), SplashScreen::Instance());
    ASSERT_NE(SplashScreen::Instance()->imageView(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageView()->imagePath, ""); // no such file: an empty picture

    // The activity indicator sits in the middle of the splash.
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    ASSERT_NE(CurrentActivityIndicator(), nullptr);
    EXPECT_EQ(CurrentActivityIndicator()->center, (ios::Point{375 * 0.5, 667 * 0.5}));
    HideActivityIndicator();
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_TRUE(window.subviews.empty());
}

TEST_F(SplashScreenTest, ALandscapeOnlyLaunchScreenNibTurnsTheSplashToLandscapeRight)
{
    Device("iPhone", 375, 667, 2, 9);
    ios::SetInfoPlistValue("UISupportedInterfaceOrientations",
                           "UIInterfaceOrientationLandscapeRight UIInterfaceOrientationLandscapeLeft");
    ios::SetInfoPlistValue("UILaunchStoryboardName", "LaunchScreen-iPhone");
    ios::SetStatusBarOrientation(1);
    ShowSplashScreen(nullptr);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->xibView(), nullptr);
    EXPECT_EQ(splash->imageView(), nullptr);
    // Turned a quarter: width and height swap; only landscape right remains supported.
    EXPECT_NEAR(splash->transform.b, 1.0, 1e-9);
    EXPECT_NEAR(splash->bounds.width, 667, 1e-9);
    EXPECT_NEAR(splash->bounds.height, 375, 1e-9);
    EXPECT_EQ(SplashScreenController::Instance()->SupportedInterfaceOrientations(), 8u);
    EXPECT_STREQ(GetLaunchStoryboardName(), "LaunchScreen-iPhone");
}

TEST(OrientationSupport, OrientationAfterATransform)
{
    const double quarter = 1.5707963267948966;
    struct
    {
        double angle;
        int from, to;
    } cases[] = {{0, 1, 1}, {0, 0, 0}, {quarter, 1, 3}, {quarter, 4, 1}, {2 * quarter, 3, 4},
                 {-2 * quarter, 2, 1}, {-quarter, 1, 4}, {-quarter, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.from, ios::AffineTransform::Rotation(c.angle)), c.to)
            << c.angle << " " << c.from;

    LogCapture capture;
    EXPECT_EQ(OrientationAfterTransform(7, ios::AffineTransform::Rotation(quarter)), 7);
    EXPECT_EQ(OrientationAfterTransform(1, ios::AffineTransform::Rotation(quarter / 2)), 1);
    EXPECT_TRUE(capture.Contains("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180"));

    // Between orientations: portrait to landscape right is a quarter turn.
    ios::AffineTransform t = TransformBetweenOrientations(1, 3);
    EXPECT_NEAR(std::atan2(t.b, t.a), quarter, 1e-9);
    t = TransformBetweenOrientations(3, 4);
    EXPECT_NEAR(std::fabs(std::atan2(t.b, t.a)), 2 * quarter, 1e-9);
}

#pragma once
// A shell set up on the headless driver with the fake engine: a small main screen (8 x 4 points at
// scale 2), the application controller, and the main display's window and rendering view.

#include <GLES3/gl3.h>

#include <array>
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/Shell/FakeShellEngine.h"

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios::DeviceProfile profile;
        profile.screenWidthPoints = 8;
        profile.screenHeightPoints = 4;
        profile.screenScale = profile.screenNativeScale = 2;
        ios::SetDeviceProfile(profile);
        ios::NotificationCenter::Reset();
        ios::MainQueue::Reset();
        SetShellEngine(&engine);
        SetAppController(&controller);
        ResetRenderingAPIState();
        discardFramebufferSupported = msaaSupported = packedDepthStencilSupported = false;
    }

    void TearDown() override
    {
        DisplayManager::Destroy();
        ResetRenderingAPIState();
        ios::GLContext::SetCurrent(nullptr);
        SetAppController(nullptr);
        SetShellEngine(nullptr);
        ios::NotificationCenter::Reset();
        ios::Screen::Reset();
        ios::MainQueue::Reset();
    }

    // Selects the API, creates the main display on the fixture's window and view, and runs the
    // graphics start as the engine would.
    void StartGraphics(std::vector<int> wanted)
    {
        engine.wantedAPIs = std::move(wanted);
        controller.selectRenderingAPI();
        window.bounds = ios::Screen::MainScreen()->Bounds();
        view.bounds = window.bounds;
        view.contentScaleFactor = 2;
        view.LayoutLayer();
        window.AddSubview(&view);
        DisplayManager::Instance().mainDisplay()->CreateWithWindow(&window, &view);
        ShellInitMainDisplayRendering();
        ios::GLContext::SetCurrent(GetMainDisplayGLESContext());
        controller.recreateGLESSurfaceHook = [this] { RecreateMain(params); };
        ShellGfxInited();
    }

    void RecreateMain(const RenderingSurfaceParams& p)
    {
        DisplayManager::Instance().mainDisplay()->RecreateSurface(p);
    }

    ZorvoDisplaySurfaceGLES* MainSurface() { return DisplayManager::Instance().mainDisplay()->surfaceGLES(); }

    FakeShellEngine engine;
    ZorvoAppController controller;
    ios::Window window;
    ios::GLView view;
    RenderingSurfaceParams params;
};

#include "Tests/Support/UI/UITestSupport.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace UITest
{
namespace
{
double gClock = 0;
double ReadClock() { return gClock; }

// The touches of the current frame, as the shell would publish them.
class FrameTouches : public TouchService
{
public:
    unsigned GetTouchCount() override { return unsigned(touches.size()); }
    bool GetTouch(unsigned index, TouchState& out) override
    {
        if (index >= touches.size())
            return false;
        out = touches[index];
        return true;
    }
    bool GetTouchStartTime(unsigned index, double& seconds) override
    {
        if (index >= starts.size() || starts[index] < 0)
            return false;
        seconds = starts[index];
        return true;
    }
    std::vector<TouchState> touches;
    std::vector<double> starts;
};
FrameTouches gTouches;

class Environment : public ::testing::Environment
{
public:
    void SetUp() override { StartEngine(); }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment());

::Object* InstallManagerObject(int slot, int classID)
{
    ::Object* manager = ProduceObject(classID, 0, kMemBaseObject, 0);
    manager->ResetToDefaults();
    SetManagerInSlot(slot, manager);
    return manager;
}
} // namespace

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    LogCapture capture;
    SetPlatformTimeQuery(&ReadClock);
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                               &RegisterMonoClasses,    &RegisterTexture2DClass,  &RegisterCanvasClasses,
                               &RegisterMeshClass,      &RegisterRendererClasses, &RegisterShaderClasses,
                               &RegisterCameraClass,    &RegisterGUIClasses,      &RegisterFontClass,
                               &RegisterSpriteClass,    &RegisterRenderTextureClass};
    startup.managerContext = false;
    startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    ::StartEngine(startup);
    InstallManagerObject(kDelayedCallManager, ClassID_DelayedCallManager);
    InstallManagerObject(kTagManager, ClassID_TagManager);
    InstallManagerObject(kInputManager, ClassID_InputManager);
    InstallManagerObject(kTimeManager, ClassID_TimeManager);
    SetScreenSize(960, 540);
    SetTouchService(&gTouches);
    SetGUIEventQueue(&GetEventQueue());
}

void SetScreenSize(int width, int height)
{
    ReleaseScreenManager();
    SetScreenManager(new ScreenManagerHeadless(width, height));
}

double Now()
{
    return gClock;
}

void Frame(const std::vector<TouchPoint>& touches, double dt)
{
    gClock += dt;
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
    gTouches.touches.clear();
    gTouches.starts.clear();
    for (const TouchPoint& point : touches)
    {
        gTouches.starts.push_back(point.start);
        TouchState state{};
        state.fingerId = point.fingerId;
        state.positionX = state.rawPositionX = point.x;
        state.positionY = state.rawPositionY = point.y;
        state.phase = point.phase;
        state.tapCount = 1;
        state.type = 0;
        gTouches.touches.push_back(state);
    }
    if (InputManager* input = GetInputManagerPtr())
        input->UpdateAxes();
    DelayedCallManager* calls = GetDelayedCallManager();
    calls->Update(4);
    GetBehaviourManager().Update();
    calls->Update(2);
    GetLateBehaviourManager().Update();
    calls->Update(2);
    // The canvases as the player loop updates them: rectangles, then the will-render step (the UI's
    // rebuild pass through the will-render event, then the canvases' batches).
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.canvasUpdateBatches != nullptr)
        hooks.canvasUpdateBatches();
    if (hooks.canvasWillRender != nullptr)
        hooks.canvasWillRender();
    else
        ZorvoEngine::Canvas::SendWillRenderCanvases();
    calls->Update(32);
    gTouches.touches.clear();
    gTouches.starts.clear();
    if (InputManager* input = GetInputManagerPtr())
        input->ClearFrameState();
}

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void SetMousePosition(float x, float y)
{
    GetInputManager().SetMousePosition(x, y);
}

void MouseButton(int button, bool down)
{
    GetInputManager().ApplyKeyTransition(kMouseButtonKeyCode + button, down);
}

void Key(int keyCode, bool down)
{
    GetInputManager().ApplyKeyTransition(keyCode, down);
}

void TypeText(const std::u16string& text)
{
    for (char16_t c : text)
        PressKey(0, 0, c);
}

void PressKey(int keyCode, int modifiers, char16_t character)
{
    InputEvent event;
    event.type = kEventKeyDown;
    event.keyCode = uint16_t(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    GetEventQueue().Add(event);
}

void Tap(float x, float y, int fingerId)
{
    Frame({{fingerId, x, y, 0}});
    Frame({{fingerId, x, y, 3}});
}

void Drag(ZorvoEngine::Vector2 from, ZorvoEngine::Vector2 to, int steps, int fingerId)
{
    Frame({{fingerId, from.x, from.y, 0}});
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        Frame({{fingerId, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 1}});
    }
    Frame({{fingerId, to.x, to.y, 3}});
}
} // namespace UITest

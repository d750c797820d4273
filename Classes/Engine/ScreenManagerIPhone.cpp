#include "Classes/Engine/ScreenManagerIPhone.h"

#include <utility>

#include "Classes/Engine/DeviceSettings.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Utilities/Log.h"

namespace
{
ScreenState gState;

void FitRequestedResolution(int orientation)
{
    if (gState.requestedWidth <= 0 || gState.requestedHeight <= 0)
        return;
    bool portrait = orientation == 1 || orientation == 2;
    bool landscape = orientation == 3 || orientation == 4;
    if ((portrait && gState.requestedHeight < gState.requestedWidth) ||
        (landscape && gState.requestedWidth < gState.requestedHeight))
        std::swap(gState.requestedWidth, gState.requestedHeight);
}

int EffectiveOrientation(int requested)
{
    return requested == 5 ? gState.orientation : requested;
}

enum DeferredEvent
{
    kDisplayListUpdated,
    kBannerWasClicked,
    kBannerWasLoaded,
    kBannerFailedToLoad,
    kInterstitialWasLoaded,
    kWillPause,
    kWillResume,
    kDeferredEventCount
};
bool gDeferred[kDeferredEventCount];

bool TakeFlag(DeferredEvent event)
{
    bool set = gDeferred[event];
    gDeferred[event] = false;
    return set;
}

// Static script methods without arguments or with one array; a class or method this content does
// not have is skipped.
void InvokeStaticScriptMethod(const char* namespaze, const char* className, const char* methodName,
                              ScriptingObjectPtr arrayArgument = nullptr)
{
    ScriptingClass klass = ScriptingClassByName("ZorvoEngine.dll", namespaze, className);
    if (klass == nullptr)
        return;
    const System::MethodDef* method = klass->FindMethod(methodName, arrayArgument != nullptr ? 1 : 0);
    if (method == nullptr || !method->IsStatic())
        return;
    ScriptingInvocation invocation(method);
    if (arrayArgument != nullptr)
        invocation.AddArray(arrayArgument);
    invocation.Invoke();
}

void SendPauseToEveryActiveGameObject(bool paused)
{
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_GameObject, ids, false);
    for (int id : ids)
    {
        // A receiver may destroy other game objects: each is looked up again.
        Zorvo::GameObject* gameObject = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(kOnApplicationPause, MessageData::Bool(paused));
    }
}
}

ScreenState& GetScreenState()
{
    return gState;
}

void ResetScreenState()
{
    gState = ScreenState();
}

void ScreenManagerIPhone::QueueResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::QueueResolution(width, height, fullscreen, refreshRate);
    gState.requestedWidth = width;
    gState.requestedHeight = height;
    FitRequestedResolution(EffectiveOrientation(gState.requestedOrientation));
}

ScreenResolution ScreenManagerIPhone::CurrentResolution() const
{
    return ScreenResolution{gState.width, gState.height, 60};
}

int ScreenManagerIPhone::SleepTimeout() const
{
    return gState.idleTimerEnabled ? 15 : -1;
}

void ScreenManagerIPhone::ChangeSleepTimeout(int timeout)
{
    gState.idleTimerEnabled = timeout != -1;
}

int ScreenManagerIPhone::Width() const
{
    return gState.width;
}

int ScreenManagerIPhone::Height() const
{
    return gState.height;
}

float ScreenManagerIPhone::Dpi() const
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::QueueOrientation(int orientation)
{
    m_RequestedOrientation = orientation;
    gState.requestedOrientation = orientation;
    FitRequestedResolution(EffectiveOrientation(orientation));
}

int ScreenManagerIPhone::Orientation() const
{
    return gState.orientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

int UpdateScreenFromView(unsigned systemWidth, unsigned systemHeight, int orientation)
{
    gState.systemWidth = int(systemWidth);
    gState.systemHeight = int(systemHeight);
    gState.orientation = orientation;
    if (orientation == 0)
        return 0;
    if (systemHeight < systemWidth && (orientation == 1 || orientation == 2))
        gState.orientation = orientation == 1 ? 3 : 4;
    else if (systemWidth < systemHeight && (orientation == 3 || orientation == 4))
        gState.orientation = orientation == 3 ? 2 : 1;
    FitRequestedResolution(gState.orientation);
    if (gState.requestedOrientation != 5)
        gState.requestedOrientation = gState.orientation;
    gState.width = gState.requestedWidth > 0 ? gState.requestedWidth : gState.systemWidth;
    gState.height = gState.requestedHeight > 0 ? gState.requestedHeight : gState.systemHeight;
    return gState.orientation;
}

void SetScreenSize(int width, int height)
{
    gState.width = width;
    gState.height = height;
}

int GetRequestedOrientation()
{
    return EffectiveOrientation(gState.requestedOrientation);
}

bool IsAutorotationRequested()
{
    return gState.requestedOrientation == 5;
}

void GetRequestedResolution(int& width, int& height)
{
    width = gState.requestedWidth > 0 ? gState.requestedWidth : gState.width;
    height = gState.requestedHeight > 0 ? gState.requestedHeight : gState.height;
}

bool IsScreenDimmingAllowed()
{
    return gState.idleTimerEnabled;
}

void SetScreenDimmingAllowed(bool allowed)
{
    gState.idleTimerEnabled = allowed;
}

void MarkDisplayListUpdated() { gDeferred[kDisplayListUpdated] = true; }

void RecreateScriptDisplayList(const std::vector<void*>& handles)
{
    System::Ref<System::Array<void*>> array = System::Array<void*>::New(static_cast<int32_t>(handles.size()));
    for (size_t i = 0; i < handles.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = handles[i];
    InvokeStaticScriptMethod("ZorvoEngine", "Display", "RecreateDisplayList", array.Get());
}
void MarkBannerWasClicked() { gDeferred[kBannerWasClicked] = true; }
void MarkBannerWasLoaded() { gDeferred[kBannerWasLoaded] = true; }
void MarkBannerFailedToLoad() { gDeferred[kBannerFailedToLoad] = true; }
void MarkInterstitialWasLoaded() { gDeferred[kInterstitialWasLoaded] = true; }
void MarkApplicationWillPause() { gDeferred[kWillPause] = true; }
void MarkApplicationWillResume() { gDeferred[kWillResume] = true; }

void DeliverDeferredShellEvents()
{
    if (TakeFlag(kDisplayListUpdated))
        InvokeStaticScriptMethod("ZorvoEngine", "Display", "FireDisplaysUpdated");
    if (TakeFlag(kBannerWasClicked))
        InvokeStaticScriptMethod("ZorvoEngine.iOS", "ADBannerView", "FireBannerWasClicked");
    if (TakeFlag(kBannerWasLoaded))
        InvokeStaticScriptMethod("ZorvoEngine.iOS", "ADBannerView", "FireBannerWasLoaded");
    if (TakeFlag(kBannerFailedToLoad))
        InvokeStaticScriptMethod("ZorvoEngine.iOS", "ADBannerView", "FireBannerFailedToLoad");
    if (TakeFlag(kInterstitialWasLoaded))
        InvokeStaticScriptMethod("ZorvoEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded");
    if (TakeFlag(kWillPause))
        SendPauseToEveryActiveGameObject(true);
    if (TakeFlag(kWillResume))
        SendPauseToEveryActiveGameObject(false);
}

void ResetDeferredShellEvents()
{
    for (bool& flag : gDeferred)
        flag = false;
}

#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(PlayerSettings)

namespace
{
int ProjectColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->m_ActiveColorSpace : -1;
}
}

PlayerSettings::PlayerSettings(int memLabel) : GlobalGameManager(memLabel), preloadedAssets(kMemDynamicArray) {}

template<class TransferFunction>
void PlayerSettings::TransferTargetResolution(TransferFunction& transfer)
{
    transfer.Transfer(targetResolution, "targetResolution");
    // Older content numbered the resolutions differently; the write kind stores the value as it was.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    TransferTargetResolution(transfer);
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot", kTransferAsArrayEntryNameFlag);
    transfer.Align();
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Align();
    transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Align();
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    targetResolution = 0;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    companyName.clear();
    productName.clear();
    defaultCursor = TextureReference{};
    cursorHotspot = Vector2f(0.0f, 0.0f);
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = 0;
    ps3SplashScreen = TextureReference{};
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    m_SupportedAspectRatios = AspectRatios{};
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    preloadedAssets.clear();
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudProjectId.clear();
    projectName.clear();
    organizationId.clear();
    cloudEnabled = false;
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = m_RenderingPath < 0 ? 0 : (m_RenderingPath > 3 ? 3 : m_RenderingPath);
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
}

void PlayerSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The cursor needs a graphics device; the post-graphics class hook applies it once one exists.
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    default:
        LogMessage("orientation out of range", 0, "", 0, kModeError, 0);
        return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    int colorSpace = GetActiveColorSpace();
    return colorSpace < 0 ? 0 : colorSpace;
}

void PlayerSettings::ApplyDefaultCursor()
{
    if (defaultCursor.instanceID == 0)
        return;
    SetDefaultCursor(defaultCursor.instanceID, cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::InitializeClass()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "firstStreamedLevelWithResources", "firstStreamedSceneWithResources");
    SetProjectColorSpaceQuery(&ProjectColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr)
        settings->ApplyDefaultCursor();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromSlot(kPlayerSettings));
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

#pragma once
// The global manager in slot 0 with the project's player configuration: names and identifiers,
// default screen size and orientation, auto-rotation, rendering path and colour space, the default
// cursor, preloaded assets and the switches of every platform the content format knows.

#include <string>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Player/SettingsFieldTypes.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Stored as "4:3", "5:4", "16:10", "16:9", "Others"; kept with "Others" first.
struct AspectRatios
{
    DECLARE_SERIALIZE_NO_PPTR(AspectRatios)

    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
    }
};

class PlayerSettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(PlayerSettings, GlobalGameManager, ClassID_PlayerSettings)

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromContext() override {}

    // Orientation 0..3: portrait, upside down, landscape right, landscape left. Other values log
    // "orientation out of range" and answer false.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when the graphics layer can render in linear space, else 0.
    int GetDesiredColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    // Makes the referenced texture the default cursor; a null reference changes nothing.
    void ApplyDefaultCursor();

    // Class hooks.
    static void InitializeClass();
    static void PostInitializeClass();

    bool AndroidProfiler = false;
    int defaultScreenOrientation = 0;
    int targetDevice = 0;
    int targetResolution = 0;
    bool useOnDemandResources = false;
    int accelerometerFrequency = 0;
    std::string companyName;
    std::string productName;
    TextureReference defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    int defaultScreenWidth = 0;
    int defaultScreenHeight = 0;
    int defaultScreenWidthWeb = 0;
    int defaultScreenHeightWeb = 0;
    int m_RenderingPath = 0;
    int m_MobileRenderingPath = 0;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = false;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int iosShowActivityIndicatorOnLoading = 0;
    int androidShowActivityIndicatorOnLoading = 0;
    int iosAppInBackgroundBehavior = 0;
    int displayResolutionDialog = 0;
    bool iosAllowHTTPDownload = false;
    bool allowedAutorotateToPortrait = false;
    bool allowedAutorotateToPortraitUpsideDown = false;
    bool allowedAutorotateToLandscapeRight = false;
    bool allowedAutorotateToLandscapeLeft = false;
    bool useOSAutorotation = false;
    bool use32BitDisplayBuffer = false;
    bool disableDepthAndStencilBuffers = false;
    bool defaultIsFullScreen = false;
    bool defaultIsNativeResolution = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool submitAnalytics = false;
    bool usePlayerLog = false;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int macFullscreenMode = 0;
    int d3d9FullscreenMode = 0;
    int d3d11FullscreenMode = 0;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = false;
    bool n3dsEnableVSync = false;
    int xboxOneResolution = 0;
    TextureReference ps3SplashScreen;
    int videoMemoryForVertexBuffers = 0;
    int psp2PowerMode = 0;
    bool psp2AcquireBGM = false;
    int wiiUTVResolution = 0;
    int wiiUGamePadMSAA = 0;
    bool wiiUSupportsNunchuk = false;
    bool wiiUSupportsClassicController = false;
    bool wiiUSupportsBalanceBoard = false;
    bool wiiUSupportsMotionPlus = false;
    bool wiiUSupportsProController = false;
    bool wiiUAllowScreenCapture = false;
    int wiiUControllerCount = 0;
    AspectRatios m_SupportedAspectRatios;
    std::string bundleIdentifier;
    std::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool virtualRealitySupported = false;
    std::string cloudProjectId;
    std::string projectName;
    std::string organizationId;
    bool cloudEnabled = false;

    // Not serialized: the absolute URL the content was started from.
    std::string absoluteURL;

private:
    template<class TransferFunction>
    void TransferTargetResolution(TransferFunction& transfer);
};

// The manager in slot 0, or null.
PlayerSettings* GetPlayerSettingsPtr();
PlayerSettings& GetPlayerSettings();

#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include <string>
#include <set>

#include "Platform/Managed/Runtime.h"
#include "Runtime/Player/TimeBindings.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/GameObjectBindings.h"
#include "ScriptingAPI/Bindings/TransformBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/AdsInternalBindings.h"
#include "ScriptingAPI/Bindings/AsyncOperationBindings.h"
#include "ScriptingAPI/Bindings/GizmosBindings.h"
#include "ScriptingAPI/Bindings/GradientBindings.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CullingGroupBindings.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Bindings/GraphicsBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"
#include "ScriptingAPI/Bindings/Physics2DBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"
#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ProfilerAndExceptions.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/QualitySettingsBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Bindings/SortingLayerBindings.h"
#include "ScriptingAPI/Bindings/SphericalHarmonicsBindings.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/Network/NetworkBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Web/WebBindings.h"
#include "ScriptingAPI/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/TerrainBindings.h"

#include <cstring>
#include <string_view>

namespace ZorvoEngine
{
const std::vector<InternalCallClass>& InternalCallClasses()
{
    static const std::vector<InternalCallClass> classes = {
        {"ZorvoEngine.Advertisements.ZorvoAdsInternal", 6},
        {"ZorvoEngine.Animation", 7},
        {"ZorvoEngine.AnimationClip", 1},
        {"ZorvoEngine.AnimationCurve", 2},
        {"ZorvoEngine.AnimationState", 5},
        {"ZorvoEngine.Animator", 21},
        {"ZorvoEngine.Application", 13},
        {"ZorvoEngine.AssetBundle", 2},
        {"ZorvoEngine.AssetBundleCreateRequest", 2},
        {"ZorvoEngine.AssetBundleRequest", 2},
        {"ZorvoEngine.AsyncOperation", 2},
        {"ZorvoEngine.AudioClip", 7},
        {"ZorvoEngine.AudioSource", 13},
        {"ZorvoEngine.Behaviour", 3},
        {"ZorvoEngine.Bounds", 4},
        {"ZorvoEngine.BoxCollider", 4},
        {"ZorvoEngine.Camera", 31},
        {"ZorvoEngine.Canvas", 20},
        {"ZorvoEngine.CanvasGroup", 5},
        {"ZorvoEngine.CanvasRenderer", 20},
        {"ZorvoEngine.CapsuleCollider", 6},
        {"ZorvoEngine.CharacterController", 11},
        {"ZorvoEngine.Collider", 6},
        {"ZorvoEngine.Collider2D", 1},
        {"ZorvoEngine.Component", 5},
        {"ZorvoEngine.Coroutine", 1},
        {"ZorvoEngine.CullingGroup", 2},
        {"ZorvoEngine.Debug", 5},
        {"ZorvoEngine.Display", 8},
        {"ZorvoEngine.Event", 30},
        {"ZorvoEngine.Experimental.Director.DirectorPlayer", 1},
        {"ZorvoEngine.Font", 16},
        {"ZorvoEngine.GameObject", 17},
        {"ZorvoEngine.Gizmos", 8},
        {"ZorvoEngine.Gradient", 2},
        {"ZorvoEngine.Graphics", 1},
        {"ZorvoEngine.GUI", 17},
        {"ZorvoEngine.GUIClip", 2},
        {"ZorvoEngine.GUILayer", 1},
        {"ZorvoEngine.GUILayoutUtility", 2},
        {"ZorvoEngine.GUISettings", 1},
        {"ZorvoEngine.GUIStyle", 38},
        {"ZorvoEngine.GUIStyleState", 5},
        {"ZorvoEngine.GUIUtility", 15},
        {"ZorvoEngine.Handheld", 1},
        {"ZorvoEngine.Input", 16},
        {"ZorvoEngine.iOS.Device", 3},
        {"ZorvoEngine.LayerMask", 2},
        {"ZorvoEngine.Light", 6},
        {"ZorvoEngine.Material", 16},
        {"ZorvoEngine.Mathf", 2},
        {"ZorvoEngine.Matrix4x4", 7},
        {"ZorvoEngine.Mesh", 39},
        {"ZorvoEngine.MeshCollider", 1},
        {"ZorvoEngine.MeshFilter", 4},
        {"ZorvoEngine.Microphone", 4},
        {"ZorvoEngine.MonoBehaviour", 9},
        {"ZorvoEngine.Network", 1},
        {"ZorvoEngine.NetworkPlayer", 3},
        {"ZorvoEngine.Object", 11},
        {"ZorvoEngine.ParticleSystem", 7},
        {"ZorvoEngine.Physics", 6},
        {"ZorvoEngine.Physics2D", 6},
        {"ZorvoEngine.PlayerPrefs", 3},
        {"ZorvoEngine.Profiler", 1},
        {"ZorvoEngine.QualitySettings", 5},
        {"ZorvoEngine.Quaternion", 7},
        {"ZorvoEngine.Random", 5},
        {"ZorvoEngine.RectOffset", 14},
        {"ZorvoEngine.RectTransform", 11},
        {"ZorvoEngine.RectTransformUtility", 3},
        {"ZorvoEngine.Renderer", 14},
        {"ZorvoEngine.Rendering.SphericalHarmonicsL2", 3},
        {"ZorvoEngine.RenderTexture", 8},
        {"ZorvoEngine.Resources", 5},
        {"ZorvoEngine.Rigidbody", 3},
        {"ZorvoEngine.RuntimeAnimatorController", 1},
        {"ZorvoEngine.Screen", 7},
        {"ZorvoEngine.ScriptableObject", 3},
        {"ZorvoEngine.Shader", 2},
        {"ZorvoEngine.SkinnedMeshRenderer", 7},
        {"ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", 18},
        {"ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard", 4},
        {"ZorvoEngine.SortingLayer", 1},
        {"ZorvoEngine.SphereCollider", 2},
        {"ZorvoEngine.Sprite", 5},
        {"ZorvoEngine.Sprites.DataUtility", 4},
        {"ZorvoEngine.SystemInfo", 29},
        {"ZorvoEngine.Terrain", 2},
        {"ZorvoEngine.TerrainData", 7},
        {"ZorvoEngine.TextAsset", 2},
        {"ZorvoEngine.TextGenerator", 14},
        {"ZorvoEngine.Texture", 4},
        {"ZorvoEngine.Texture2D", 9},
        {"ZorvoEngine.Time", 11},
        {"ZorvoEngine.TouchScreenKeyboard", 9},
        {"ZorvoEngine.Transform", 31},
        {"ZorvoEngine.UnhandledExceptionHandler", 1},
        {"ZorvoEngine.WWW", 8},
    };
    return classes;
}

namespace
{
// The class part of a registration name ("ZorvoEngine.Time" of "ZorvoEngine.Time::get_time").
std::string_view InternalCallClassOf(std::string_view name)
{
    const size_t colons = name.find("::");
    return colons == std::string_view::npos ? std::string_view() : name.substr(0, colons);
}

bool IsListedInternalCallClass(std::string_view cls)
{
    for (const InternalCallClass& c : InternalCallClasses())
        if (cls == c.className)
            return true;
    return false;
}
} // namespace

std::vector<std::string> BuiltInternalCallNames()
{
    std::set<std::string> shell(ShellInternalCallNames().begin(), ShellInternalCallNames().end());
    std::set<std::string> names;
    for (const std::string& name : System::RuntimeInternalCallNames())
    {
        // A name registered with its parameter list is the same call as the plain one.
        const std::string plain = name.substr(0, name.find('('));
        if (IsListedInternalCallClass(InternalCallClassOf(plain)) && shell.count(plain) == 0)
            names.insert(plain);
    }
    return std::vector<std::string>(names.begin(), names.end());
}

const std::vector<const char*>& ShellInternalCallNames()
{
    static const std::vector<const char*> names = {
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
        "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
        "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
        "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
        "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
        "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
    };
    return names;
}

void RegisterAllInternalCalls()
{
    // The engine's script-side classes the scripting bridge looks up when the runtime starts, and
    // the wrappers of game objects and transforms of their own classes from the start.
    RegisterScriptingCoreClasses();
    RegisterScriptingAttributeClasses();
    RegisterScriptingGameObjectClasses();
    RegisterMathInternalCalls();
    RegisterMonoBehaviourInternalCalls();
    RegisterScriptingObjectInternalCalls();
    RegisterRandomInternalCalls();
    RegisterPlayerPrefsInternalCalls();
    RegisterObjectInternalCalls();
    RegisterScreenInternalCalls();
    RegisterQualitySettingsInternalCalls();
    RegisterDebugInternalCalls();
    RegisterComponentInternalCalls();
    RegisterProfilerAndExceptionInternalCalls();
    RegisterApplicationInternalCalls();
    RegisterInputInternalCalls();
    RegisterKeyboardAndMovieInternalCalls();
    RegisterSphericalHarmonicsInternalCalls();
    RegisterSortingLayerInternalCalls();
    RegisterTimeInternalCalls();
    RegisterTransformInternalCalls();
    RegisterGameObjectInternalCalls();
    RegisterShellServiceInternalCalls();
    Advertisements::RegisterAdsInternalCalls();
    RegisterGizmosInternalCalls();
    RegisterGradientInternalCalls();
    RegisterAsyncOperationInternalCalls();
    RegisterTextAssetInternalCalls();
    RegisterTextureInternalCalls();
    RegisterCameraInternalCalls();
    RegisterCullingGroupInternalCalls();
    RegisterLightInternalCalls();
    RegisterGraphicsInternalCalls();
    RegisterMaterialInternalCalls();
    RegisterMeshInternalCalls();
    RegisterPhysicsInternalCalls();
    RegisterCharacterControllerInternalCalls();
    RegisterPhysics2DInternalCalls();
    RegisterParticleSystemInternalCalls();
    RegisterAudioInternalCalls();
    RegisterRendererInternalCalls();
    RegisterSystemInfoInternalCalls();
    RegisterRectTransformInternalCalls();
    RegisterCanvasInternalCalls();
    RegisterCanvasRendererInternalCalls();
    RegisterIMGUIInternalCalls();
    RegisterGUIStyleInternalCalls();
    RegisterTextGeneratorInternalCalls();
    RegisterWebInternalCalls();
    RegisterNetworkInternalCalls();
    RegisterAnimationInternalCalls();
    RegisterAnimatorInternalCalls();
    RegisterTerrainInternalCalls();
}

std::vector<InternalCallGap> InternalCallGaps()
{
    const std::vector<std::string> built = BuiltInternalCallNames();
    std::vector<InternalCallGap> gaps;
    for (const InternalCallClass& c : InternalCallClasses())
    {
        InternalCallGap gap{c.className, c.count, 0, 0};
        for (const std::string& name : built)
            if (InternalCallClassOf(name) == c.className)
                ++gap.resolved;
        for (const char* name : ShellInternalCallNames())
            if (InternalCallClassOf(name) == c.className)
                ++gap.byShell;
        gaps.push_back(gap);
    }
    return gaps;
}
} // namespace ZorvoEngine

#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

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
#include "ScriptingAPI/Bindings/MeshBindings.h"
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
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenAndQuality.h"
#include "ScriptingAPI/Bindings/SortingLayerBindings.h"
#include "ScriptingAPI/Bindings/SphericalHarmonicsBindings.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/Network/NetworkBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Web/WebBindings.h"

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

const std::vector<const char*>& BuiltInternalCallNames()
{
    static const std::vector<const char*> names = {
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::RegisterNative",
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::Init",
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::Show",
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::CanShowAds",
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::SetLogLevel",
        "ZorvoEngine.Advertisements.ZorvoAdsInternal::SetCampaignDataURL",
        "ZorvoEngine.Application::Quit",
        "ZorvoEngine.Mesh::Internal_Create",
        "ZorvoEngine.Mesh::Clear",
        "ZorvoEngine.Mesh::get_vertices",
        "ZorvoEngine.Mesh::set_vertices",
        "ZorvoEngine.Mesh::get_normals",
        "ZorvoEngine.Mesh::set_normals",
        "ZorvoEngine.Mesh::get_colors32",
        "ZorvoEngine.Mesh::set_colors32",
        "ZorvoEngine.Mesh::get_triangles",
        "ZorvoEngine.Mesh::set_triangles",
        "ZorvoEngine.Mesh::GetTriangles",
        "ZorvoEngine.Mesh::SetTriangles",
        "ZorvoEngine.Mesh::get_vertexCount",
        "ZorvoEngine.Mesh::get_subMeshCount",
        "ZorvoEngine.Mesh::set_subMeshCount",
        "ZorvoEngine.Mesh::INTERNAL_get_bounds",
        "ZorvoEngine.Mesh::INTERNAL_set_bounds",
        "ZorvoEngine.Mesh::RecalculateBounds",
        "ZorvoEngine.Mesh::RecalculateNormals",
        "ZorvoEngine.Mesh::Optimize",
        "ZorvoEngine.MeshFilter::get_mesh",
        "ZorvoEngine.MeshFilter::set_mesh",
        "ZorvoEngine.MeshFilter::get_sharedMesh",
        "ZorvoEngine.MeshFilter::set_sharedMesh",
        "ZorvoEngine.Application::get_isPlaying",
        "ZorvoEngine.Application::get_isEditor",
        "ZorvoEngine.Application::get_platform",
        "ZorvoEngine.Application::get_dataPath",
        "ZorvoEngine.Application::get_streamingAssetsPath",
        "ZorvoEngine.Application::get_absoluteURL",
        "ZorvoEngine.Application::Internal_ExternalCall",
        "ZorvoEngine.Application::set_targetFrameRate",
        "ZorvoEngine.Application::SetLogCallbackDefined",
        "ZorvoEngine.Application::CaptureScreenshot",
        "ZorvoEngine.Application::get_persistentDataPath",
        "ZorvoEngine.Application::OpenURL",
        "ZorvoEngine.Display::GetSystemExtImpl",
        "ZorvoEngine.Display::GetRenderingExtImpl",
        "ZorvoEngine.Display::GetRenderingBuffersImpl",
        "ZorvoEngine.Display::SetRenderingResolutionImpl",
        "ZorvoEngine.Display::ActivateDisplayImpl",
        "ZorvoEngine.Display::SetParamsImpl",
        "ZorvoEngine.Display::RelativeMouseAtImpl",
        "ZorvoEngine.iOS.Device::SetNoBackupFlag",
        "ZorvoEngine.iOS.Device::GetAdvertisingIdentifier",
        "ZorvoEngine.iOS.Device::get_advertisingTrackingEnabled",
        "ZorvoEngine.AsyncOperation::get_progress",
        "ZorvoEngine.AsyncOperation::InternalDestroy",
        "ZorvoEngine.Behaviour::get_enabled",
        "ZorvoEngine.Behaviour::set_enabled",
        "ZorvoEngine.Behaviour::get_isActiveAndEnabled",
        "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_Contains",
        "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
        "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
        "ZorvoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint",
        "ZorvoEngine.Component::get_transform",
        "ZorvoEngine.Component::get_gameObject",
        "ZorvoEngine.Component::CompareTag",
        "ZorvoEngine.Component::GetComponentFastPath",
        "ZorvoEngine.Component::GetComponentsForListInternal",
        "ZorvoEngine.Coroutine::ReleaseCoroutine",
        "ZorvoEngine.Debug::Internal_Log",
        "ZorvoEngine.Debug::Internal_LogException",
        "ZorvoEngine.Debug::INTERNAL_CALL_DrawLine",
        "ZorvoEngine.Debug::Break",
        "ZorvoEngine.Debug::get_isDebugBuild",
        "ZorvoEngine.Input::GetKeyInt",
        "ZorvoEngine.Input::GetKeyDownInt",
        "ZorvoEngine.Input::GetMouseButton",
        "ZorvoEngine.Input::GetMouseButtonDown",
        "ZorvoEngine.Input::GetMouseButtonUp",
        "ZorvoEngine.Input::GetAxis",
        "ZorvoEngine.Input::GetAxisRaw",
        "ZorvoEngine.Input::GetButtonDown",
        "ZorvoEngine.Input::INTERNAL_get_mousePosition",
        "ZorvoEngine.Input::INTERNAL_get_mouseScrollDelta",
        "ZorvoEngine.Input::get_mousePresent",
        "ZorvoEngine.Input::set_imeCompositionMode",
        "ZorvoEngine.Input::get_compositionString",
        "ZorvoEngine.Input::INTERNAL_set_compositionCursorPos",
        "ZorvoEngine.Input::GetTouch",
        "ZorvoEngine.Input::get_touchCount",
        "ZorvoEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie",
        "ZorvoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
        "ZorvoEngine.TouchScreenKeyboard::Destroy",
        "ZorvoEngine.TouchScreenKeyboard::get_text",
        "ZorvoEngine.TouchScreenKeyboard::set_text",
        "ZorvoEngine.TouchScreenKeyboard::set_hideInput",
        "ZorvoEngine.TouchScreenKeyboard::get_active",
        "ZorvoEngine.TouchScreenKeyboard::set_active",
        "ZorvoEngine.TouchScreenKeyboard::get_done",
        "ZorvoEngine.TouchScreenKeyboard::get_wasCanceled",
        "ZorvoEngine.LayerMask::LayerToName",
        "ZorvoEngine.LayerMask::NameToLayer",
        "ZorvoEngine.Mathf::GammaToLinearSpace",
        "ZorvoEngine.Mathf::LinearToGammaSpace",
        "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Inverse",
        "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Transpose",
        "ZorvoEngine.Matrix4x4::INTERNAL_CALL_Invert",
        "ZorvoEngine.Matrix4x4::get_isIdentity",
        "ZorvoEngine.Matrix4x4::INTERNAL_CALL_TRS",
        "ZorvoEngine.Matrix4x4::Ortho",
        "ZorvoEngine.Matrix4x4::Perspective",
        "ZorvoEngine.MonoBehaviour::StartCoroutine_Auto",
        "ZorvoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
        "ZorvoEngine.MonoBehaviour::StopCoroutine_Auto",
        "ZorvoEngine.MonoBehaviour::StopAllCoroutines",
        "ZorvoEngine.MonoBehaviour::InvokeRepeating",
        "ZorvoEngine.MonoBehaviour::CancelInvoke",
        "ZorvoEngine.MonoBehaviour::Internal_CancelInvokeAll",
        "ZorvoEngine.MonoBehaviour::IsInvoking",
        "ZorvoEngine.MonoBehaviour::set_useGUILayout",
        "ZorvoEngine.Object::get_name",
        "ZorvoEngine.Object::Destroy",
        "ZorvoEngine.Object::DestroyObject",
        "ZorvoEngine.Object::DestroyImmediate",
        "ZorvoEngine.Object::DontDestroyOnLoad",
        "ZorvoEngine.Object::set_name",
        "ZorvoEngine.Object::set_hideFlags",
        "ZorvoEngine.Object::ToString",
        "ZorvoEngine.Object::Internal_CloneSingle",
        "ZorvoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
        "ZorvoEngine.Object::FindObjectsOfType",
        "ZorvoEngine.ScriptableObject::CreateInstanceFromType",
        "ZorvoEngine.ScriptableObject::CreateInstance",
        "ZorvoEngine.ScriptableObject::Internal_CreateScriptableObject",
        "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawLine",
        "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
        "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawSphere",
        "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
        "ZorvoEngine.Gizmos::INTERNAL_CALL_DrawCube",
        "ZorvoEngine.Gizmos::INTERNAL_get_color",
        "ZorvoEngine.Gizmos::INTERNAL_set_color",
        "ZorvoEngine.Gizmos::INTERNAL_set_matrix",
        "ZorvoEngine.Gradient::Init",
        "ZorvoEngine.Gradient::Cleanup",
        "ZorvoEngine.Font::HasCharacter",
        "ZorvoEngine.Font::get_dynamic",
        "ZorvoEngine.Font::get_ascent",
        "ZorvoEngine.Font::get_lineHeight",
        "ZorvoEngine.Font::get_fontSize",
        "ZorvoEngine.Font::RequestCharactersInTexture",
        "ZorvoEngine.Font::GetCharacterInfo",
        "ZorvoEngine.GameObject::SendMessage",
        "ZorvoEngine.GameObject::get_transform",
        "ZorvoEngine.GameObject::get_layer",
        "ZorvoEngine.GameObject::set_layer",
        "ZorvoEngine.GameObject::SetActive",
        "ZorvoEngine.GameObject::get_activeSelf",
        "ZorvoEngine.GameObject::get_activeInHierarchy",
        "ZorvoEngine.GameObject::get_tag",
        "ZorvoEngine.GameObject::set_tag",
        "ZorvoEngine.GameObject::CompareTag",
        "ZorvoEngine.GameObject::GetComponent",
        "ZorvoEngine.GameObject::GetComponentsInternal",
        "ZorvoEngine.GameObject::Find",
        "ZorvoEngine.GameObject::GetComponentFastPath",
        "ZorvoEngine.GameObject::Internal_CreateGameObject",
        "ZorvoEngine.GameObject::FindGameObjectsWithTag",
        "ZorvoEngine.GameObject::Internal_AddComponentWithType",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_AngleAxis",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_LookRotation",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_Slerp",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_Lerp",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_Inverse",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
        "ZorvoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
        "ZorvoEngine.PlayerPrefs::TrySetSetString",
        "ZorvoEngine.PlayerPrefs::GetString",
        "ZorvoEngine.PlayerPrefs::Save",
        "ZorvoEngine.Profiler::GetTotalReservedMemory",
        "ZorvoEngine.QualitySettings::get_names",
        "ZorvoEngine.QualitySettings::GetQualityLevel",
        "ZorvoEngine.QualitySettings::IncreaseLevel",
        "ZorvoEngine.QualitySettings::DecreaseLevel",
        "ZorvoEngine.QualitySettings::get_activeColorSpace",
        "ZorvoEngine.Random::set_seed",
        "ZorvoEngine.Random::Range",
        "ZorvoEngine.Random::RandomRangeInt",
        "ZorvoEngine.Random::INTERNAL_get_insideUnitSphere",
        "ZorvoEngine.Random::INTERNAL_get_onUnitSphere",
        "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal",
        "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
        "ZorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
        "ZorvoEngine.SortingLayer::GetLayerValueFromID",
        "ZorvoEngine.Screen::get_width",
        "ZorvoEngine.Screen::get_height",
        "ZorvoEngine.Screen::get_dpi",
        "ZorvoEngine.Screen::get_fullScreen",
        "ZorvoEngine.Screen::set_fullScreen",
        "ZorvoEngine.Screen::get_orientation",
        "ZorvoEngine.Screen::set_sleepTimeout",
        "ZorvoEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
        "ZorvoEngine.SystemInfo::get_operatingSystem",
        "ZorvoEngine.SystemInfo::get_processorType",
        "ZorvoEngine.SystemInfo::get_processorCount",
        "ZorvoEngine.SystemInfo::get_systemMemorySize",
        "ZorvoEngine.SystemInfo::get_graphicsMemorySize",
        "ZorvoEngine.SystemInfo::get_graphicsDeviceName",
        "ZorvoEngine.SystemInfo::get_graphicsDeviceVendor",
        "ZorvoEngine.SystemInfo::get_graphicsDeviceID",
        "ZorvoEngine.SystemInfo::get_graphicsDeviceVendorID",
        "ZorvoEngine.SystemInfo::get_graphicsDeviceVersion",
        "ZorvoEngine.SystemInfo::get_graphicsShaderLevel",
        "ZorvoEngine.SystemInfo::get_supportsShadows",
        "ZorvoEngine.SystemInfo::get_supportsRenderTextures",
        "ZorvoEngine.SystemInfo::get_supportsRenderToCubemap",
        "ZorvoEngine.SystemInfo::get_supportsImageEffects",
        "ZorvoEngine.SystemInfo::get_supports3DTextures",
        "ZorvoEngine.SystemInfo::get_supportsComputeShaders",
        "ZorvoEngine.SystemInfo::get_supportsInstancing",
        "ZorvoEngine.SystemInfo::get_supportsSparseTextures",
        "ZorvoEngine.SystemInfo::get_supportedRenderTargetCount",
        "ZorvoEngine.SystemInfo::get_supportsStencil",
        "ZorvoEngine.SystemInfo::get_npotSupport",
        "ZorvoEngine.SystemInfo::get_deviceUniqueIdentifier",
        "ZorvoEngine.SystemInfo::get_deviceName",
        "ZorvoEngine.SystemInfo::get_deviceModel",
        "ZorvoEngine.SystemInfo::get_supportsAccelerometer",
        "ZorvoEngine.SystemInfo::get_supportsLocationService",
        "ZorvoEngine.SystemInfo::get_deviceType",
        "ZorvoEngine.SystemInfo::get_maxTextureSize",
        "ZorvoEngine.Transform::INTERNAL_get_position",
        "ZorvoEngine.Transform::INTERNAL_set_position",
        "ZorvoEngine.Transform::INTERNAL_get_localPosition",
        "ZorvoEngine.Transform::INTERNAL_set_localPosition",
        "ZorvoEngine.Transform::INTERNAL_get_rotation",
        "ZorvoEngine.Transform::INTERNAL_set_rotation",
        "ZorvoEngine.Transform::INTERNAL_get_localRotation",
        "ZorvoEngine.Transform::INTERNAL_set_localRotation",
        "ZorvoEngine.Transform::INTERNAL_get_localEulerAngles",
        "ZorvoEngine.Transform::INTERNAL_set_localEulerAngles",
        "ZorvoEngine.Transform::INTERNAL_get_localScale",
        "ZorvoEngine.Transform::INTERNAL_set_localScale",
        "ZorvoEngine.Transform::INTERNAL_get_lossyScale",
        "ZorvoEngine.Transform::INTERNAL_get_worldToLocalMatrix",
        "ZorvoEngine.Transform::INTERNAL_get_localToWorldMatrix",
        "ZorvoEngine.Transform::INTERNAL_CALL_TransformPoint",
        "ZorvoEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
        "ZorvoEngine.Transform::INTERNAL_CALL_TransformDirection",
        "ZorvoEngine.Transform::INTERNAL_CALL_LookAt",
        "ZorvoEngine.Transform::get_parentInternal",
        "ZorvoEngine.Transform::set_parentInternal",
        "ZorvoEngine.Transform::SetParent",
        "ZorvoEngine.Transform::get_root",
        "ZorvoEngine.Transform::get_childCount",
        "ZorvoEngine.Transform::GetChild",
        "ZorvoEngine.Transform::GetSiblingIndex",
        "ZorvoEngine.Transform::SetSiblingIndex",
        "ZorvoEngine.Transform::SetAsFirstSibling",
        "ZorvoEngine.Transform::SetAsLastSibling",
        "ZorvoEngine.Transform::Find",
        "ZorvoEngine.Transform::IsChildOf",
        "ZorvoEngine.Canvas::get_renderMode",
        "ZorvoEngine.Canvas::set_renderMode",
        "ZorvoEngine.Canvas::get_isRootCanvas",
        "ZorvoEngine.Canvas::get_worldCamera",
        "ZorvoEngine.Canvas::set_worldCamera",
        "ZorvoEngine.Canvas::get_scaleFactor",
        "ZorvoEngine.Canvas::set_scaleFactor",
        "ZorvoEngine.Canvas::get_referencePixelsPerUnit",
        "ZorvoEngine.Canvas::set_referencePixelsPerUnit",
        "ZorvoEngine.Canvas::get_pixelPerfect",
        "ZorvoEngine.Canvas::set_pixelPerfect",
        "ZorvoEngine.Canvas::set_planeDistance",
        "ZorvoEngine.Canvas::get_renderOrder",
        "ZorvoEngine.Canvas::get_overrideSorting",
        "ZorvoEngine.Canvas::set_overrideSorting",
        "ZorvoEngine.Canvas::get_sortingOrder",
        "ZorvoEngine.Canvas::set_sortingOrder",
        "ZorvoEngine.Canvas::get_sortingLayerID",
        "ZorvoEngine.Canvas::set_sortingLayerID",
        "ZorvoEngine.Canvas::GetDefaultCanvasMaterial",
        "ZorvoEngine.CanvasGroup::get_alpha",
        "ZorvoEngine.CanvasGroup::set_alpha",
        "ZorvoEngine.CanvasGroup::get_interactable",
        "ZorvoEngine.CanvasGroup::get_blocksRaycasts",
        "ZorvoEngine.CanvasGroup::get_ignoreParentGroups",
        "ZorvoEngine.RectTransform::INTERNAL_get_rect",
        "ZorvoEngine.RectTransform::INTERNAL_get_anchorMin",
        "ZorvoEngine.RectTransform::INTERNAL_set_anchorMin",
        "ZorvoEngine.RectTransform::INTERNAL_get_anchorMax",
        "ZorvoEngine.RectTransform::INTERNAL_set_anchorMax",
        "ZorvoEngine.RectTransform::INTERNAL_get_anchoredPosition",
        "ZorvoEngine.RectTransform::INTERNAL_set_anchoredPosition",
        "ZorvoEngine.RectTransform::INTERNAL_get_sizeDelta",
        "ZorvoEngine.RectTransform::INTERNAL_set_sizeDelta",
        "ZorvoEngine.RectTransform::INTERNAL_get_pivot",
        "ZorvoEngine.RectTransform::INTERNAL_set_pivot",
        "ZorvoEngine.Network::Internal_GetPlayer",
        "ZorvoEngine.NetworkPlayer::Internal_GetPlayerIndex",
        "ZorvoEngine.NetworkPlayer::Internal_GetLocalIP",
        "ZorvoEngine.NetworkPlayer::Internal_GetIPAddress",
        "ZorvoEngine.WWW::InitWWW",
        "ZorvoEngine.WWW::DestroyWWW",
        "ZorvoEngine.WWW::get_isDone",
        "ZorvoEngine.WWW::get_error",
        "ZorvoEngine.WWW::get_bytes",
        "ZorvoEngine.WWW::GetTexture",
        "ZorvoEngine.WWW::get_assetBundle",
        "ZorvoEngine.WWW::get_responseHeadersString",
        "ZorvoEngine.AssetBundle::LoadAssetAsync_Internal",
        "ZorvoEngine.AssetBundle::Unload",
        "ZorvoEngine.AssetBundleCreateRequest::get_assetBundle",
        "ZorvoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
        "ZorvoEngine.AssetBundleRequest::get_asset",
        "ZorvoEngine.AssetBundleRequest::get_allAssets",
        "ZorvoEngine.Resources::Load",
        "ZorvoEngine.Resources::LoadAll",
        "ZorvoEngine.Resources::GetBuiltinResource",
        "ZorvoEngine.Resources::UnloadAsset",
        "ZorvoEngine.Resources::UnloadUnusedAssets",
        "ZorvoEngine.TextAsset::get_text",
        "ZorvoEngine.TextAsset::get_bytes",
        "ZorvoEngine.TextGenerator::Init",
        "ZorvoEngine.TextGenerator::Dispose_cpp",
        "ZorvoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
        "ZorvoEngine.TextGenerator::INTERNAL_get_rectExtents",
        "ZorvoEngine.TextGenerator::get_vertexCount",
        "ZorvoEngine.TextGenerator::get_characterCount",
        "ZorvoEngine.TextGenerator::get_lineCount",
        "ZorvoEngine.TextGenerator::get_fontSizeUsedForBestFit",
        "ZorvoEngine.Texture::Internal_GetWidth",
        "ZorvoEngine.Texture::Internal_GetHeight",
        "ZorvoEngine.Texture::set_filterMode",
        "ZorvoEngine.Texture::set_wrapMode",
        "ZorvoEngine.RenderTexture::Internal_CreateRenderTexture",
        "ZorvoEngine.RenderTexture::Internal_GetWidth",
        "ZorvoEngine.RenderTexture::Internal_GetHeight",
        "ZorvoEngine.RenderTexture::Internal_SetWidth",
        "ZorvoEngine.RenderTexture::Internal_SetHeight",
        "ZorvoEngine.RenderTexture::Internal_SetSRGBReadWrite",
        "ZorvoEngine.RenderTexture::set_depth",
        "ZorvoEngine.RenderTexture::set_format",
        "ZorvoEngine.Texture2D::Internal_Create",
        "ZorvoEngine.Texture2D::get_whiteTexture",
        "ZorvoEngine.Texture2D::INTERNAL_CALL_SetPixel",
        "ZorvoEngine.Texture2D::GetPixelBilinear",
        "ZorvoEngine.Texture2D::GetPixels32",
        "ZorvoEngine.Texture2D::Apply",
        "ZorvoEngine.Texture2D::INTERNAL_CALL_Compress",
        "ZorvoEngine.Texture2D::INTERNAL_CALL_ReadPixels",
        "ZorvoEngine.Texture2D::EncodeToPNG",
        "ZorvoEngine.Sprite::INTERNAL_get_rect",
        "ZorvoEngine.Sprite::get_pixelsPerUnit",
        "ZorvoEngine.Sprite::get_texture",
        "ZorvoEngine.Sprite::INTERNAL_get_textureRect",
        "ZorvoEngine.Sprite::INTERNAL_get_border",
        "ZorvoEngine.Sprites.DataUtility::GetPadding",
        "ZorvoEngine.Sprites.DataUtility::GetOuterUV",
        "ZorvoEngine.Sprites.DataUtility::GetInnerUV",
        "ZorvoEngine.Sprites.DataUtility::Internal_GetMinSize",
        "ZorvoEngine.Time::get_time",
        "ZorvoEngine.Time::get_timeSinceLevelLoad",
        "ZorvoEngine.Time::get_deltaTime",
        "ZorvoEngine.Time::get_unscaledTime",
        "ZorvoEngine.Time::get_unscaledDeltaTime",
        "ZorvoEngine.Time::get_fixedDeltaTime",
        "ZorvoEngine.Time::get_smoothDeltaTime",
        "ZorvoEngine.Time::get_timeScale",
        "ZorvoEngine.Time::set_timeScale",
        "ZorvoEngine.Time::get_frameCount",
        "ZorvoEngine.Time::get_realtimeSinceStartup",
    };
    return names;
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
    RegisterScreenAndQualityInternalCalls();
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
    RegisterMeshInternalCalls();
    RegisterSystemInfoInternalCalls();
    RegisterRectTransformInternalCalls();
    RegisterCanvasInternalCalls();
    RegisterTextGeneratorInternalCalls();
    RegisterWebInternalCalls();
    RegisterNetworkInternalCalls();
}

std::vector<InternalCallGap> InternalCallGaps()
{
    std::vector<InternalCallGap> gaps;
    for (const InternalCallClass& c : InternalCallClasses())
    {
        InternalCallGap gap{c.className, c.count, 0, 0};
        const std::string_view cls(c.className);
        auto ofClass = [&cls](std::string_view n) {
            return n.size() > cls.size() + 2 && n.substr(0, cls.size()) == cls && n.substr(cls.size(), 2) == "::";
        };
        for (const char* name : BuiltInternalCallNames())
            if (ofClass(name) && System::ResolveInternalCall(name) != nullptr)
                ++gap.resolved;
        for (const char* name : ShellInternalCallNames())
            if (ofClass(name))
                ++gap.byShell;
        gaps.push_back(gap);
    }
    return gaps;
}
} // namespace ZorvoEngine

#include "Tools/SampleData/SampleScripts.h"

#include "Platform/iOS/WindowedDriver.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tools/SampleData/SampleWidgets.h"
#include "Tools/SampleData/SampleGameUiScene.h"
#include "Tools/SampleData/SampleCharacterScene.h"
#include "Tools/SampleData/SampleCanvas.h"
#include "Tools/SampleData/SampleAnimationScript.h"
#include "Tools/SampleData/SampleNavigationScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Web/WebBindings.h"
#include "Platform/Managed/Type.h"

namespace ZorvoSample
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(QuitAfterSeconds, kSampleScriptImage, kSampleScriptNamespace, kSampleScriptClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_QUIT_AFTER_SECONDS_FIELDS)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
    ZORVO_METHOD(OnGUI)
}

ZORVO_DEFINE_CLASS_IN(PhysicsProbe, kSampleScriptImage, kSampleScriptNamespace, kPhysicsProbeClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_PHYSICS_PROBE_FIELDS)
    ZORVO_METHOD(Update)
    ZORVO_METHOD(OnTriggerEnter)
    ZORVO_METHOD(OnTriggerExit)
}

ZORVO_DEFINE_CLASS_IN(SpritePicker, kSampleScriptImage, kSampleScriptNamespace, kSpritePickerClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_SPRITE_PICKER_FIELDS)
    ZORVO_METHOD(Update)
}

ZORVO_DEFINE_CLASS_IN(Physics2DTrace, kSampleScriptImage, kSampleScriptNamespace, kPhysics2DTraceClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_PHYSICS2D_TRACE_FIELDS)
    ZORVO_METHOD(FixedUpdate)
}

ZORVO_DEFINE_CLASS_IN(Physics3DTrace, kSampleScriptImage, kSampleScriptNamespace, kPhysics3DTraceClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_PHYSICS3D_TRACE_FIELDS)
    ZORVO_METHOD(FixedUpdate)
}

namespace
{
float DeltaTime() { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(); }

void Log(const char* text) { ZorvoEngine::Debug::Log(String::New(text)); }

bool ShownInAWindow() { return dynamic_cast<ios::WindowedDriver*>(&ios::ActiveDriver()) != nullptr; }

// The frame whose picture the sample keeps.
constexpr int32_t kScreenshotFrame = 10;
// The frame on which the speaker, when the scene has one, plays its tone again as an effect.
constexpr int32_t kSpeakerEffectFrame = 45;

// Screenshot names are taken relative to the persistent data folder: the path from there to the
// folder that holds the player's data folder.
std::string ScreenshotName(const std::string& scene)
{
    namespace fs = std::filesystem;
    const std::string file = scene.empty() ? std::string("Screenshot.png") : "Screenshot-" + scene + ".png";
    const std::string& dataFolder = GetPlayerDataFolder();
    if (dataFolder.empty())
        return file;
    std::error_code ec;
    const fs::path target = (fs::absolute(fs::path(dataFolder), ec).lexically_normal() / "..").lexically_normal();
    const Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath();
    // Without a persistent data folder the name is taken as it is.
    if (persistent.Get() == nullptr || persistent->ToUtf8().empty())
        return (target / file).generic_string();
    const fs::path base = fs::absolute(fs::path(persistent->ToUtf8()), ec).lexically_normal();
    const fs::path relative = target.lexically_relative(base);
    if (ec || relative.empty())
        return (target / file).generic_string();
    return (relative / file).generic_string();
}
} // namespace

void QuitAfterSeconds::Start()
{
    // The quit time holds headless only (QuitOnTime): in a window the player stays until closed.
    if (ShownInAWindow())
        Log("The sample scene is running: in a window the player stays until the window is closed.");
    else
    {
        char text[128];
        std::snprintf(text, sizeof(text), "The sample scene is running: the player quits after %g seconds.", double(quitAfterSeconds));
        Log(text);
    }
    if (gameRun != 0)
    {
        // Only the clear colour of the scene's camera stays behind the game's windows.
        Ref<ZorvoEngine::GameObject> camera = ZorvoEngine::GameObject::Find(String::New("Main Camera"));
        if (camera.Get() != nullptr)
            if (Ref<ZorvoEngine::Camera> view = camera->GetComponent<ZorvoEngine::Camera>(); view.Get() != nullptr)
                view->set_cullingMask(0);
        return;
    }
    if (Shows("canvas"))
        CreateSampleCanvas();
    if (Shows("character"))
        CreateSampleCharacterModel();
    // Widgets need the canvas classes and a screen; a program without them shows none.
    if (GetScreenManagerPtr() != nullptr && GetScreenManagerPtr()->Width() > 0 && Shows("widgets"))
        CreateSampleGameUi(CreateSampleWidgets(SampleWidgetSprites()));
    if (!Shows("bundle"))
        return;
    const std::string& dataFolder = GetPlayerDataFolder();
    const std::string bundlePath = (dataFolder.empty() ? std::string(".") : dataFolder) + "/sample.zorvo3d";
    // A server for the bundle, when one was started for the run, is named in a file beside it.
    const std::string urlPath = (dataFolder.empty() ? std::string(".") : dataFolder) + "/" + kSampleBundleUrlFile;
    std::error_code ec;
    std::string url;
    if (std::filesystem::is_regular_file(urlPath, ec))
    {
        std::ifstream in(urlPath);
        std::getline(in, url);
    }
    if (!url.empty())
        StartCoroutine(DownloadSampleBundle(url));
    else if (std::filesystem::is_regular_file(bundlePath, ec))
        StartCoroutine(LoadSampleBundle(bundlePath));
}

Ref<IEnumerator> QuitAfterSeconds::DownloadSampleBundle(std::string url)
{
    Ref<ZorvoEngine::WWW> download = ZorvoEngine::WWW::New(String::New(url.c_str()));
    co_yield download;
    Ref<String> error = download->get_error();
    if (error.Get() != nullptr && error->Length() > 0)
    {
        ZorvoEngine::Debug::LogError(String::New(("The sample bundle could not be downloaded: " + error->ToUtf8()).c_str()));
        co_return;
    }
    Ref<ZorvoEngine::AssetBundle> bundle = download->get_assetBundle();
    if (bundle.Get() == nullptr)
    {
        ZorvoEngine::Debug::LogError(String::New("The downloaded sample bundle could not be loaded."));
        co_return;
    }
    Ref<ZorvoEngine::AssetBundleRequest> request = bundle->LoadAssetAsync(String::New("marker"), Type::Of(ZorvoEngine::GameObject::StaticClass()));
    co_yield request;
    Ref<ZorvoEngine::Object> marker = request->get_asset();
    if (marker.Get() == nullptr)
    {
        ZorvoEngine::Debug::LogError(String::New("The sample bundle has no prefab \"marker\"."));
        co_return;
    }
    ZorvoEngine::Object::Instantiate(marker);
    Log(("The sample bundle's prefab \"marker\" was downloaded from " + url + " and instantiated.").c_str());
    download->Dispose();
}

Ref<IEnumerator> QuitAfterSeconds::LoadSampleBundle(std::string path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ZorvoEngine::Bytes bytes = Array<uint8_t>::New(int32_t(file.size()));
    std::memcpy(bytes->Data(), file.data(), file.size());
    Ref<ZorvoEngine::AssetBundleCreateRequest> created = ZorvoEngine::AssetBundle::CreateFromMemory(bytes);
    co_yield created;
    Ref<ZorvoEngine::AssetBundle> bundle = created->get_assetBundle();
    if (bundle.Get() == nullptr)
    {
        ZorvoEngine::Debug::LogError(String::New("The sample bundle could not be loaded."));
        co_return;
    }
    Ref<ZorvoEngine::AssetBundleRequest> request = bundle->LoadAssetAsync(String::New("marker"), Type::Of(ZorvoEngine::GameObject::StaticClass()));
    co_yield request;
    Ref<ZorvoEngine::Object> marker = request->get_asset();
    if (marker.Get() == nullptr)
    {
        ZorvoEngine::Debug::LogError(String::New("The sample bundle has no prefab \"marker\"."));
        co_return;
    }
    ZorvoEngine::Object::Instantiate(marker);
    Log("The sample bundle's prefab \"marker\" was loaded from memory and instantiated.");
}

void QuitAfterSeconds::Update()
{
    if (gameRun != 0)
    {
        QuitOnTime();
        return;
    }
    UpdateSampleCanvas();
    if (++frames == (screenshotFrame > 0 ? int32_t(screenshotFrame) : kScreenshotFrame))
        ZorvoEngine::Application::CaptureScreenshot(String::New(ScreenshotName(scene.Get() != nullptr ? scene->ToUtf8() : std::string()).c_str()), 0);
    // Headless, the game UI's buttons are pressed before the screenshot.
    if (!ShownInAWindow())
        UpdateSampleGameUi(frames);
    if (frames == kSpeakerEffectFrame)
    {
        Ref<ZorvoEngine::GameObject> speaker = ZorvoEngine::GameObject::Find(String::New("Speaker"));
        Ref<ZorvoEngine::AudioSource> source =
            speaker.Get() != nullptr ? speaker->GetComponent<ZorvoEngine::AudioSource>() : Ref<ZorvoEngine::AudioSource>();
        if (source.Get() != nullptr)
        {
            Log("The speaker plays its tone again.");
            source->Play();
        }
    }
    // Every 150 frames after the screenshot the fountain starts over with its burst.
    if (frames > kScreenshotFrame && frames % 150 == 0)
    {
        Ref<ZorvoEngine::GameObject> fountain = ZorvoEngine::GameObject::Find(String::New("Fountain"));
        Ref<ZorvoEngine::ParticleSystem> system =
            fountain.Get() != nullptr ? fountain->GetComponent<ZorvoEngine::ParticleSystem>() : Ref<ZorvoEngine::ParticleSystem>();
        if (system.Get() != nullptr)
        {
            system->Stop();
            system->Clear();
            system->Play();
        }
    }
    QuitOnTime();
}

bool QuitAfterSeconds::Shows(const char* part) const
{
    if (scene.Get() == nullptr || scene->ToUtf8().empty())
        return true;
    const std::string named = " " + (parts.Get() != nullptr ? parts->ToUtf8() : std::string()) + " ";
    return named.find(" " + std::string(part) + " ") != std::string::npos;
}

void QuitAfterSeconds::QuitOnTime()
{
    if (quitRequested)
        return;
    // In a window the scene stays until the window is closed.
    if (ShownInAWindow())
        return;
    elapsed += DeltaTime();
    if (elapsed < quitAfterSeconds)
        return;
    quitRequested = true;
    char text[128];
    std::snprintf(text, sizeof(text), "%g seconds have passed: quitting.", double(elapsed));
    Log(text);
    ZorvoEngine::Application::Quit();
}

void PhysicsProbe::OnTriggerEnter(Ref<ZorvoEngine::Collider> other)
{
    Log(("The falling box entered the trigger \"" + other->get_gameObject()->get_name()->ToUtf8() + "\".").c_str());
}

void PhysicsProbe::OnTriggerExit(Ref<ZorvoEngine::Collider> other)
{
    Log(("The falling box left the trigger \"" + other->get_gameObject()->get_name()->ToUtf8() + "\".").c_str());
}

// Once the box has come to rest (two seconds in), a ray from the scene's camera at it.
void PhysicsProbe::Update()
{
    elapsed += DeltaTime();
    if (rayCast || elapsed < 2.0f)
        return;
    rayCast = true;
    Ref<ZorvoEngine::GameObject> camera = ZorvoEngine::GameObject::Find(String::New("Main Camera"));
    if (camera.Get() == nullptr)
        return;
    const ZorvoEngine::Vector3 origin = camera->get_transform()->get_position();
    const ZorvoEngine::Vector3 target = get_transform()->get_position();
    ZorvoEngine::RaycastHit hit{};
    char text[160];
    // Hundredths, without a sign on what rounds to zero.
    auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0 : double(v); };
    if (ZorvoEngine::Physics::Raycast(origin, target - origin, hit, 100.0f, ZorvoEngine::Physics::DefaultRaycastLayers))
        std::snprintf(text, sizeof(text), "The camera's ray hit \"%s\" at (%.2f, %.2f, %.2f).",
                      hit.get_collider()->get_gameObject()->get_name()->ToUtf8().c_str(), shown(hit.get_point().x),
                      shown(hit.get_point().y), shown(hit.get_point().z));
    else
        std::snprintf(text, sizeof(text), "The camera's ray hit nothing.");
    Log(text);
}

void SpritePicker::Update()
{
    if (picked)
        return;
    picked = true;
    Ref<ZorvoEngine::GameObject> cameraObject = ZorvoEngine::GameObject::Find(String::New("Main Camera"));
    Ref<ZorvoEngine::Camera> camera = cameraObject.Get() != nullptr ? cameraObject->GetComponent<ZorvoEngine::Camera>() : nullptr;
    if (camera.Get() == nullptr)
        return;
    const ZorvoEngine::Vector3 origin = cameraObject->get_transform()->get_position();
    const ZorvoEngine::Vector3 target = get_transform()->get_position();
    Ref<ZorvoEngine::Object> hit = camera->RaycastTry2D(ZorvoEngine::Ray::Make(origin, target - origin), 100.0f, -1);
    Ref<ZorvoEngine::GameObject> picked2D = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(Ref<System::Object>(hit));
    if (picked2D.Get() != nullptr)
        Log(("The camera's 2D ray picked \"" + picked2D->get_name()->ToUtf8() + "\".").c_str());
    else
        Log("The camera's 2D ray picked nothing.");
}

// The behaviours run before the 2D step of each fixed step: at the 101st the poses are those of 100 steps.
void Physics2DTrace::FixedUpdate()
{
    if (++steps != 101)
        return;
    std::string line = "2D demo after 100 steps:";
    for (const char* name : {"Pyramid0", "Pyramid1", "Pyramid2", "Pyramid3", "Pyramid4", "Pyramid5", "Rider", "Parcel"})
    {
        Ref<ZorvoEngine::GameObject> go = ZorvoEngine::GameObject::Find(String::New(name));
        if (go.Get() == nullptr)
            continue;
        const ZorvoEngine::Vector3 p = go->get_transform()->get_position();
        auto shown = [](float v) { return std::fabs(v) < 0.0005f ? 0.0 : double(v); };
        char text[96];
        std::snprintf(text, sizeof(text), " %s (%.3f, %.3f)", name, shown(p.x), shown(p.y));
        line += text;
    }
    Log(line.c_str());
}

// The behaviours run before the 3D step of each fixed step: at the 301st the places are those of 300 steps.
void Physics3DTrace::FixedUpdate()
{
    ++steps;
    auto find = [](const char* name) { return ZorvoEngine::GameObject::Find(String::New(name)); };
    if (steps <= 60)
        if (Ref<ZorvoEngine::GameObject> pusher = find("Pusher"); pusher.Get() != nullptr)
            if (Ref<ZorvoEngine::Rigidbody> body = pusher->GetComponent<ZorvoEngine::Rigidbody>(); body.Get() != nullptr)
                body->AddForce(ZorvoEngine::Vector3{40.0f, 0.0f, 0.0f});
    Ref<ZorvoEngine::GameObject> walker = find("Walker");
    if (walker.Get() != nullptr && steps <= 300)
    {
        if (Ref<ZorvoEngine::CharacterController> controller = walker->GetComponent<ZorvoEngine::CharacterController>();
            controller.Get() != nullptr)
            controller->Move(ZorvoEngine::Vector3{2.0f * 0.02f, -3.0f * 0.02f, 0.0f});
        highest = std::max(highest, walker->get_transform()->get_position().y);
    }
    if (Ref<ZorvoEngine::GameObject> go = find("Door"); go.Get() != nullptr && steps <= 300)
    {
        // The turn about y from its closed pose (the identity).
        const ZorvoEngine::Quaternion door = go->get_transform()->get_rotation();
        widest = std::max(widest, float(2.0 * std::atan2(double(door.y), double(door.w)) * 180.0 / 3.14159265358979));
    }
    if (steps != 301)
        return;
    auto shown = [](float v) { return std::fabs(v) < 0.0005f ? 0.0 : double(v); };
    char text[320];
    ZorvoEngine::Vector3 w{0, 0, 0}, cart{0, 0, 0}, flag{0, 0, 0}, pusher{0, 0, 0};
    if (Ref<ZorvoEngine::GameObject> go = find("Pusher"); go.Get() != nullptr)
        pusher = go->get_transform()->get_position();
    if (walker.Get() != nullptr)
        w = walker->get_transform()->get_position();
    if (Ref<ZorvoEngine::GameObject> go = find("Cart"); go.Get() != nullptr)
        cart = go->get_transform()->get_position();
    if (Ref<ZorvoEngine::GameObject> go = find("Flag"); go.Get() != nullptr)
        if (Ref<ZorvoEngine::Renderer> renderer = go->GetComponent<ZorvoEngine::Renderer>(); renderer.Get() != nullptr)
            flag = renderer->get_bounds().get_center();
    std::snprintf(text, sizeof(text),
                  "3D demo after 300 steps: Door opened %.1f Pusher (%.3f, %.3f, %.3f) Walker (%.3f, %.3f, %.3f) highest %.3f Cart (%.3f, %.3f, %.3f) "
                  "Flag (%.3f, %.3f, %.3f)",
                  shown(widest), shown(pusher.x), shown(pusher.y), shown(pusher.z), shown(w.x), shown(w.y), shown(w.z), shown(highest), shown(cart.x), shown(cart.y),
                  shown(cart.z), shown(flag.x), shown(flag.y), shown(flag.z));
    Log(text);
}

// The frame time in milliseconds, in the built-in skin's label style.
void QuitAfterSeconds::OnGUI()
{
    if (gameRun != 0)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "Frame time: %.1f ms", double(DeltaTime()) * 1000.0);
    ZorvoEngine::GUI::Label(ZorvoEngine::Rect::Make(10, 10, 200, 22), String::New(text));
}
} // namespace ZorvoSample

void RegisterSampleScripts()
{
    ZorvoSample::QuitAfterSeconds::StaticClass();
    ZorvoSample::AnimationShowcase::StaticClass();
    ZorvoSample::AnimatorDriver::StaticClass();
    ZorvoSample::PhysicsProbe::StaticClass();
    ZorvoSample::SpritePicker::StaticClass();
    ZorvoSample::Physics2DTrace::StaticClass();
    ZorvoSample::Physics3DTrace::StaticClass();
    ZorvoSample::NavigationDriver::StaticClass();
    // The script calls the engine makes available to scripts, when the program has not bound them yet.
    if (System::ResolveTypedInternalCall<void()>("ZorvoEngine.Application::Quit()") == nullptr)
        ZorvoEngine::RegisterAllInternalCalls();
}

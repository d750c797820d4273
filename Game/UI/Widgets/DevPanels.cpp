#include "Game/UI/Widgets/DevPanels.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Login/ServerFolders.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/Formation/SkinnedPartBinder.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using ZorvoEngine::Rect;

ZORVO_DEFINE_CLASS_IN(EffectTestPanel, "Assembly-CSharp.dll", "", "EffectTestPanel")
{
    ZORVO_FIELDS(GAME_EFFECT_TEST_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
    ZORVO_METHOD(Ping);
}

ZORVO_DEFINE_CLASS_IN(AssetTimingPanel, "Assembly-CSharp.dll", "", "AssetTimingPanel")
{
    ZORVO_FIELDS(GAME_ASSET_TIMING_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
}

ZORVO_DEFINE_CLASS_IN(SceneTimingPanel, "Assembly-CSharp.dll", "", "SceneTimingPanel")
{
    ZORVO_FIELDS(GAME_SCENE_TIMING_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
}

// ---- The loading sequence ----

namespace
{
DevLoadingSteps GameSteps()
{
    return DevLoadingSteps{[] { return ServerFolders::CreateFolderListRoutine(); }, [] { return AssetMgr::WaitReady(); },
                           [] { return ConfigTables::LoadAllTables(); }};
}

// Starts the routine through the runner and yields until it has ended.
Ref<System::IEnumerator> RunStep(std::function<Ref<System::IEnumerator>()> step)
{
    CoroutineHandle handle = CoroutineMgr::Start(step());
    co_yield handle.Coroutine();
}

System::TimeSpan Since(System::DateTime start)
{
    return System::TimeSpan::FromTicks(System::DateTime::get_Now().get_Ticks() - start.get_Ticks());
}
} // namespace

DevLoadingSteps& DevLoadingSequence::Steps()
{
    static DevLoadingSteps steps = GameSteps();
    return steps;
}

void DevLoadingSequence::RestoreSteps() { Steps() = GameSteps(); }

Ref<System::IEnumerator> DevLoadingSequence::Create(std::function<void()> ready)
{
    const DevLoadingSteps steps = Steps();
    for (const auto* step : {&steps.folders, &steps.bundles, &steps.tables})
    {
        CoroutineHandle handle = CoroutineMgr::Start(RunStep(*step));
        co_yield handle.Coroutine();
    }
    ready();
}

std::string DevLoadingSequence::TimeText(System::TimeSpan elapsed) { return "Load time: " + elapsed.ToString()->ToUtf8(); }

// ---- The effect test ----

void EffectTestPanel::Ctor()
{
    effectKind = 2;
    effectId = 10008;
    label = String::New(u"");
}

void EffectTestPanel::Start()
{
    Ref<EffectTestPanel> self(this);
    CoroutineMgr::Start(DevLoadingSequence::Create([self] { self->ready = true; }));
}

void EffectTestPanel::OnGUI()
{
    if (!ready)
        return;
    ZorvoEngine::GUI::Label(Rect::Make(100, 50, 100, 50), label);
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 100, 100, 50), String::New(u"Play")))
        Play();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 200, 100, 50), String::New(u"Stop")))
        Stop();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 300, 100, 50), String::New(u"Log")))
        LogEffect();
}

void EffectTestPanel::Play()
{
    if (IsDead(anchor.Get()))
        System::ThrowNullReferenceException();
    effect = EffectManager::Instance()->PlayEffect(0, 5, true, anchor->get_transform());
}

void EffectTestPanel::Stop() { EffectManager::StopEffect(effect); }

void EffectTestPanel::LogEffect()
{
    LogString(std::string("Effect test: no effect held: ") + (IsDead(effect.Get()) ? "true" : "false"));
}

void EffectTestPanel::Ping() { LogString("Effect test: ping"); }

// ---- The asset timing panel ----

AssetTimingPanel::PartNames AssetTimingPanel::PartAssetNames(int32_t partId, int32_t controllerId)
{
    return PartNames{"Parts/PartSkin_" + std::to_string(partId), "Parts/PartTexture_" + std::to_string(partId),
                     "Parts/PartController_" + std::to_string(controllerId), "Parts/PartMaterial"};
}

std::string AssetTimingPanel::PrefabName(int32_t partId) { return "Parts/PartPrefab_" + std::to_string(partId); }

void AssetTimingPanel::Ctor()
{
    partId = 1;
    controllerId = 1;
    label = String::New(u"");
    pending = 4;
}

void AssetTimingPanel::Start()
{
    Ref<AssetTimingPanel> self(this);
    CoroutineMgr::Start(DevLoadingSequence::Create([self] { self->ready = true; }));
}

void AssetTimingPanel::OnGUI()
{
    if (!ready)
        return;
    ZorvoEngine::GUI::Label(Rect::Make(100, 50, 100, 50), label);
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 100, 100, 50), String::New(u"Load four")))
        StartLoadFour();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 200, 100, 50), String::New(u"Load one")))
        StartLoadOne();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 300, 100, 50), String::New(u"Clear")))
        Clear();
}

void AssetTimingPanel::StartLoadFour() { CoroutineMgr::Start(TimedLoadFour()); }

void AssetTimingPanel::StartLoadOne() { CoroutineMgr::Start(TimedLoadOne()); }

void AssetTimingPanel::ShowTime(System::DateTime start)
{
    const std::string text = DevLoadingSequence::TimeText(Since(start));
    label = String::New(text);
    LogString("Asset timing: " + text);
}

Ref<System::IEnumerator> AssetTimingPanel::TimedLoadFour()
{
    Ref<AssetTimingPanel> self(this);
    const System::DateTime start = System::DateTime::get_Now();
    const PartNames names = PartAssetNames(partId, controllerId);
    pending = 4;
    // Each answer counts, an asset of another type (or none) included, so the wait always ends.
    ResourceLoader::Load<SkinnedPartAsset>(names.skin, [self](const Ref<ZorvoEngine::Object>& asset) {
        self->skin = System::As<SkinnedPartAsset>(Ref<System::Object>(asset.Get()));
        --self->pending;
    });
    ResourceLoader::Load<ZorvoEngine::Texture>(names.texture, [self](const Ref<ZorvoEngine::Object>& asset) {
        self->texture = System::As<ZorvoEngine::Texture>(Ref<System::Object>(asset.Get()));
        --self->pending;
    });
    ResourceLoader::Load<ZorvoEngine::RuntimeAnimatorController>(names.controller, [self](const Ref<ZorvoEngine::Object>& asset) {
        self->controller = System::As<ZorvoEngine::RuntimeAnimatorController>(Ref<System::Object>(asset.Get()));
        --self->pending;
    });
    ResourceLoader::Load<ZorvoEngine::Material>(names.material, [self](const Ref<ZorvoEngine::Object>& asset) {
        self->material = System::As<ZorvoEngine::Material>(Ref<System::Object>(asset.Get()));
        --self->pending;
    });
    while (self->pending > 0)
        co_yield nullptr;
    // A missing skin or material fails here with the null-reference error (errors are not caught).
    SkinnedPartBinder::Build(self->skin, self->texture, self->controller, self->material, nullptr);
    self->ShowTime(start);
}

Ref<System::IEnumerator> AssetTimingPanel::TimedLoadOne()
{
    Ref<AssetTimingPanel> self(this);
    const System::DateTime start = System::DateTime::get_Now();
    Ref<AssetRequest> request = System::New<AssetRequest>();
    CoroutineHandle load = CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::GameObject>(PrefabName(partId), request));
    co_yield load.Coroutine();
    Ref<ZorvoEngine::GameObject> prefab = System::As<ZorvoEngine::GameObject>(Ref<System::Object>(request->Asset().Get()));
    if (!IsDead(prefab.Get()))
        self->spawned = System::As<ZorvoEngine::GameObject>(
            Ref<System::Object>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())).Get()));
    self->ShowTime(start);
}

void AssetTimingPanel::Clear()
{
    if (!IsDead(spawned.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(spawned.Get()));
    CoroutineMgr::Start(AssetMgr::CreateUnloadRoutine());
}

// ---- The scene timing panel ----

void SceneTimingPanel::Ctor()
{
    meshes = DevMeshTable::New();
    materials = DevMaterialTable::New();
    textures = DevTextureTable::New();
    sceneCounter = 1;
    label = String::New(u"");
    pendingMeshes = 3;
    pendingMaterials = 9;
    pendingTextures = 4;
}

void SceneTimingPanel::Start()
{
    Ref<SceneTimingPanel> self(this);
    CoroutineMgr::Start(DevLoadingSequence::Create([self] { self->ready = true; }));
}

void SceneTimingPanel::OnGUI()
{
    if (!ready)
        return;
    ZorvoEngine::GUI::Label(Rect::Make(100, 50, 100, 50), label);
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 100, 100, 50), String::New(u"Load scene")))
        StartSceneLoad();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 200, 100, 50), String::New(u"Load scene again")))
        StartSceneLoad();
}

int16_t SceneTimingPanel::TakeSceneNumber()
{
    if (sceneCounter > 2)
        sceneCounter = 1;
    return sceneCounter++;
}

void SceneTimingPanel::StartSceneLoad() { CoroutineMgr::Start(TimedSceneLoad(TakeSceneNumber())); }

Ref<System::IEnumerator> SceneTimingPanel::TimedSceneLoad(int16_t setup)
{
    Ref<SceneTimingPanel> self(this);
    const System::DateTime start = System::DateTime::get_Now();
    CoroutineHandle load = CoroutineMgr::Start(HomeSceneManager::Instance()->CreateSetupLoadRoutine(
        static_cast<uint16_t>(setup), kLoadBudget, kLoadSpot, kLoadFlag, kLoadSteps));
    co_yield load.Coroutine();
    const std::string text = DevLoadingSequence::TimeText(Since(start));
    self->label = String::New(text);
    LogString("Scene timing: set-up " + std::to_string(setup) + ": " + text);
}

namespace
{
// Keeps the first asset of each name; a kept one counts down its pending count.
template<class Table, class T>
void KeepByName(const Ref<Table>& table, const Ref<T>& asset, int32_t& pending)
{
    Ref<String> name = asset->get_name();
    if (table->ContainsKey(name))
        return;
    table->Add(name, asset);
    --pending;
}

Ref<System::IEnumerator> LoadAndLogRoutine()
{
    Ref<AssetRequest> request = System::New<AssetRequest>();
    CoroutineHandle load = CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::Object>("SceneTiming/Probe", request));
    co_yield load.Coroutine();
    Ref<ZorvoEngine::Object> asset = request->Asset();
    LogString("Scene timing: probe " + (IsDead(asset.Get()) ? std::string("not loaded") : asset->get_name()->ToUtf8()));
}

std::vector<std::string> BatchNames(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(std::string("SceneTiming/") + prefix + std::to_string(i));
    return names;
}
} // namespace

void SceneTimingPanel::LoadAndLogProbe() { CoroutineMgr::Start(LoadAndLogRoutine()); }

void SceneTimingPanel::OnMeshLoaded(const Ref<ZorvoEngine::Object>& asset)
{
    if (IsDead(asset.Get()))
    {
        ErrorString("Scene timing: mesh prefab not loaded");
        return;
    }
    Ref<ZorvoEngine::GameObject> copy = System::As<ZorvoEngine::GameObject>(Ref<System::Object>(ZorvoEngine::ObjectAPI::Instantiate(asset).Get()));
    if (copy.Get() == nullptr)
        System::ThrowNullReferenceException();
    Ref<ZorvoEngine::MeshFilter> filter = copy->GetComponent<ZorvoEngine::MeshFilter>();
    if (IsDead(filter.Get()))
        System::ThrowNullReferenceException();
    Ref<ZorvoEngine::Mesh> mesh = filter->get_sharedMesh();
    std::string name = copy->get_name()->ToUtf8();
    const size_t cut = name.find(kCloneMarker);
    if (cut != std::string::npos)
        name.resize(cut);
    Ref<String> key = String::New(name);
    if (!meshes->ContainsKey(key))
    {
        meshes->Add(key, mesh);
        --pendingMeshes;
    }
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(copy.Get()));
}

void SceneTimingPanel::OnMaterialLoaded(const Ref<ZorvoEngine::Object>& asset)
{
    Ref<ZorvoEngine::Material> material = System::As<ZorvoEngine::Material>(Ref<System::Object>(asset.Get()));
    if (IsDead(material.Get()))
    {
        ErrorString("Scene timing: material not loaded");
        return;
    }
    KeepByName(materials, material, pendingMaterials);
}

void SceneTimingPanel::OnTextureLoaded(const Ref<ZorvoEngine::Object>& asset)
{
    Ref<ZorvoEngine::Texture> texture = System::As<ZorvoEngine::Texture>(Ref<System::Object>(asset.Get()));
    if (IsDead(texture.Get()))
    {
        ErrorString("Scene timing: texture not loaded");
        return;
    }
    KeepByName(textures, texture, pendingTextures);
}

Ref<System::IEnumerator> SceneTimingPanel::LoadMeshBatch()
{
    Ref<SceneTimingPanel> self(this);
    AssetMgr::KeepBundle(kBatchBundle);
    for (const std::string& name : BatchNames("Mesh", 8))
        ResourceLoader::Load<ZorvoEngine::GameObject>(name, [self](const Ref<ZorvoEngine::Object>& a) { self->OnMeshLoaded(a); });
    while (self->pendingMeshes > 0)
        co_yield nullptr;
    AssetMgr::ReleaseKeptBundle(kBatchBundle);
}

Ref<System::IEnumerator> SceneTimingPanel::LoadMaterialBatch()
{
    Ref<SceneTimingPanel> self(this);
    AssetMgr::KeepBundle(kBatchBundle);
    for (const std::string& name : BatchNames("Material", 9))
        ResourceLoader::Load<ZorvoEngine::Material>(name, [self](const Ref<ZorvoEngine::Object>& a) { self->OnMaterialLoaded(a); });
    while (self->pendingMaterials > 0)
        co_yield nullptr;
    AssetMgr::ReleaseKeptBundle(kBatchBundle);
}

Ref<System::IEnumerator> SceneTimingPanel::LoadTextureBatch()
{
    Ref<SceneTimingPanel> self(this);
    AssetMgr::KeepBundle(kBatchBundle);
    for (const std::string& name : BatchNames("Texture", 4))
        ResourceLoader::Load<ZorvoEngine::Texture>(name, [self](const Ref<ZorvoEngine::Object>& a) { self->OnTextureLoaded(a); });
    while (self->pendingTextures > 0)
        co_yield nullptr;
    AssetMgr::ReleaseKeptBundle(kBatchBundle);
}

void SceneTimingPanel::SwapOnSceneObjects()
{
    Ref<ZorvoEngine::Mesh> mesh = meshes->get_Item(String::New(kSwapMesh));
    Ref<ZorvoEngine::Material> material = materials->get_Item(String::New(kSwapMaterial));
    for (const char16_t* name : {kSwapTargetA, kSwapTargetB})
    {
        Ref<ZorvoEngine::GameObject> target = ZorvoEngine::GameObject::Find(String::New(name));
        if (IsDead(target.Get()))
            System::ThrowNullReferenceException();
        Ref<ZorvoEngine::MeshFilter> filter = target->GetComponent<ZorvoEngine::MeshFilter>();
        Ref<ZorvoEngine::Renderer> renderer = target->GetComponent<ZorvoEngine::Renderer>();
        if (IsDead(filter.Get()) || IsDead(renderer.Get()))
            System::ThrowNullReferenceException();
        filter->set_mesh(mesh);
        renderer->set_material(Ref<ZorvoEngine::Object>(material.Get()));
    }
}

void SceneTimingPanel::SwapOnNewObjects()
{
    Ref<ZorvoEngine::Mesh> mesh = meshes->get_Item(String::New(kSwapMesh));
    Ref<ZorvoEngine::Material> material = materials->get_Item(String::New(kSwapMaterial));
    for (const char16_t* name : {kSwapObjectA, kSwapObjectB})
    {
        Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(String::New(name));
        go->AddComponent<ZorvoEngine::MeshFilter>()->set_mesh(mesh);
        go->AddComponent<ZorvoEngine::MeshRenderer>()->set_material(Ref<ZorvoEngine::Object>(material.Get()));
    }
}
} // namespace Game

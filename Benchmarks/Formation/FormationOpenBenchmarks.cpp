// Opening window 13 on a formation of six roles, its power refreshed and its six pooled models
// spawned and placed, against its floor: the six spawns run to their callbacks, the six placing
// writes and the six fight computations of the power.
//
// Pairs to compare (one run, on one core):
//   BM_Win13Open / BM_SpawnsWritesAndFights     one opening each, the models released after it

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Views/Win13Window.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

constexpr int32_t kRoles = 6;
constexpr int32_t kMaxFrames = 200;

class ModelSource final : public LoadingTest::Source
{
public:
    Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo*) override
    {
        auto found = objects.find(path);
        return found == objects.end() ? nullptr : found->second;
    }
    std::map<std::string, Ref<ZorvoEngine::Object>> objects;
};

Ref<ZorvoEngine::Shader> ModelShader()
{
    ::Shader* native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
    native->SetScript(R"(Shader "Hidden/FormationModel" {
  Properties { _Color ("Colour", Color) = (1,1,1,1) _TintColor ("Tint", Color) = (0,0,0,1) _TintStrength ("Strength", Float) = 0 }
  SubShader { Pass {
      Program "vp" { SubProgram "gles3 " { "!!GLES3v" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3f" } } } }
})");
    native->SetName("Hidden/FormationModel");
    return ZorvoEngine::Shader::Find(String::New("Hidden/FormationModel"));
}

struct OpenScene
{
    std::filesystem::path root;
    ModelSource source;
    Ref<GameObject> windowObject;
    Ref<Win13Window> window;
    Ref<GameObject> parent;

    OpenScene()
    {
        BehaviourTest::AddClassRegistration(&RegisterShaderClasses);
        BehaviourTest::AddClassRegistration(&RegisterRendererClasses);
        BehaviourTest::StartEngine();
        root = std::filesystem::temp_directory_path() / ("zorvo-formation-bench-" + std::to_string(::getpid()));
        LoadingTest::UseGameFolders(root);
        LoadingTest::InstallWithoutBundles(source);
        BundleCatalog catalog;
        catalog.version = "1";
        const Ref<ZorvoEngine::Shader> shader = ModelShader();
        for (int32_t i = 0; i < kRoles; ++i)
        {
            const std::string name = "Model" + std::to_string(70 + i);
            catalog.Add(name + "_prefab", BundleCatalogEntry("", "res/" + name + "_prefab", "b", 1, 100));
            Ref<GameObject> prefab = System::New<GameObject>(String::New(name));
            Ref<ZorvoEngine::SkinnedMeshRenderer> r = prefab->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
            r->set_sharedMaterial(Ref<ZorvoEngine::Object>(System::New<ZorvoEngine::Material>(shader).Get()));
            source.objects["res/" + name + "_prefab"] = prefab;
        }
        LoadingTest::ServePackagedCatalog(source, catalog);
        // Display row 70 + i: a prefab model of that number.
        EffectDisplayInfo::DisplayRowSource() = [](uint16_t id) {
            EffectDisplayRow row = NewRecord<EffectDisplayRow>();
            row.id = id;
            row.value3 = 7;
            return row;
        };
        Ref<System::Array<EffectDisplayRow>> displays = System::Array<EffectDisplayRow>::New(kRoles);
        for (int32_t i = 0; i < kRoles; ++i)
            (*displays)[i] = EffectDisplayInfo::DisplayRowSource()(static_cast<uint16_t>(70 + i));
        ConfigTables::BuildEffectDisplayTable(displays);
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(kRoles);
        PlayerData* player = PlayerData::Instance();
        player->SetRoleCapacity(kRoles);
        for (int32_t i = 0; i < kRoles; ++i)
        {
            RoleRow row = NewRecord<RoleRow>();
            row.id = static_cast<uint16_t>(i + 1);
            row.characterId = static_cast<uint16_t>(100 + i);
            row.appearanceIds = System::Array<uint16_t>::From({static_cast<uint16_t>(70 + i)});
            (*rows)[i] = row;
            RoleRecord r = NewRecord<RoleRecord>();
            r.roleId = row.id;
            r.level = 30;
            r.level2.Level = 1;
            player->SetRole(static_cast<uint8_t>(i), r, false);
            FormationSlot slot = player->GetFormation(0).Slots->Data()[i];
            slot.RoleIndex = static_cast<uint8_t>(i);
            slot.Position = static_cast<uint8_t>(i);
            player->SetFormationSlotRaw(0, i, slot);
        }
        ConfigTables::FillRoleRows(rows);
        Win13Ctrl* ctrl = Win13Ctrl::Instance();
        ctrl->LoadFormations();
        ctrl->SetSelectedFormation(0);
        parent = System::New<GameObject>(String::New("ModelRoot"));
        windowObject = System::New<GameObject>(String::New("Wn013Formation"));
        window = windowObject->AddComponent<Win13Window>();
        window->modelRoot = parent;
        window->Setup();
        // No pointer input in this engine: the window's frames see the pointer idle.
        Win13Window::SetInputForTests([] { return Win13Window::Pointer{}; }, nullptr);
    }
};

OpenScene& Scene()
{
    static OpenScene* scene = new OpenScene();
    return *scene;
}

// Frames until the count is reached (or the cap).
template<class Done>
void RunUntil(Done done)
{
    for (int32_t f = 0; f < kMaxFrames && !done(); ++f)
        BehaviourTest::Frame(0.02);
}

void BM_Win13Open(benchmark::State& state)
{
    OpenScene& s = Scene();
    const Ref<System::Array<int32_t>> args = System::Array<int32_t>::From({1, 0});
    for (auto _ : state)
    {
        s.window->ShowWithParams(args);
        Win13Ctrl::Instance()->RefreshFormationPower();
        RunUntil([&] { return s.window->modelsLoaded == kRoles; });
        if (s.window->modelsLoaded != kRoles)
        {
            state.SkipWithError("the models did not load");
            return;
        }
        s.window->ReleaseModels();
    }
}
BENCHMARK(BM_Win13Open);

void BM_SpawnsWritesAndFights(benchmark::State& state)
{
    OpenScene& s = Scene();
    PlayerData* player = PlayerData::Instance();
    const Ref<ZorvoEngine::Transform> parent = s.parent->get_transform();
    const FormationRecord formation = player->GetFormation(0);
    for (auto _ : state)
    {
        int32_t loaded = 0;
        for (int32_t i = 0; i < kRoles; ++i)
        {
            const RoleRow row = ConfigTables::GetRoleRow(static_cast<uint16_t>(i + 1));
            CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
                i, parent, EffectDisplayInfo::FromIdList(i, row, 0),
                [&loaded](int32_t index, const Ref<GameObject>& model) {
                    model->get_transform()->set_localPosition(Win13Ctrl::Instance()->GetPlacePosition(index));
                    ++loaded;
                },
                true));
        }
        for (int32_t i = 0; i < kRoles; ++i)
        {
            RoleRecord view = NewRecord<RoleRecord>();
            player->FillRoleView(static_cast<uint8_t>(i), view);
            const RoleCalcInput fight = player->ComputeFormationFight(i, formation.Value, formation.Slots);
            benchmark::DoNotOptimize(RoleCalc::ComputeDetail(view, player->GetRoleDetail(static_cast<uint8_t>(i)), fight));
        }
        RunUntil([&] { return loaded == kRoles; });
        if (loaded != kRoles)
        {
            state.SkipWithError("the models did not load");
            return;
        }
        GameObjectPool::ReleaseAll();
    }
}
BENCHMARK(BM_SpawnsWritesAndFights);
} // namespace

ZORVO_BENCHMARK_MAIN();

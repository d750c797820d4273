// The unused-asset collection over 100,000 objects against one plain walk over the same objects'
// references (a hash set for the marks, no table, no roots, no batches).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <unordered_set>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/ScriptingEngine.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Bindings/MonoBehaviourBindings.h"
#include "ScriptingAPI/Bindings/ScriptingObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

using System::Ref;

namespace
{
// A script data object listing engine objects in a serialized array.
class AssetList : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(AssetList, ZorvoEngine::ScriptableObject)
#define ASSET_LIST_FIELDS(F) F(Ref<System::Array<Ref<ZorvoEngine::Object>>>, assets, Public)
    ZORVO_DECLARE_FIELDS(ASSET_LIST_FIELDS)
};
} // namespace

ZORVO_DEFINE_CLASS_IN(AssetList, "Assembly-CSharp.dll", "", "AssetList") { ZORVO_FIELDS(ASSET_LIST_FIELDS) }

namespace
{
constexpr int kLists = 2000;
constexpr int kAssetsPerList = 49; // 2,000 lists + 98,000 assets

int SilentConsole(int, const char*, va_list) { return 0; }

void SetUpEngine()
{
    if (StartScriptingEngineOnce())
        SetConsolePrintHook(&SilentConsole);
}

// Lists kept loaded by their hide flag (the roots), each naming its own text assets.
std::vector<int> MakeObjects()
{
    std::vector<int> ids;
    for (int list = 0; list < kLists; ++list)
    {
        MonoBehaviour* holder = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
        holder->SetScriptClass(AssetList::StaticClass());
        holder->SetHideFlags(32);
        AssetList* managed = static_cast<AssetList*>(holder->GetInstance());
        managed->assets = System::Array<Ref<ZorvoEngine::Object>>::New(kAssetsPerList);
        for (int i = 0; i < kAssetsPerList; ++i)
        {
            Object* asset = ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0);
            managed->assets->Data()[i] = Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(InstanceIDToScriptingObject(asset->GetInstanceID())));
            ids.push_back(asset->GetInstanceID());
        }
        ids.push_back(holder->GetInstanceID());
    }
    return ids;
}

void DeleteObjects(const std::vector<int>& ids)
{
    for (int id : ids)
        if (Object* object = FindObjectInRegistry(id))
            DeleteObject(object);
}

// Everything is reachable: the collection marks 100,000 objects and deletes none.
void BM_UnloadUnusedAssetsNothingToDelete(benchmark::State& state)
{
    SetUpEngine();
    std::vector<int> ids = MakeObjects();
    for (auto _ : state)
        CollectUnusedAssets(false);
    state.counters["objects"] = double(GetRegisteredObjectCount());
    DeleteObjects(ids);
}
BENCHMARK(BM_UnloadUnusedAssetsNothingToDelete)->Unit(benchmark::kMillisecond);

// Half of the assets are unreferenced and deleted in each run (they are made again outside the
// timing).
void BM_UnloadUnusedAssetsHalfUnused(benchmark::State& state)
{
    SetUpEngine();
    std::vector<int> ids = MakeObjects();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kLists * kAssetsPerList / 2; ++i)
            ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0);
        state.ResumeTiming();
        CollectUnusedAssets(false);
    }
    WaitForBatchDeletes();
    DeleteObjects(ids);
}
BENCHMARK(BM_UnloadUnusedAssetsHalfUnused)->Unit(benchmark::kMillisecond);

class PlainMarker : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        if (instanceID != 0)
            marked.insert(instanceID);
        return instanceID;
    }
    std::unordered_set<int> marked;
};

// The same references followed once over every object, marks in a hash set.
void BM_PlainReferenceWalk(benchmark::State& state)
{
    SetUpEngine();
    std::vector<int> ids = MakeObjects();
    for (auto _ : state)
    {
        std::vector<Object*> objects;
        FindObjectsOfType(ClassID_Object, objects, false);
        PlainMarker marker;
        marker.marked.reserve(objects.size() * 2);
        PPtrRemapTransfer transfer(kReadWriteFromSerializedFile, false);
        transfer.SetGenerateIDFunctor(&marker);
        for (Object* object : objects)
            object->VirtualTransferRemapPPtrs(transfer);
        benchmark::DoNotOptimize(marker.marked.size());
    }
    DeleteObjects(ids);
}
BENCHMARK(BM_PlainReferenceWalk)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()

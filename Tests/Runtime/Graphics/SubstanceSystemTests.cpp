#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Graphics/GraphicsTestSupport.h"
#include "Tests/Support/LogCapture.h"

// KitAllocationsUseTheSubstanceLabel asks for an absurd size on purpose to see the failure reported.
#include "Tests/Support/AllocatorMayReturnNull.h"

namespace
{
// ---- A procedural material and the module's side of the driver -----------------------------------

class FakeProceduralMaterial : public NamedObject
{
public:
    static constexpr int kClassID = ClassID_ProceduralMaterial;
    explicit FakeProceduralMaterial(int memLabel) : NamedObject(memLabel) {}
    int GetClassID() const override { return ClassID_ProceduralMaterial; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FakeProceduralMaterial>(memLabel); }

    uint32_t flags = 0;
    uint8_t flagByte = 0;
    int loadingBehavior = 1;
    SubstanceHandleRecord record;
    SubstanceHandleRecord* sharedRecord = nullptr; // the archive's record, when set
    SubstanceHandle archiveHandle = nullptr; // given to the record when a snapshot is integrated
    int pendingGenerations = 0;
    std::atomic<int32_t>* outstanding = nullptr;
    std::vector<uint32_t> outputIndices; // what a generation produces
    int textureInput = 0;                // a texture ID the generation asks for, or 0
    int integrations = 0;
    int integrationsOffTheMainThread = 0;
    std::vector<double> animationTimes;
};

const int kRegisterMaterialClass = [] {
    SetClassImplementation(FakeProceduralMaterial::kClassID, &FakeProceduralMaterial::ProduceInstance,
                           int(sizeof(FakeProceduralMaterial)));
    return 0;
}();

struct FakeSnapshot : ProceduralMaterialSnapshot
{
};

FakeProceduralMaterial* MaterialOf(int id) { return dynamic_cast<FakeProceduralMaterial*>(FindObjectInRegistry(id)); }

struct InputImage
{
    uint32_t colour = 0;
    bool copied = false;
    bool finished = false;
};

class FakeServices : public ProceduralMaterialServices
{
public:
    static FakeProceduralMaterial& M(Object& o) { return static_cast<FakeProceduralMaterial&>(o); }

    uint32_t GetFlags(Object& m) override { return M(m).flags; }
    void SetFlags(Object& m, uint32_t flags) override { M(m).flags = flags; }
    uint8_t GetFlagByte(Object& m) override { return M(m).flagByte; }
    int GetLoadingBehavior(Object& m) override { return M(m).loadingBehavior; }
    SubstanceHandleRecord* GetHandleRecord(Object& m) override
    {
        return M(m).sharedRecord != nullptr ? M(m).sharedRecord : &M(m).record;
    }
    void AddPendingGenerations(Object& m, int delta) override { M(m).pendingGenerations += delta; }
    std::atomic<int32_t>* GetOutstandingCounter(Object& m) override { return M(m).outstanding; }

    ProceduralMaterialSnapshot* CreateSnapshot(Object& m) override
    {
        FakeSnapshot* snapshot = ZORVO_NEW(FakeSnapshot, kMemSubstance)();
        snapshot->materialID = m.GetInstanceID();
        snapshot->record = GetHandleRecord(m);
        ++liveSnapshots;
        return snapshot;
    }
    void DestroySnapshot(ProceduralMaterialSnapshot* snapshot) override
    {
        --liveSnapshots;
        ZORVO_DELETE(static_cast<FakeSnapshot*>(snapshot), kMemSubstance);
    }
    void IntegrateSnapshot(ProceduralMaterialSnapshot& snapshot) override
    {
        if (FakeProceduralMaterial* m = MaterialOf(snapshot.materialID))
        {
            ++m->integrations;
            m->integrationsOffTheMainThread += CurrentThreadIsMainThread() ? 0 : 1;
            if (m->record.handle == nullptr)
                m->record.handle = m->archiveHandle;
        }
    }
    bool StartGeneration(ProceduralMaterialSnapshot& snapshot) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        generations.push_back(snapshot.materialID);
        SubstanceSystem& system = *GetSubstanceSystem();
        system.SetBudgetOwner(snapshot.record);
        if (onGeneration)
            onGeneration(snapshot);
        FakeProceduralMaterial* m = MaterialOf(snapshot.materialID);
        if (m == nullptr)
            return false;
        if (m->textureInput != 0)
        {
            inputImage = InputImage();
            system.RequestTextureInput(snapshot.materialID, m->textureInput, &inputImage);
        }
        for (uint32_t index : m->outputIndices)
            SubstanceSystem::OnOutputCompleted(snapshot.record->handle, index);
        return !m->outputIndices.empty();
    }
    void HandleInputImage(ProceduralMaterialSnapshot*, SubstanceHandle, uint32_t, void*) override {}
    void UpdateAnimation(Object& m, double time) override { M(m).animationTimes.push_back(time); }
    void ResetForArchive(Object& m) override { resets.push_back(m.GetInstanceID()); }
    void SetMaterialInput(Object& m, const char* input, float value) override
    {
        inputs.push_back({m.GetInstanceID(), std::string(input), value});
    }

    void ApplyOutputToTexture(Object& texture, const SubstanceTextureData& data) override
    {
        applied.push_back({texture.GetInstanceID(), data.bytes});
    }
    bool CopyTextureImage(Object& texture, void* target) override
    {
        if (copyableTexture != texture.GetInstanceID())
            return false;
        static_cast<InputImage*>(target)->copied = true;
        return true;
    }
    void FinishCopiedImage(void* target) override { static_cast<InputImage*>(target)->finished = true; }
    bool HasReadableImageData(Object& texture) override { return readableTexture == texture.GetInstanceID(); }
    void FillImage(void* target, uint32_t colour) override { static_cast<InputImage*>(target)->colour = colour; }

    struct Applied
    {
        int textureID;
        uint32_t uid;
    };
    struct Input
    {
        int materialID;
        std::string name;
        float value;
    };
    std::mutex mutex;
    std::vector<int> generations;
    std::vector<int> resets;
    std::vector<Applied> applied;
    std::vector<Input> inputs;
    std::function<void(ProceduralMaterialSnapshot&)> onGeneration;
    InputImage inputImage;
    int copyableTexture = 0;
    int readableTexture = 0;
    std::atomic<int> liveSnapshots{0};
};

// ---- The kit ---------------------------------------------------------------------------------------

struct KitState
{
    std::mutex mutex;
    uint32_t version = 0;
    int contexts = 0;
    std::map<int, void*> callbacks;
    std::vector<SubstanceHandle> released;
    struct Push
    {
        SubstanceHandle handle;
        uint64_t budget;
        std::vector<uint8_t> processors;
    };
    std::vector<Push> pushes;
    std::vector<SubstanceHandle> applies;
    int failPush = 0;
    int failApply = 0;
    int failRetrieve = 0;
    // Output index -> UID.
    std::map<uint32_t, uint32_t> outputUIDs;
};
KitState* gKit = nullptr;
int gKitContext = 0;

const SubstanceKit kFakeKit = {
    [](SubstanceContext* context, void*, uint32_t version, int) {
        gKit->version = version;
        ++gKit->contexts;
        *context = &gKitContext;
        return 0;
    },
    [](SubstanceContext) {
        --gKit->contexts;
        return 0;
    },
    [](SubstanceContext, int index, void* function) {
        gKit->callbacks[index] = function;
        return 0;
    },
    [](SubstanceHandle handle) {
        std::lock_guard<std::mutex> lock(gKit->mutex);
        gKit->released.push_back(handle);
        return 0;
    },
    [](SubstanceHandle handle, int, const void* settings, void*, int) {
        std::lock_guard<std::mutex> lock(gKit->mutex);
        const uint8_t* bytes = static_cast<const uint8_t*>(settings);
        uint64_t budget = 0;
        std::memcpy(&budget, bytes + kSubstanceSettingsBudget, sizeof(budget));
        gKit->pushes.push_back({handle, budget,
                                std::vector<uint8_t>(bytes + kSubstanceSettingsProcessorTable,
                                                     bytes + kSubstanceSettingsProcessorTable + 32)});
        return gKit->failPush;
    },
    [](SubstanceHandle handle, int) {
        std::lock_guard<std::mutex> lock(gKit->mutex);
        gKit->applies.push_back(handle);
        return gKit->failApply;
    },
    [](SubstanceHandle, uint32_t index, SubstanceOutputDesc* desc) {
        std::lock_guard<std::mutex> lock(gKit->mutex);
        auto found = gKit->outputUIDs.find(index);
        if (found == gKit->outputUIDs.end())
            return 7;
        desc->uid = found->second;
        desc->width = desc->height = 4;
        return 0;
    },
    [](SubstanceHandle, int mode, uint32_t uid, int count, SubstanceTextureData* data) {
        if (gKit->failRetrieve != 0 || mode != 2 || count != 1)
            return 3;
        data->buffer = SubstanceSystem::OnMalloc(64, 16);
        data->bytes = uid;
        data->format = 0;
        return 0;
    },
};

int gArchive = 0; // its address serves as a kit handle

class SubstanceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsStandIns();
        gKit = new KitState();
        SetSubstanceKit(&kFakeKit);
        SetProceduralMaterialServices(&services);
        SubstanceSystem::Create();
        system = GetSubstanceSystem();
    }
    void TearDown() override
    {
        SubstanceSystem::Destroy();
        EXPECT_EQ(services.liveSnapshots.load(), 0);
        SetProceduralMaterialServices(nullptr);
        SetSubstanceKit(nullptr);
        // Some tests destroy their materials: look each one up by its id, never through a pointer
        // that may already be dead.
        for (int id : materialIDs)
            if (Object* m = FindObjectInRegistry(id))
                DeleteObject(m);
        delete gKit;
    }

    // A material of the archive producing one output for a new texture registered under the UID.
    FakeProceduralMaterial* NewMaterial(uint32_t uid = 0)
    {
        FakeProceduralMaterial* m = NewTestObject<FakeProceduralMaterial>();
        m->SetName("Rock");
        m->record.handle = &gArchive;
        materialIDs.push_back(m->GetInstanceID());
        if (uid != 0)
        {
            FakeTexture2D* texture = NewTestObject<FakeTexture2D>();
            textures.push_back(texture);
            system->RegisterOutput(uid, {texture->GetInstanceID(), uid});
            gKit->outputUIDs[uid] = uid; // output index = UID
            m->outputIndices.push_back(uid);
        }
        return m;
    }

    void Rebuild(FakeProceduralMaterial* m)
    {
        m->pendingGenerations += 1;
        system->QueueRebuild(*m, kSubstanceRebuildModeGeneration);
    }

    FakeServices services;
    SubstanceSystem* system = nullptr;
    std::vector<int> materialIDs;
    std::vector<FakeTexture2D*> textures;
};

TEST_F(SubstanceSystemTest, CreationSetsUpTheKitAndTheProcessingThread)
{
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(gKit->version, 0x10004u);
    EXPECT_EQ(gKit->contexts, 1);
    EXPECT_EQ(system->GetKitContext(), &gKitContext);
    EXPECT_EQ(gKit->callbacks[5], reinterpret_cast<void*>(&SubstanceSystem::OnMalloc));
    EXPECT_EQ(gKit->callbacks[6], reinterpret_cast<void*>(&SubstanceSystem::OnFree));
    EXPECT_EQ(gKit->callbacks[9], reinterpret_cast<void*>(&SubstanceSystem::OnInputImageLock));
    EXPECT_EQ(gKit->callbacks[10], reinterpret_cast<void*>(&SubstanceSystem::OnInputImageUnlock));
    EXPECT_EQ(gKit->callbacks[3], reinterpret_cast<void*>(&SubstanceSystem::OnOutOfMemory));
    EXPECT_EQ(gKit->callbacks[2], reinterpret_cast<void*>(&SubstanceSystem::OnOutputCompleted));
    EXPECT_STREQ(system->GetThread().GetName(), "ZorvoSubstanceThread");
    EXPECT_EQ(system->GetThread().GetPriority(), kLowPriority);
    int marker = 0;
    EXPECT_EQ(SubstanceSystem::OnInputImageUnlock(&marker), &marker);

    SubstanceSystem::Destroy();
    EXPECT_EQ(GetSubstanceSystem(), nullptr);
    EXPECT_EQ(gKit->contexts, 0);
    SubstanceSystem::Create();
    system = GetSubstanceSystem();
}

TEST_F(SubstanceSystemTest, GenerationHandsOutputsToTexturesAndFencesTheRenderThread)
{
    FakeProceduralMaterial* m = NewMaterial(0x11);
    std::atomic<int32_t> outstanding{1};
    m->outstanding = &outstanding;
    m->flags = kProceduralFlagCountedOutstanding;
    Rebuild(m);
    EXPECT_TRUE(system->IsBusy());
    system->WaitForCompletion(nullptr);

    EXPECT_FALSE(system->IsBusy());
    ASSERT_EQ(services.applied.size(), 1u);
    EXPECT_EQ(services.applied[0].textureID, textures[0]->GetInstanceID());
    EXPECT_EQ(services.applied[0].uid, 0x11u);
    EXPECT_EQ(m->pendingGenerations, 0);
    EXPECT_EQ(m->integrations, 1);
    EXPECT_EQ(m->flags, 0u);
    EXPECT_EQ(outstanding.load(), 0);
    EXPECT_EQ(TestDevice().waitedFences, std::vector<uint32_t>{1});
}

TEST_F(SubstanceSystemTest, TwoRebuildsBeforeTheSwapGenerateOnce)
{
    FakeProceduralMaterial* m = NewMaterial(0x12);
    Rebuild(m);
    Rebuild(m);
    EXPECT_EQ(m->pendingGenerations, 1);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(services.generations.size(), 1u);
    EXPECT_EQ(m->pendingGenerations, 0);
}

TEST_F(SubstanceSystemTest, FortyMaterialsAFrameLowestIDsFirst)
{
    std::vector<FakeProceduralMaterial*> list;
    for (uint32_t i = 0; i < 50; ++i)
        list.push_back(NewMaterial(0x100 + i));
    for (FakeProceduralMaterial* m : list)
        Rebuild(m);
    system->Update(true); // hands the 50 generations to the processing thread
    while (system->IsProcessingBatch() || system->GetPending() != 100)
        ThreadSleep(0.001);

    system->Update(true);
    EXPECT_EQ(services.applied.size(), 40u);
    EXPECT_EQ(system->GetOutputsAwaiting(), 10);
    EXPECT_EQ(TestDevice().lastFence, 0u) << "no fence while outputs wait";
    std::vector<int> ids;
    for (FakeProceduralMaterial* m : list)
        ids.push_back(m->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(MaterialOf(ids[i])->pendingGenerations, 0) << i;
    EXPECT_EQ(MaterialOf(ids[40])->pendingGenerations, 1);

    system->Update(true);
    EXPECT_EQ(services.applied.size(), 50u);
    EXPECT_EQ(TestDevice().lastFence, 1u);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(TestDevice().waitedFences, std::vector<uint32_t>{1});
}

TEST_F(SubstanceSystemTest, OutputsOfDestroyedTexturesAndMaterialsAreDropped)
{
    FakeProceduralMaterial* kept = NewMaterial(0x21);
    FakeProceduralMaterial* gone = NewMaterial(0x22);
    DeleteObject(textures[0]);
    services.onGeneration = [&](ProceduralMaterialSnapshot& snapshot) {
        if (snapshot.materialID == gone->GetInstanceID())
            gone->outputIndices = {0x22};
    };
    Rebuild(kept);
    Rebuild(gone);
    system->Update(true);
    while (system->IsProcessingBatch() || system->GetPending() != 4)
        ThreadSleep(0.001);
    DeleteObject(gone);
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(services.applied.empty());
    EXPECT_EQ(kept->pendingGenerations, 0);
    EXPECT_EQ(system->GetOutputsAwaiting(), 0);
}

TEST_F(SubstanceSystemTest, TextureInputsAreServedOnTheMainThread)
{
    struct Case
    {
        const char* what;
        bool exists, copyable, readable;
        const char* error; // null: none
        uint32_t colour;
    };
    const Case cases[] = {
        {"copied", true, true, true, nullptr, 0},
        {"not in memory", true, false, false,
         "ProceduralMaterial(Rock): Unexpected error (Texture input is not in RAM), try a reimport", 0xFF0000FF},
        {"compressed", true, false, true,
         "ProceduralMaterial(Rock): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material",
         0xFF0000FF},
        {"missing", false, false, false, nullptr, 0xFF0000FF},
    };
    for (const Case& c : cases)
    {
        FakeProceduralMaterial* m = NewMaterial(0);
        FakeTexture2D* input = NewTestObject<FakeTexture2D>();
        int inputID = input->GetInstanceID();
        textures.push_back(input);
        m->textureInput = inputID;
        services.copyableTexture = c.copyable ? inputID : 0;
        services.readableTexture = c.readable ? inputID : 0;
        if (!c.exists)
            DeleteObject(input);
        LogCapture capture;
        Rebuild(m);
        system->WaitForCompletion(nullptr);
        EXPECT_EQ(services.inputImage.colour, c.colour) << c.what;
        EXPECT_EQ(services.inputImage.finished, c.copyable) << c.what;
        EXPECT_EQ(m->pendingGenerations, 0) << c.what << ": the generation completes";
        if (c.error != nullptr)
        {
            ASSERT_EQ(capture.Entries().size(), 1u) << c.what;
            EXPECT_EQ(capture.Entries()[0].message, c.error);
            EXPECT_EQ(capture.Entries()[0].mode, 1);
            EXPECT_EQ(capture.Entries()[0].instanceID, inputID);
        }
        else
        {
            EXPECT_TRUE(capture.Entries().empty()) << c.what;
        }
    }
}

TEST_F(SubstanceSystemTest, OutputCompletedChecksTheRegistry)
{
    FakeProceduralMaterial* m = NewMaterial(0);
    FakeTexture2D* texture = NewTestObject<FakeTexture2D>();
    textures.push_back(texture);
    system->RegisterOutput(0xABCD, {texture->GetInstanceID(), 0x1234});
    gKit->outputUIDs[1] = 0xABCD; // registered for another UID
    gKit->outputUIDs[2] = 0x5555; // not registered
    m->outputIndices = {1, 2, 3}; // index 3 has no description
    LogCapture capture;
    Rebuild(m);
    system->WaitForCompletion(nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Received Substance output 0000abcd with no associated texture");
    EXPECT_EQ(capture.Entries()[0].mode, 0x200);
    EXPECT_TRUE(services.applied.empty());
    EXPECT_EQ(m->pendingGenerations, 0);
}

TEST_F(SubstanceSystemTest, FailedRetrievalIsReportedForTheMaterial)
{
    FakeProceduralMaterial* m = NewMaterial(0x31);
    gKit->failRetrieve = 1;
    LogCapture capture;
    Rebuild(m);
    system->WaitForCompletion(nullptr);
    ASSERT_TRUE(capture.Contains("Failed to retrieve substance texture data"));
    EXPECT_EQ(capture.Entries()[0].instanceID, m->GetInstanceID());
}

TEST_F(SubstanceSystemTest, OutOfMemoryEscalatesTheBudgetThreeTimes)
{
    FakeProceduralMaterial* m = NewMaterial(0);
    services.onGeneration = [&](ProceduralMaterialSnapshot&) {
        for (int i = 0; i < 5; ++i)
            SubstanceSystem::OnOutOfMemory(m->record.handle, 0);
    };
    Rebuild(m);
    system->WaitForCompletion(nullptr);
    std::vector<uint64_t> budgets;
    for (const KitState::Push& push : gKit->pushes)
        budgets.push_back(push.budget);
    // The owner's escalated budget at count 0, then the three raises.
    EXPECT_EQ(budgets, (std::vector<uint64_t>{0x4000000, 0x8000000, 0x10000000, 0}));
    EXPECT_EQ(m->record.escalationCount, 3);
    EXPECT_EQ(gKit->applies.size(), 1u) << "raised budgets are pushed, not applied";
    std::vector<uint8_t> processors(32, 1);
    processors[0] = 9;
    EXPECT_EQ(gKit->pushes[0].processors, processors);
}

TEST_F(SubstanceSystemTest, BudgetOwnerFallsBackToItsBaseLevel)
{
    int otherArchive = 0;
    SubstanceHandleRecord first{&gArchive, 2, 1};
    SubstanceHandleRecord second{&otherArchive, 0, 0};
    system->SetBudgetOwner(&first);
    system->SetBudgetOwner(&second);
    ASSERT_EQ(gKit->pushes.size(), 3u);
    EXPECT_EQ(gKit->pushes[0].budget, 0x10000000u);
    EXPECT_EQ(gKit->pushes[1].handle, &gArchive);
    EXPECT_EQ(gKit->pushes[1].budget, 0x8000000u);
    EXPECT_EQ(gKit->pushes[2].handle, &otherArchive);
    EXPECT_EQ(system->GetBudgetOwner(), &second);
    system->RemoveArchive(&second);
    EXPECT_EQ(system->GetBudgetOwner(), nullptr);

    LogCapture capture;
    gKit->failPush = 1;
    gKit->failApply = 1;
    system->SetMemoryBudget(&first, false, false);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Failed to set substance memory budget", "Failed to update substance memory budget"}));
    EXPECT_EQ(SubstanceSystem::BudgetForLevel(7), 1u);
}

TEST_F(SubstanceSystemTest, WaitingOnAnIdleSystemReturnsAtOnce)
{
    float output = 0.25f;
    SubstanceProgress progress{&output, 1.0f, 0.0f, 0.0f};
    system->WaitForCompletion(&progress);
    EXPECT_EQ(output, 0.25f);
}

TEST_F(SubstanceSystemTest, ErrorsAreLoggedOnTheMainThreadWithTheMaterialName)
{
    FakeProceduralMaterial* m = NewMaterial(0);
    services.onGeneration = [&](ProceduralMaterialSnapshot& snapshot) {
        std::string text = "Bad graph";
        GetSubstanceSystem()->ReportError(text.c_str(), snapshot.materialID, 7);
        text.assign("overwritten");
        GetSubstanceSystem()->ReportError("Lost", 12345, 9);
    };
    LogCapture capture;
    Rebuild(m);
    system->WaitForCompletion(nullptr);
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message, "Bad graph Material(Rock) Error Code (7)");
    EXPECT_EQ(capture.Entries()[0].instanceID, m->GetInstanceID());
    EXPECT_EQ(capture.Entries()[1].message, "Lost Material(INVALID) Error Code (9)");
    EXPECT_EQ(capture.Entries()[1].instanceID, 0);
}

TEST_F(SubstanceSystemTest, MaterialsWithoutAHandleGoThroughTheMaterialList)
{
    FakeProceduralMaterial* generated = NewMaterial(0x41);
    generated->record.handle = nullptr;
    generated->archiveHandle = &gArchive;
    generated->loadingBehavior = 0;
    FakeProceduralMaterial* integrated = NewMaterial(0);
    integrated->record.handle = nullptr;
    integrated->archiveHandle = &gArchive;
    integrated->flags = kProceduralFlagIntegrateOnly;
    FakeProceduralMaterial* skipped = NewMaterial(0);
    skipped->record.handle = nullptr;
    skipped->flagByte = kProceduralByteSkip;

    Rebuild(generated);
    EXPECT_EQ(generated->flags, uint32_t(kProceduralFlagQueueGeneration));
    system->QueueMaterial(*integrated);
    system->QueueMaterial(*integrated);
    system->QueueMaterial(*skipped);
    system->WaitForCompletion(nullptr);

    EXPECT_EQ(generated->integrations, 2) << "from the list, then after its generation";
    EXPECT_EQ(integrated->integrations, 1);
    // Copies are merged into their materials on the main thread only.
    EXPECT_EQ(generated->integrationsOffTheMainThread + integrated->integrationsOffTheMainThread, 0);
    EXPECT_EQ(skipped->integrations, 0);
    EXPECT_EQ(services.generations, std::vector<int>{generated->GetInstanceID()});
    ASSERT_EQ(services.applied.size(), 1u);
}

TEST_F(SubstanceSystemTest, BudgetRebuildResetsTheArchiveMaterialsOnce)
{
    FakeProceduralMaterial* a = NewMaterial(0);
    FakeProceduralMaterial* b = NewMaterial(0);
    b->sharedRecord = &a->record;
    system->RegisterMaterialInArchive(&gArchive, a->GetInstanceID());
    system->RegisterMaterialInArchive(&gArchive, b->GetInstanceID());
    system->Update(true);
    EXPECT_EQ(system->GetArchiveMaterials(&gArchive).size(), 2u);
    EXPECT_TRUE(system->UnregisterMaterialFromArchive(&gArchive, b->GetInstanceID()));
    EXPECT_FALSE(system->UnregisterMaterialFromArchive(&gArchive, b->GetInstanceID()));

    system->QueueRebuild(*a, kSubstanceRebuildModeBudget);
    system->QueueRebuild(*b, kSubstanceRebuildModeBudget);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(services.resets, (std::vector<int>{a->GetInstanceID(), a->GetInstanceID()}));
    ASSERT_EQ(gKit->pushes.size(), 1u) << "one base budget command per archive";
    EXPECT_EQ(gKit->pushes[0].budget, 0x4000000u);
    EXPECT_EQ(gKit->applies.size(), 1u);
}

TEST_F(SubstanceSystemTest, AnimatedMaterialsAdvanceUntilDestroyed)
{
    FakeProceduralMaterial* animated = NewMaterial(0);
    animated->flagByte = kProceduralByteAnimated;
    FakeProceduralMaterial* still = NewMaterial(0);
    system->RegisterAnimatedMaterial(*animated);
    system->RegisterAnimatedMaterial(*animated);
    system->RegisterAnimatedMaterial(*still);
    EXPECT_EQ(system->GetAnimatedMaterials(), std::vector<int>{animated->GetInstanceID()});
    system->Update(false);
    system->Update(true);
    EXPECT_EQ(animated->animationTimes.size(), 1u);
    DeleteObject(animated);
    system->Update(false);
    EXPECT_TRUE(system->GetAnimatedMaterials().empty());
}

TEST_F(SubstanceSystemTest, HandlesAreReleasedLaterWhileABatchRuns)
{
    int handle = 0;
    system->ReleaseKitHandle(&handle);
    EXPECT_EQ(gKit->released, std::vector<SubstanceHandle>{&handle});

    FakeProceduralMaterial* m = NewMaterial(0);
    std::atomic<bool> release{false};
    services.onGeneration = [&](ProceduralMaterialSnapshot&) {
        while (!release.load())
            ThreadSleep(0.001);
    };
    Rebuild(m);
    system->Update(true);
    ASSERT_TRUE(system->IsProcessingBatch());
    int later = 0;
    system->ReleaseKitHandle(&later);
    EXPECT_EQ(gKit->released.size(), 1u);
    release.store(true);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(gKit->released.back(), &later);
}

TEST_F(SubstanceSystemTest, GuardedInputsSkipFlaggedMaterials)
{
    FakeProceduralMaterial* m = NewMaterial(0);
    system->SetMaterialInputGuarded(*m, "$time", 1.5f);
    m->flagByte = kProceduralByteSkip;
    system->SetMaterialInputGuarded(*m, "$time", 2.5f);
    ASSERT_EQ(services.inputs.size(), 1u);
    EXPECT_EQ(services.inputs[0].value, 1.5f);
}

TEST_F(SubstanceSystemTest, KitAllocationsUseTheSubstanceLabel)
{
    void* memory = SubstanceSystem::OnMalloc(100, 16);
    ASSERT_NE(memory, nullptr);
    SubstanceSystem::OnFree(memory);
    LogCapture capture;
    EXPECT_EQ(SubstanceSystem::OnMalloc(size_t(1) << 62, 16), nullptr);
    EXPECT_TRUE(capture.Contains("Could not allocate memory in OnMalloc (SubstanceSystem)"));
}
} // namespace

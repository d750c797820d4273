#pragma once
// The animation harnesses' engine (object model, transforms, the time manager and the animation
// classes with the director, started once per process), their fixed content (a humanoid avatar, two
// clips and the controller that plays them) and the seeds their corpus generator and smoke run use:
// the stored forms of the sample controller and avatar behind a selector byte.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#ifdef ANIMATION_FUZZ_SCRIPTING
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#endif

namespace AnimationFuzz
{
// A new game object with a transform, under the parent.
inline Transform* Child(const char* name, Transform& parent)
{
    Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(name, "Transform", nullptr)->GetTransform());
    t->SetParent(&parent);
    return t;
}

inline double& VirtualTime()
{
    static double time = 0;
    return time;
}
inline double ReadVirtualTime() { return VirtualTime(); }

inline void StartEngine()
{
    static bool started = [] {
        SetProcessorCountOverride(1);
        CreateJobQueue();
        SetPlatformTimeQuery(&ReadVirtualTime);
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations, &RegisterAnimationClasses};
        startup.managerContext = false;
#ifdef ANIMATION_FUZZ_SCRIPTING
        // Harnesses whose events reach scripts start the scripting runtime too.
        startup.registerClasses.insert(startup.registerClasses.end() - 1, &RegisterMonoClasses);
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
#endif
        startup.started.push_back([] {
            ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
            tags->ResetToDefaults();
            SetManagerInSlot(kTagManager, tags);
            SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        });
        ::StartEngine(startup);
        return true;
    }();
    (void)started;
}

// One frame of the animation part of the player loop.
inline void Frame(double seconds)
{
    VirtualTime() += seconds;
    GetTimeManager().Update();
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    for (PlayerLoopHook hook : {hooks.directorBeginFrame, hooks.directorStage3, hooks.directorStage4})
        if (hook != nullptr)
            hook();
}

template<class Record>
std::vector<uint8_t> StoredBytes(Record& record)
{
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    return write.Bytes();
}

template<class Record>
std::vector<uint8_t> SwappedStoredBytes(Record& record)
{
    FixtureWriteTransfer<true> write;
    write.Transfer(record, "Base");
    return write.Bytes();
}

// Reads bytes into an object's fields as a stored file would (little or big endian).
template<class T>
void ReadStored(T& object, bool swapped, const uint8_t* data, size_t size)
{
    ReadStoredObjectFields(object, swapped, data, size);
}

// The sample character's clips (below "Upper" and "Upper/Lower") and the humanoid's walk, as assets.
struct Content
{
    AnimationClip* clips[3] = {nullptr, nullptr, nullptr};
    std::vector<uint8_t> controllerBytes;
    std::vector<uint8_t> avatarBytes;
};

inline AnimationClip* ClipAsset(AnimationData::AnimationClipRecord& record)
{
    std::vector<uint8_t> bytes = StoredBytes(record);
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    ReadStored(*clip, false, bytes.data(), bytes.size());
    clip->PostLoad(0);
    return clip;
}

inline Content& GetContent()
{
    static Content content = [] {
        Content c;
        memory::ChainedAllocator allocator;
        std::vector<AnimationData::AnimationClipRecord> records = AnimationData::MakeSampleCharacterClips("Upper", "Upper/Lower", allocator);
        c.clips[0] = ClipAsset(records[0]);
        c.clips[1] = ClipAsset(records[1]);
        AnimationData::AnimationClipRecord walk = AnimationData::MakeHumanoidWalkClip(allocator);
        c.clips[2] = ClipAsset(walk);
        SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant> controller;
        controller.name = "Fuzz";
        controller.constant = AnimationData::MakeTriggeredIdleMoveController(allocator, controller.controllerSize);
        // Two clip slots (the harnesses put the sample clips in them).
        controller.clips = {SceneRecords::StoredReference<ClassID_AnimationClip>{0, 1}, SceneRecords::StoredReference<ClassID_AnimationClip>{0, 2}};
        c.controllerBytes = StoredBytes(controller);
        AnimationData::AvatarRecord avatar = AnimationData::MakeHumanoidAvatar(allocator);
        c.avatarBytes = StoredBytes(avatar);
        return c;
    }();
    return content;
}

// Seeds: the selector byte, then the stored form, then the bytes the harness acts on.
inline std::vector<std::vector<uint8_t>> ControllerSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const std::vector<uint8_t>& stored = GetContent().controllerBytes;
    const uint8_t actions[] = {3, 0, 0, 9, 1, 7, 5, 2, 0x80, 4, 1, 0, 6, 0, 3, 1, 1, 1, 2, 2};
    for (uint8_t selector : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x02)})
    {
        std::vector<uint8_t> seed = {selector, uint8_t(stored.size() & 0xff), uint8_t(stored.size() >> 8)};
        seed.insert(seed.end(), stored.begin(), stored.end());
        seed.insert(seed.end(), std::begin(actions), std::end(actions));
        seeds.push_back(seed);
    }
    return seeds;
}

inline std::vector<std::vector<uint8_t>> AvatarSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const std::vector<uint8_t>& stored = GetContent().avatarBytes;
    const uint8_t pose[] = {10, 200, 30, 99, 150, 7, 255, 0, 128, 64, 32, 16, 8, 4, 2, 1, 77, 88, 99, 111, 222, 5, 50, 150};
    for (uint8_t selector : {uint8_t(0x00), uint8_t(0x01)})
    {
        std::vector<uint8_t> seed = {selector, uint8_t(stored.size() & 0xff), uint8_t(stored.size() >> 8)};
        seed.insert(seed.end(), stored.begin(), stored.end());
        seed.insert(seed.end(), std::begin(pose), std::end(pose));
        seeds.push_back(seed);
    }
    return seeds;
}

// The clip harness's seeds: the sample scene's legacy clips on the tip of its bones (plain,
// compressed, big endian), the character's muscle clips and the humanoid walk, and a legacy clip
// made into a dense and a constant muscle clip. After the stored clip: sixteen steps and the range
// of a copied part (see ClipFuzzer.cpp).
inline std::vector<std::vector<uint8_t>> ClipSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const uint8_t steps[] = {2, 8, 20, 0x85, 12, 0x41, 0x50, 30, 0x90, 4, 0x60, 16, 0xc0, 0x7f, 1, 0xff, 3, 40, 1};
    auto add = [&](uint8_t selector, const std::vector<uint8_t>& stored) {
        std::vector<uint8_t> seed = {selector, uint8_t(stored.size() & 0xff), uint8_t(stored.size() >> 8)};
        seed.insert(seed.end(), stored.begin(), stored.end());
        seed.insert(seed.end(), std::begin(steps), std::end(steps));
        seeds.push_back(seed);
    };
    memory::ChainedAllocator allocator;
    std::vector<AnimationData::AnimationClipRecord> scene = AnimationData::MakeSampleSceneClips("Upper/Lower/Tip");
    add(0x01, StoredBytes(scene[0]));
    scene[1].compressed = true;
    add(0x12, StoredBytes(scene[1]));
    add(0x83, SwappedStoredBytes(scene[2]));
    for (AnimationData::AnimationClipRecord& clip : AnimationData::MakeSampleCharacterClips("Upper", "Upper/Lower", allocator))
        add(0x02, StoredBytes(clip));
    AnimationData::AnimationClipRecord walk = AnimationData::MakeHumanoidWalkClip(allocator);
    add(0x00, StoredBytes(walk));
    AnimationData::AnimationClipRecord dense = AnimationData::MakeSampleSceneClips("Upper/Lower/Tip")[1];
    AnimationData::BuildMuscleClip(dense, AnimationData::kDenseForm, allocator);
    add(0x01, StoredBytes(dense));
    AnimationData::AnimationClipRecord constant = AnimationData::MakeSampleSceneClips("Upper/Side")[0];
    AnimationData::BuildMuscleClip(constant, AnimationData::kConstantForm, allocator);
    add(0x03, StoredBytes(constant));
    return seeds;
}

// The stored part (its length in the two bytes after the selector) and the rest.
inline bool SplitInput(const uint8_t*& data, size_t& size, const uint8_t*& stored, size_t& storedSize)
{
    if (size < 3)
        return false;
    storedSize = std::min<size_t>(size_t(data[1]) | (size_t(data[2]) << 8), size - 3);
    stored = data + 3;
    data = stored + storedSize;
    size = size - 3 - storedSize;
    return true;
}


// What a harness does first with its input: once per process, a quiet console, the engine and the
// content; then the input's selector byte (bit 0x80: the stored part is big endian), its stored
// part and the rest. False when it has no stored part to read.
struct HarnessInput
{
    uint8_t selector = 0;
    const uint8_t* stored = nullptr;
    size_t storedSize = 0;
    bool Swapped() const { return (selector & 0x80) != 0; }
};

inline bool OpenInput(const uint8_t*& data, size_t& size, HarnessInput& input)
{
    StartQuietly([] {
        StartEngine();
        GetContent();
    });
    if (size < 1)
        return false;
    input.selector = data[0];
    return SplitInput(data, size, input.stored, input.storedSize);
}
} // namespace AnimationFuzz

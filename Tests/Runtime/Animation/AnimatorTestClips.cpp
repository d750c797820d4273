#include "Tests/Runtime/Animation/AnimatorTestClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Tests/Runtime/Animation/Core/OffsetPtrArrayFixture.h"

using namespace animcore;
using namespace animcore::animation;

AnimationClip* MakeFloatClip(const char* name, std::initializer_list<const char*> attributes)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    float value = 0;
    for (const char* attribute : attributes)
        record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, attribute, {{0, value}, {1, value + 1}})), value += 10;
    return MakeMuscleClip(record);
}

AnimationClip* MakeMoveClip(const char* name, const char* path, float y0, float y1)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    record.positionCurves.push_back(AnimationData::MakeVector3Curve(path, {0, 1}, {Vector3f(0, y0, 0), Vector3f(0, y1, 0)}));
    return MakeMuscleClip(record);
}

AnimationClip* ReadClipRecord(AnimationData::AnimationClipRecord& record, size_t* unreadBytes)
{
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    std::vector<uint8_t>& bytes = write.Bytes();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    clip->VirtualTransferRead(read);
    if (unreadBytes != nullptr)
        *unreadBytes = bytes.size() - read.GetCache().GetPosition();
    read.GetCache().End();
    clip->PostLoad(0);
    return clip;
}

AnimationClip* MakeMuscleClip(AnimationData::AnimationClipRecord& record, int form)
{
    memory::ChainedAllocator allocator;
    AnimationData::BuildMuscleClip(record, AnimationData::MuscleClipForm(form), allocator);
    return ReadClipRecord(record);
}


namespace
{
uint32_t ClipTestHash(const char* name) { return AnimationNameHash(name); }

void MakeLeafTree(BlendTreeConstant& tree, uint32_t clip, memory::Allocator& a)
{
    MakeArray(tree.m_NodeArray, 1, a);
    tree.m_NodeArray[0].m_ClipID = clip;
    tree.m_NodeArray[0].m_Duration = 1;
}

} // namespace

// Idle plays clip 0, Move clip 1 (each through a one-leaf blend tree); Idle goes to Move on the
// trigger "Go" over a quarter of Idle; Move returns at its exit time 0.75 at once. Parameters: "Go",
// and "Speed", which the clips also animate. With a synchronized layer: layer 1 shares the state
// machine; there Idle has no motion and Move plays clip 0.
ControllerConstant* MakeIdleMoveConstant(memory::Allocator& a, bool synchronizedLayer)
{
    ControllerConstant* c = memory::AllocateDefault<ControllerConstant>(a);
    MakeArray(c->m_LayerArray, synchronizedLayer ? 2 : 1, a);
    c->m_LayerArray[0].m_DefaultWeight = 1;
    if (synchronizedLayer)
    {
        c->m_LayerArray[1].m_DefaultWeight = 1;
        c->m_LayerArray[1].m_StateMachineMotionSetIndex = 1;
    }
    MakeArray(c->m_StateMachineArray, 1, a);
    StateMachineConstant& machine = c->m_StateMachineArray[0];
    machine.m_MotionSetCount = synchronizedLayer ? 2 : 1;
    MakeArray(machine.m_StateConstantArray, 2, a);
    const char* names[] = {"Idle", "Move"};
    for (uint32_t s = 0; s < 2; ++s)
    {
        StateConstant& state = machine.m_StateConstantArray[s];
        state.m_NameID = ClipTestHash(names[s]);
        state.m_FullPathID = ClipTestHash(s == 0 ? "Base Layer.Idle" : "Base Layer.Move");
        state.m_BlendTreeConstantIndexCount = machine.m_MotionSetCount;
        state.m_BlendTreeConstantIndexArray.Set(memory::AllocateArray<int32_t>(a, machine.m_MotionSetCount));
        state.m_BlendTreeConstantIndexArray[0] = 0;
        const bool secondTree = synchronizedLayer && s == 1;
        if (synchronizedLayer)
            state.m_BlendTreeConstantIndexArray[1] = secondTree ? 1 : -1;
        MakeArray(state.m_BlendTreeConstantArray, secondTree ? 2 : 1, a);
        MakeLeafTree(state.m_BlendTreeConstantArray[0], s, a);
        if (secondTree)
            MakeLeafTree(state.m_BlendTreeConstantArray[1], 0, a);
        MakeArray(state.m_TransitionConstantArray, 1, a);
        TransitionConstant& t = state.m_TransitionConstantArray[0];
        t.m_DestinationState = 1 - s;
        if (s == 0)
        {
            MakeArray(t.m_ConditionConstantArray, 1, a);
            t.m_ConditionConstantArray[0].m_ConditionMode = kConditionModeIf;
            t.m_ConditionConstantArray[0].m_EventID = ClipTestHash("Go");
            t.m_TransitionDuration = 0.25f;
        }
        else
        {
            t.m_HasExitTime = true;
            t.m_ExitTime = 0.75f;
        }
    }
    ValueArrayConstant* values = memory::AllocateDefault<ValueArrayConstant>(a);
    values->m_Count = 3;
    values->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(a, 3));
    values->m_ValueArray[0] = ValueConstant{ClipTestHash("Go"), 0, kTriggerType, 0};
    values->m_ValueArray[1] = ValueConstant{ClipTestHash("Speed"), 0, kFloatType, 0};
    values->m_ValueArray[2] = ValueConstant{ClipTestHash("Count"), 0, kInt32Type, 0};
    c->m_Values.Set(values);
    return c;
}


#include "Runtime/Animation/Core/ControllerRuntime.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Serialization/BlobWrite.h"

namespace animcore
{
namespace animation
{
namespace
{
const StateMachineConstant* MachineAt(const ControllerConstant& constant, uint32_t i)
{
    return constant.m_StateMachineArray.Pointer(i).IsNull() ? nullptr : &constant.m_StateMachineArray[i];
}

// The largest node count over the blend trees of a state machine.
uint32_t LargestTree(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantArray.size(); ++s)
    {
        if (machine.m_StateConstantArray.Pointer(s).IsNull())
            continue;
        const StateConstant& state = machine.m_StateConstantArray[s];
        for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.size(); ++t)
            if (!state.m_BlendTreeConstantArray.Pointer(t).IsNull())
                largest = std::max(largest, state.m_BlendTreeConstantArray[t].m_NodeArray.size());
    }
    return largest;
}
} // namespace

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = memory::AllocateDefault<ControllerInput>(allocator);
    if (input == nullptr)
        return nullptr;
    input->layerCount = constant.m_LayerArray.size();
    input->layerRequests = memory::AllocateArray<StateRequest>(allocator, input->layerCount);
    if (input->layerRequests == nullptr)
        input->layerCount = 0;
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    allocator.Deallocate(input->layerRequests);
    allocator.Deallocate(input);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = memory::AllocateDefault<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const uint32_t machines = constant.m_StateMachineArray.size();
    OffsetPtr<StateMachineMemory>* slots = memory::AllocateArray<OffsetPtr<StateMachineMemory>>(allocator, machines);
    memory->m_StateMachineMemory.m_Count = slots != nullptr ? machines : 0;
    memory->m_StateMachineMemory.m_Data.Set(slots);
    memory->m_LayerCount = constant.m_LayerArray.size();
    float* weights = memory::AllocateArray<float>(allocator, memory->m_LayerCount);
    if (weights == nullptr)
        memory->m_LayerCount = 0;
    memory->m_LayerWeights.Set(weights);
    for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
        weights[l] = constant.m_LayerArray.Pointer(l).IsNull() ? 0.0f : constant.m_LayerArray[l].m_DefaultWeight;
    if (!constant.m_Values.IsNull())
    {
        ValueArray* values = CreateValueArray(*constant.m_Values, allocator);
        if (values != nullptr && !constant.m_DefaultValues.IsNull())
            ValueArrayCopy(*constant.m_DefaultValues, *values);
        memory->m_Values.Set(values);
    }
    for (uint32_t i = 0; i < memory->m_StateMachineMemory.m_Count; ++i)
    {
        StateMachineMemory* machine = memory::AllocateDefault<StateMachineMemory>(allocator);
        if (machine == nullptr)
            continue;
        if (const StateMachineConstant* c = MachineAt(constant, i))
        {
            machine->m_CurrentStateIndex = int32_t(c->m_DefaultState);
            machine->m_MotionSetCount = c->m_MotionSetCount;
            float* autoWeights = memory::AllocateArray<float>(allocator, c->m_MotionSetCount);
            if (autoWeights == nullptr)
                machine->m_MotionSetCount = 0;
            machine->m_MotionSetAutoWeightArray.Set(autoWeights);
        }
        slots[i].Set(machine);
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_StateMachineMemory.m_Count; ++i)
    {
        if (memory->m_StateMachineMemory.Pointer(i).IsNull())
            continue;
        StateMachineMemory& machine = memory->StateMachine(i);
        allocator.Deallocate(machine.m_MotionSetAutoWeightArray.Get());
        allocator.Deallocate(&machine);
    }
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory->m_LayerWeights.Get());
    allocator.Deallocate(memory->m_StateMachineMemory.m_Data.Get());
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = memory::AllocateDefault<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machines = constant.m_StateMachineArray.size();
    workspace->stateMachineWorkspaces = memory::AllocateArray<StateMachineWorkspace*>(allocator, machines);
    workspace->stateMachineOutputs = memory::AllocateArray<StateMachineOutput*>(allocator, machines);
    workspace->stateMachineCount = workspace->stateMachineWorkspaces != nullptr && workspace->stateMachineOutputs != nullptr ? machines : 0;
    uint32_t largestMotionSets = 0;
    for (uint32_t i = 0; i < workspace->stateMachineCount; ++i)
    {
        const StateMachineConstant* machine = MachineAt(constant, i);
        const uint32_t motionSets = machine != nullptr ? machine->m_MotionSetCount : 0;
        largestMotionSets = std::max(largestMotionSets, motionSets);
        const uint32_t nodes = machine != nullptr ? LargestTree(*machine) : 0;
        workspace->stateMachineOutputs[i] = memory::AllocateDefault<StateMachineOutput>(allocator);
        StateMachineWorkspace* w = memory::AllocateDefault<StateMachineWorkspace>(allocator);
        workspace->stateMachineWorkspaces[i] = w;
        if (w == nullptr)
            continue;
        if (machine != nullptr)
            w->table = StateMachineTableAcquire(*machine, constant.m_Values.Get());
        w->blendTreeWorkspaces = memory::AllocateArray<BlendTreeWorkspace*>(allocator, motionSets);
        w->leafLists = memory::AllocateArray<BlendTreeOutput*>(allocator, motionSets);
        w->motionSetCount = w->blendTreeWorkspaces != nullptr && w->leafLists != nullptr ? motionSets : 0;
        for (uint32_t k = 0; k < w->motionSetCount; ++k)
        {
            w->blendTreeWorkspaces[k] = CreateBlendTreeWorkspace(nodes, allocator);
            w->leafLists[k] = CreateBlendTreeOutput(nodes, allocator);
        }
    }
    workspace->motionSetWeights = memory::AllocateArray<float>(allocator, largestMotionSets);
    workspace->motionSetWeightCount = workspace->motionSetWeights != nullptr ? largestMotionSets : 0;
    uint32_t triggers = 0;
    if (!constant.m_Values.IsNull())
        for (uint32_t i = 0; i < constant.m_Values->m_Count; ++i)
            if (constant.m_Values->m_ValueArray[i].m_Type == kBoolType || constant.m_Values->m_ValueArray[i].m_Type == kTriggerType)
                ++triggers;
    workspace->triggerFlags = memory::AllocateArray<uint8_t>(allocator, triggers);
    workspace->triggerCount = workspace->triggerFlags != nullptr ? triggers : 0;
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->stateMachineCount; ++i)
    {
        allocator.Deallocate(workspace->stateMachineOutputs[i]);
        if (StateMachineWorkspace* w = workspace->stateMachineWorkspaces[i])
        {
            for (uint32_t k = 0; k < w->motionSetCount; ++k)
            {
                DestroyBlendTreeWorkspace(w->blendTreeWorkspaces[k], allocator);
                DestroyBlendTreeOutput(w->leafLists[k], allocator);
            }
            StateMachineTableRelease(w->table);
            allocator.Deallocate(w->blendTreeWorkspaces);
            allocator.Deallocate(w->leafLists);
            allocator.Deallocate(w);
        }
    }
    allocator.Deallocate(workspace->motionSetWeights);
    allocator.Deallocate(workspace->triggerFlags);
    allocator.Deallocate(workspace->stateMachineWorkspaces);
    allocator.Deallocate(workspace->stateMachineOutputs);
    allocator.Deallocate(workspace);
}

void ControllerMemoryToBlob(const ControllerMemory& memory, dynamic_array<uint8_t>& bytes)
{
    BlobWrite write(bytes, 0, -2);
    write.WriteRecord(const_cast<ControllerMemory&>(memory), 16);
}

namespace
{
ControllerMemory* PlaceBlob(const uint8_t* bytes, size_t size, void* block)
{
    std::memcpy(block, bytes, size);
    return static_cast<ControllerMemory*>(block);
}
} // namespace

ControllerMemory* CompactControllerMemory(ControllerMemory* memory, memory::Allocator& allocator, size_t& blockSize)
{
    if (memory == nullptr)
        return nullptr;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ControllerMemoryToBlob(*memory, bytes);
    void* block = allocator.Allocate(bytes.size(), 16);
    if (block == nullptr)
        return nullptr;
    ControllerMemory* compact = PlaceBlob(bytes.data(), bytes.size(), block);
    DestroyControllerMemory(memory, allocator);
    blockSize = bytes.size();
    return compact;
}

ControllerMemory* RestoreControllerMemory(const dynamic_array<uint8_t>& snapshot, ControllerMemory* block, size_t& blockSize,
                                          memory::Allocator& allocator)
{
    if (snapshot.empty())
        return block;
    void* target = block;
    if (block == nullptr || snapshot.size() > blockSize)
    {
        target = allocator.Allocate(snapshot.size(), 16);
        if (target == nullptr)
            return block;
        allocator.Deallocate(block);
        blockSize = snapshot.size();
    }
    ControllerMemory* restored = PlaceBlob(snapshot.data(), snapshot.size(), target);
    restored->m_InPlayback = true;
    return restored;
}
} // namespace animation
} // namespace animcore

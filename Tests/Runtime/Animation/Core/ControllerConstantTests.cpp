#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Tests/Runtime/Animation/Core/OffsetPtrArrayFixture.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
// One layer, one state machine with two states; state 0 has a transition to state 1 on a trigger,
// state 1 plays a 1D blend tree of two clips.
ControllerConstant* MakeController(memory::Allocator& a)
{
    ControllerConstant* c = memory::AllocateDefault<ControllerConstant>(a);
    MakeArray(c->m_LayerArray, 1, a);
    c->m_LayerArray[0].m_DefaultWeight = 1;
    MakeArray(c->m_StateMachineArray, 1, a);
    StateMachineConstant& machine = c->m_StateMachineArray[0];
    machine.m_MotionSetCount = 1;
    MakeArray(machine.m_StateConstantArray, 2, a);
    for (uint32_t s = 0; s < 2; ++s)
    {
        StateConstant& state = machine.m_StateConstantArray[s];
        state.m_NameID = 100 + s;
        state.m_BlendTreeConstantIndexCount = 1;
        state.m_BlendTreeConstantIndexArray.Set(memory::AllocateArray<int32_t>(a, 1));
        state.m_BlendTreeConstantIndexArray[0] = s == 1 ? 0 : -1;
    }
    StateConstant& first = machine.m_StateConstantArray[0];
    MakeArray(first.m_TransitionConstantArray, 1, a);
    TransitionConstant& transition = first.m_TransitionConstantArray[0];
    transition.m_DestinationState = 1;
    MakeArray(transition.m_ConditionConstantArray, 1, a);
    transition.m_ConditionConstantArray[0].m_EventID = 7;
    StateConstant& second = machine.m_StateConstantArray[1];
    MakeArray(second.m_BlendTreeConstantArray, 1, a);
    BlendTreeConstant& tree = second.m_BlendTreeConstantArray[0];
    MakeArray(tree.m_NodeArray, 3, a);
    BlendTreeNodeConstant& root = tree.m_NodeArray[0];
    root.m_ChildCount = 2;
    root.m_ChildIndices.Set(memory::AllocateArray<uint32_t>(a, 2));
    root.m_ChildIndices[0] = 1;
    root.m_ChildIndices[1] = 2;
    root.m_Blend1dData.Set(memory::AllocateDefault<Blend1dDataConstant>(a));
    root.m_Blend1dData->m_ChildThresholdCount = 2;
    root.m_Blend1dData->m_ChildThresholdArray.Set(memory::AllocateArray<float>(a, 2));
    root.m_Blend1dData->m_ChildThresholdArray[1] = 1;
    tree.m_NodeArray[1].m_ClipID = 0;
    tree.m_NodeArray[2].m_ClipID = 1;
    c->m_Values.Set(memory::AllocateDefault<ValueArrayConstant>(a));
    c->m_Values->m_Count = 1;
    c->m_Values->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(a, 1));
    c->m_Values->m_ValueArray[0] = ValueConstant{7, 0, kTriggerType, 0};
    c->m_DefaultValues.Set(memory::AllocateDefault<ValueArray>(a));
    c->m_DefaultValues->m_BoolCount = 1;
    c->m_DefaultValues->m_BoolValues.Set(memory::AllocateArray<bool>(a, 1));
    return c;
}

} // namespace

TEST(ControllerConstants, RoundTripBlobAndChecks)
{
    memory::ChainedAllocator chain;
    ControllerConstant* c = MakeController(chain);
    EXPECT_TRUE(ControllerConstantIsValid(*c, 2));
    EXPECT_FALSE(ControllerConstantIsValid(*c, 1)); // clip 1 is past the list

    dynamic_array<uint8_t> bytes = WriteBase(*c);
    EXPECT_EQ(bytes.size() % 4, 0u);
    memory::ChainedAllocator target;
    ControllerConstant* read = memory::AllocateDefault<ControllerConstant>(target);
    MemoryCacheReader source(bytes);
    ReadTransfer reader;
    reader.SetAllocator(&target);
    reader.GetCache().Init(&source, 0, bytes.size());
    reader.Transfer(*read, "Base");
    EXPECT_EQ(reader.GetCache().GetPosition(), bytes.size());
    reader.GetCache().End();
    ASSERT_EQ(read->m_StateMachineArray.size(), 1u);
    const StateMachineConstant& machine = read->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_StateConstantArray[1].m_NameID, 101u);
    EXPECT_EQ(machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_ExitTime, 0.9f);
    EXPECT_TRUE(machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_OrderedInterruption);
    EXPECT_EQ(machine.m_StateConstantArray[1].m_BlendTreeConstantArray[0].m_NodeArray[2].m_ClipID, 1u);
    // Empty data records of a leaf are stored and read back as empty records.
    EXPECT_FALSE(machine.m_StateConstantArray[1].m_BlendTreeConstantArray[0].m_NodeArray[1].m_Blend2dData.IsNull());
    EXPECT_TRUE(ControllerConstantIsValid(*read, 2));

    // One relocatable block.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*read, 8);
    void* placed = ZORVO_MALLOC_ALIGNED(kMemTempAlloc, blob.size(), 16);
    std::memcpy(placed, blob.data(), blob.size());
    const ControllerConstant& copy = *static_cast<ControllerConstant*>(placed);
    EXPECT_EQ(copy.m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0].m_ConditionConstantArray[0].m_EventID, 7u);
    EXPECT_TRUE(ControllerConstantIsValid(copy, 2));
    ZORVO_FREE(kMemTempAlloc, placed);

    // Indexes past what they name are caught.
    machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = 2;
    EXPECT_FALSE(ControllerConstantIsValid(*read, 2));
    machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = 30000; // no selector 0
    EXPECT_FALSE(ControllerConstantIsValid(*read, 2));
    machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = 1;
    read->m_LayerArray[0].m_StateMachineIndex = 1;
    EXPECT_FALSE(ControllerConstantIsValid(*read, 2));
    read->m_LayerArray[0].m_StateMachineIndex = 0;
    read->m_Values->m_ValueArray[0].m_Index = 1;
    EXPECT_FALSE(ControllerConstantIsValid(*read, 2));
}

TEST(ControllerConstants, OldStatesAndRenames)
{
    RegisterControllerConstantRenames();
    memory::ChainedAllocator chain;
    ControllerConstant* c = MakeController(chain);
    c->m_StateMachineArray[0].m_StateConstantArray[1].m_CycleOffset = 0.5f;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(*c, "Base");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_LayerArray.Array.data").Type(), "OffsetPtr");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_LayerArray.Array.data.data.(int&)m_LayerBlendingMode").Type(), "int");
    // Version 1 states drop their cycle offset in tolerant reading.
    for (TypeTreeNode& node : tree.Nodes())
        if (std::strcmp(tree.GetString(node.m_TypeStrOffset), "StateConstant") == 0)
            node.m_Version = 1;
    dynamic_array<uint8_t> bytes = WriteBase(*c);
    memory::ChainedAllocator target;
    ControllerConstant* read = memory::AllocateDefault<ControllerConstant>(target);
    MemoryCacheReader source(bytes);
    TolerantReadTransfer reader;
    reader.SetAllocator(&target);
    reader.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    reader.GetCache().Init(&source, 0, bytes.size());
    reader.Transfer(*read, "Base");
    reader.GetCache().End();
    ASSERT_EQ(read->m_StateMachineArray.size(), 1u);
    EXPECT_EQ(read->m_StateMachineArray[0].m_StateConstantArray[1].m_CycleOffset, 0.0f);
    EXPECT_EQ(read->m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantArray[0].m_NodeArray[1].m_ClipID, 0u);
}

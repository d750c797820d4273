#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

using namespace animcore::animation;

namespace
{
AnimatorController* NewController()
{
    return static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
}

dynamic_array<uint8_t> WriteController(AnimatorController& controller)
{
    return WriteObjectFields(controller);
}

void ReadController(AnimatorController& controller, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    controller.VirtualTransferRead(read);
    read.GetCache().End();
}
} // namespace

TEST(AnimatorControllerAsset, EmptyControllersAndNames)
{
    AnimatorController* controller = NewController();
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    // Writing without a constant writes an empty one.
    dynamic_array<uint8_t> bytes = WriteController(*controller);
    ASSERT_NE(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetControllerConstant()->m_LayerArray.size(), 0u);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    controller->VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Nodes()[0].m_Version, 5);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Controller").Type(), "ControllerConstant");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_StateMachineBehaviours.Array.data").Type(), "PPtr<MonoBehaviour>");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges").Type(), "map");

    AnimatorController* read = NewController();
    controller->GetTOS()[5] = "Base Layer";
    dynamic_array<uint8_t> named = WriteController(*controller);
    ReadController(*read, named);
    read->PostLoad(0);
    ASSERT_NE(read->GetControllerConstant(), nullptr);
    EXPECT_EQ(read->StringFromID(5), "Base Layer");
    EXPECT_EQ(read->StringFromID(6), "");
    // A constant without clips binds nothing.
    ASSERT_NE(read->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(read->GetAnimationSetBindings()->floatBindingCount, 0u);
    // CollectAnimationClips is a copy.
    dynamic_array<PPtr<AnimationClip>> clips = read->CollectAnimationClips();
    clips.push_back(PPtr<AnimationClip>());
    EXPECT_EQ(read->GetAnimationClips().size(), 0u);
    DestroyObjectChecked(read);
    DestroyObjectChecked(controller);
}

TEST(AnimatorControllerAsset, AConstantWithoutDefaultValuesIsStoredWithTheValuesItsParametersStartWith)
{
    // Parameters without default values start as their stores are made; stored data always holds
    // default values, so those are what a constant without any is written with.
    AnimatorController* controller = NewController();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    memory::ChainedAllocator chain;
    controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
    ASSERT_TRUE(controller->GetControllerConstant()->m_DefaultValues.IsNull());
    dynamic_array<uint8_t> bytes = WriteController(*controller);
    EXPECT_TRUE(controller->GetControllerConstant()->m_DefaultValues.IsNull());

    AnimatorController* read = NewController();
    LogCapture log;
    ReadController(*read, bytes);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    ASSERT_NE(read->GetControllerConstant(), nullptr);
    const ControllerConstant& constant = *read->GetControllerConstant();
    ASSERT_FALSE(constant.m_Values.IsNull());
    EXPECT_EQ(constant.m_Values->m_Count, 3u);
    ASSERT_FALSE(constant.m_DefaultValues.IsNull());
    const animcore::ValueArray& defaults = *constant.m_DefaultValues;
    ASSERT_EQ(defaults.m_BoolCount, 1u);
    ASSERT_EQ(defaults.m_IntCount, 1u);
    ASSERT_EQ(defaults.m_FloatCount, 1u);
    EXPECT_FALSE(defaults.m_BoolValues[0]);
    EXPECT_EQ(defaults.m_IntValues[0], 0);
    EXPECT_EQ(defaults.m_FloatValues[0], 0.0f);
    EXPECT_EQ(defaults.m_PositionCount + defaults.m_QuaternionCount + defaults.m_ScaleCount, 0u);
    // Written again, the same bytes.
    dynamic_array<uint8_t> again = WriteController(*read);
    EXPECT_TRUE(again.size() == bytes.size() && std::equal(again.begin(), again.end(), bytes.begin()));
    DestroyObjectChecked(read);
    DestroyObjectChecked(controller);
    DestroyObjectChecked(clip);
}

TEST(AnimatorControllerAsset, ClipsJoinTheDependencyListAndDamagedConstantsAreDropped)
{
    AnimatorController* controller = NewController();
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip)); // listed twice, linked twice
    memory::ChainedAllocator chain;
    ControllerConstant* constant = memory::AllocateDefault<ControllerConstant>(chain);
    controller->SetControllerConstant(*constant);
    controller->PostLoad(0);
    EXPECT_EQ(controller->GetDependencyList().GetCount(), 2);
    EXPECT_EQ(clip->GetUserList().GetCount(), 2);

    // A layer naming a state machine that does not exist.
    constant->m_LayerArray.m_Count = 1;
    OffsetPtr<LayerConstant>* layers = memory::AllocateArray<OffsetPtr<LayerConstant>>(chain, 1);
    layers[0].Set(memory::AllocateDefault<LayerConstant>(chain));
    constant->m_LayerArray.m_Data.Set(layers);
    AnimatorController* damaged = NewController();
    damaged->SetControllerConstant(*constant);
    dynamic_array<uint8_t> bytes = WriteController(*damaged);
    AnimatorController* read = NewController();
    LogCapture log;
    ReadController(*read, bytes);
    EXPECT_EQ(read->GetControllerConstant(), nullptr);
    EXPECT_EQ(log.Count("The animator controller '' holds damaged data and is dropped."), 1);

    // A state machine with more motion sets than there are layers (its memory would be sized by them).
    constant->m_StateMachineArray.m_Count = 1;
    OffsetPtr<StateMachineConstant>* machines = memory::AllocateArray<OffsetPtr<StateMachineConstant>>(chain, 1);
    machines[0].Set(memory::AllocateDefault<StateMachineConstant>(chain));
    constant->m_StateMachineArray.m_Data.Set(machines);
    for (uint32_t motionSets : {1u, 2u, 0x7fffffffu})
    {
        machines[0].Get()->m_MotionSetCount = motionSets;
        damaged->SetControllerConstant(*constant);
        bytes = WriteController(*damaged);
        AnimatorController* again = NewController();
        LogCapture machineLog;
        ReadController(*again, bytes);
        EXPECT_EQ(again->GetControllerConstant() == nullptr, motionSets > 1) << motionSets;
        DestroyObjectChecked(again);
    }
    // Numbers no evaluation can make a finite pose from.
    machines[0].Get()->m_MotionSetCount = 1;
    for (float weight : {0.5f, std::nanf(""), INFINITY, 1e9f})
    {
        layers[0].Get()->m_DefaultWeight = weight;
        damaged->SetControllerConstant(*constant);
        bytes = WriteController(*damaged);
        AnimatorController* again = NewController();
        LogCapture weightLog;
        ReadController(*again, bytes);
        EXPECT_EQ(again->GetControllerConstant() == nullptr, weight != 0.5f) << weight;
        DestroyObjectChecked(again);
    }

    DestroyObjectChecked(controller);
    EXPECT_EQ(clip->GetUserList().GetCount(), 0); // the controller's links are gone with it
    DestroyObjectChecked(read);
    DestroyObjectChecked(damaged);
    DestroyObjectChecked(clip);
}

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Support/LogCapture.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
int32_t FloatValueOf(const AnimationSetBindings& bindings, const char* attribute)
{
    for (uint32_t i = 0; i < bindings.floatBindingCount; ++i)
        if (bindings.floatBindings[i].attribute == AnimationNameHash(attribute))
            return int32_t(i);
    return -1;
}

AnimatorOverrideController* NewOverride()
{
    return static_cast<AnimatorOverrideController*>(ProduceObject(ClassID_AnimatorOverrideController, 0, kMemBaseObject, 0));
}

// A controller with an empty constant (one layer-less state machine set) playing the clips.
AnimatorController* NewControllerWithClips(std::initializer_list<AnimationClip*> clips)
{
    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    for (AnimationClip* clip : clips)
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    memory::ChainedAllocator chain;
    controller->SetControllerConstant(*memory::AllocateDefault<ControllerConstant>(chain));
    controller->PostLoad(0);
    return controller;
}
} // namespace

TEST(AnimationSetBindings, UnionOfTheClipsCurvesWithPerClipTablesAndAnimatedParameters)
{
    AnimationClip* walk = MakeFloatClip("Walk", {"Speed", "Lean"});
    AnimationClip* blink = MakeFloatClip("Blink", {"Lean", "Blink"});
    AnimationClip* clips[] = {walk, nullptr, blink};
    memory::AnimationAllocator allocator(kMemAnimation);
    ValueArrayConstant* parameters = CreateValueArrayConstant(kFloatType, 2, allocator);
    parameters->m_ValueArray[0].m_ID = AnimationNameHash("Speed");
    parameters->m_ValueArray[1].m_ID = AnimationNameHash("Unanimated");

    AnimationSetBindings* bindings = CreateAnimationSetBindings(clips, 3, 2, parameters, allocator);
    ASSERT_NE(bindings, nullptr);
    // One value per distinct curve, in binding order.
    ASSERT_EQ(bindings->floatBindingCount, 3u);
    for (uint32_t i = 0; i + 1 < bindings->floatBindingCount; ++i)
        EXPECT_TRUE(GenericBindingLess(bindings->floatBindings[i], bindings->floatBindings[i + 1]));
    const AnimationSet& set = *bindings->animationSet;
    EXPECT_EQ(set.valuesConstant->m_Count, 3u);
    EXPECT_EQ(set.clipCount, 3u);
    EXPECT_EQ(set.layerCount, 2u);

    // Each clip's table leads from the set's value to the clip's own curve; values a clip lacks are -1.
    struct Case
    {
        uint32_t clip;
        const char* attribute;
        int16_t curve;
    };
    for (const Case& c : {Case{0, "Speed", 0}, Case{0, "Lean", 1}, Case{0, "Blink", -1}, Case{2, "Lean", 0}, Case{2, "Blink", 1}, Case{2, "Speed", -1}})
    {
        const int32_t value = FloatValueOf(*bindings, c.attribute);
        ASSERT_GE(value, 0) << c.attribute;
        ASSERT_NE(set.clips[c.clip].floatIndex, nullptr);
        EXPECT_EQ(set.clips[c.clip].floatIndex[value], c.curve) << c.clip << " " << c.attribute;
    }
    EXPECT_EQ(set.clips[0].curveCount, 2u);
    EXPECT_EQ(set.clips[0].clipInstanceID, walk->GetInstanceID());
    // A missing clip takes its place in the list with nothing to sample.
    EXPECT_EQ(set.clips[1].muscleConstant, nullptr);
    EXPECT_EQ(set.clips[1].floatIndex, nullptr);
    // The parameter a curve drives points at its value; the other at none.
    ASSERT_EQ(set.additionalCount, 2u);
    EXPECT_EQ(set.additionalIndexes[0], FloatValueOf(*bindings, "Speed"));
    EXPECT_EQ(set.additionalIndexes[1], -1);

    DestroyAnimationSetBindings(bindings, allocator);
    DestroyValueArrayConstant(parameters, allocator);
    DestroyObjectChecked(walk);
    DestroyObjectChecked(blink);
}

TEST(AnimatorOverrideControllerAsset, ReplacesClipsAndForwardsTheStructure)
{
    AnimationClip* idle = MakeFloatClip("Idle", {"Speed"});
    AnimationClip* move = MakeFloatClip("Move", {"Speed"});
    AnimationClip* run = MakeFloatClip("Run", {"Speed", "Lean"});
    AnimationClip* unused = MakeFloatClip("Unused", {"Blink"});
    AnimatorController* controller = NewControllerWithClips({idle, move});
    controller->GetTOS()[7] = "Base Layer";

    AnimatorOverrideController* over = NewOverride();
    EXPECT_EQ(over->GetControllerConstant(), nullptr);
    EXPECT_EQ(over->GetAnimationClips().size(), 0u);
    EXPECT_EQ(over->StringFromID(7), "");
    over->SetController(controller);
    // Two pairs for Move: the first wins; a pair for a clip the controller does not use does nothing;
    // a replacement that does not resolve keeps the original in the effective list only.
    over->GetClips().push_back({PPtr<AnimationClip>(move), PPtr<AnimationClip>(run)});
    over->GetClips().push_back({PPtr<AnimationClip>(move), PPtr<AnimationClip>(unused)});
    over->GetClips().push_back({PPtr<AnimationClip>(unused), PPtr<AnimationClip>(idle)});
    over->GetClips().push_back({PPtr<AnimationClip>(idle), PPtr<AnimationClip>(987654)});

    EXPECT_EQ(over->GetControllerConstant(), controller->GetControllerConstant());
    EXPECT_EQ(over->StringFromID(7), "Base Layer");
    dynamic_array<PPtr<AnimationClip>>& effective = over->GetAnimationClips();
    ASSERT_EQ(effective.size(), 2u);
    EXPECT_EQ(effective[0].GetInstanceID(), idle->GetInstanceID());
    EXPECT_EQ(effective[1].GetInstanceID(), run->GetInstanceID());
    dynamic_array<PPtr<AnimationClip>> collected = over->CollectAnimationClips();
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].GetInstanceID(), 987654);
    EXPECT_EQ(collected[1].GetInstanceID(), run->GetInstanceID());

    AnimationSetBindings* bindings = over->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->floatBindingCount, 2u); // Speed and Run's Lean
    EXPECT_EQ(bindings->animationSet->clips[1].clip, run);

    // A nested override applies its replacements over the inner one's effective clips.
    AnimatorOverrideController* outer = NewOverride();
    outer->SetController(over);
    outer->GetClips().push_back({PPtr<AnimationClip>(run), PPtr<AnimationClip>(move)});
    EXPECT_EQ(outer->GetAnimationClips()[1].GetInstanceID(), move->GetInstanceID());
    EXPECT_EQ(GetUnderlyingController(outer), controller);
    EXPECT_EQ(GetUnderlyingController(controller), controller);

    // A clip change drops the bindings: the next request sees the replacement list as it is now.
    over->GetClips()[0].m_OverrideClip = PPtr<AnimationClip>(unused);
    EXPECT_EQ(over->GetAnimationSetBindings()->animationSet->clips[1].clip, run);
    run->NotifyUsers(kOnDidModifyMotion);
    EXPECT_EQ(over->GetAnimationSetBindings()->animationSet->clips[1].clip, unused);
    // So does a change of the controller's own clips, which also reach the controller's bindings.
    AnimationSetBindings* before = controller->GetAnimationSetBindings();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->animationSet->clips[0].clip, idle);
    idle->NotifyUsers(kOnDidDeleteMotion);
    controller->GetAnimationClips()[0] = PPtr<AnimationClip>(unused);
    EXPECT_EQ(controller->GetAnimationSetBindings()->animationSet->clips[0].clip, unused);

    DestroyObjectChecked(outer);
    DestroyObjectChecked(over);
    DestroyObjectChecked(controller);
    for (AnimationClip* clip : {idle, move, run, unused})
        DestroyObjectChecked(clip);
}

// Stored data read into an override in use (a copy, or a reload): the bindings it built for the
// replacements it had go, and the next request binds the ones read.
TEST(AnimatorOverrideControllerAsset, StoredDataReadIntoItRebindsTheClipsRead)
{
    AnimationClip* idle = MakeFloatClip("Idle", {"Speed"});
    AnimationClip* move = MakeFloatClip("Move", {"Speed"});
    AnimationClip* run = MakeFloatClip("Run", {"Speed", "Lean"});
    AnimatorController* controller = NewControllerWithClips({idle, move});
    AnimatorOverrideController* over = NewOverride();
    over->SetController(controller);
    ASSERT_NE(over->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(over->GetAnimationSetBindings()->animationSet->clips[1].clip, move);

    AnimatorOverrideController* stored = NewOverride();
    stored->SetController(controller);
    stored->GetClips().push_back({PPtr<AnimationClip>(move), PPtr<AnimationClip>(run)});
    for (bool postLoad : {true, false})
    {
        SCOPED_TRACE(postLoad ? "read, then PostLoad" : "read only");
        if (postLoad)
            CopySerializedObject(*stored, *over);
        else
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            stored->GetClips()[0].m_OverrideClip = PPtr<AnimationClip>(idle);
            WriteObjectToBytes(*stored, bytes, 0);
            ReadObjectFromBytes(*over, bytes, 0);
        }
        ASSERT_EQ(over->GetClips().size(), 1u);
        ASSERT_NE(over->GetAnimationSetBindings(), nullptr);
        EXPECT_EQ(over->GetAnimationSetBindings()->animationSet->clips[1].clip, postLoad ? run : idle);
    }

    DestroyObjectChecked(stored);
    DestroyObjectChecked(over);
    DestroyObjectChecked(controller);
    for (AnimationClip* clip : {idle, move, run})
        DestroyObjectChecked(clip);
}

TEST(AnimatorOverrideControllerAsset, LoopsAndMissingControllersPlayNothing)
{
    AnimatorOverrideController* a = NewOverride();
    AnimatorOverrideController* b = NewOverride();
    a->GetClips().push_back({PPtr<AnimationClip>(), PPtr<AnimationClip>()});
    // Without a controller: nothing to forward, and building the bindings empties the replacements.
    EXPECT_EQ(a->GetController(), nullptr);
    EXPECT_EQ(a->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(a->GetClips().size(), 0u);
    EXPECT_EQ(GetUnderlyingController(a), nullptr);

    LogCapture log;
    a->SetController(a);
    EXPECT_EQ(a->GetController(), nullptr);
    a->SetController(b);
    b->SetController(a);
    EXPECT_EQ(a->GetController(), nullptr);
    EXPECT_EQ(GetUnderlyingController(b), nullptr);
    EXPECT_EQ(a->GetControllerConstant(), nullptr);
    EXPECT_EQ(b->GetAnimationClips().size(), 0u);
    EXPECT_TRUE(log.ContainsSubstring("overrides itself or nests too deeply"));

    DestroyObjectChecked(a);
    DestroyObjectChecked(b);
}

TEST(AnimatorOverrideControllerAsset, StoredForm)
{
    AnimatorOverrideController* over = NewOverride();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    over->VirtualTransferTypeTree(build);
    EXPECT_STREQ(tree.Root().Type(), "AnimatorOverrideController");
    EXPECT_EQ(tree.Nodes()[0].m_Version, 1);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Controller").Type(), "PPtr<RuntimeAnimatorController>");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Clips.Array.data").Type(), "AnimationClipOverride");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Clips.Array.data.m_OverrideClip").Type(), "PPtr<AnimationClip>");
    DestroyObjectChecked(over);
}

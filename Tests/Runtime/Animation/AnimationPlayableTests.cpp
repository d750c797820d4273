#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Core/AnimationSet.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
// Two clips over three values (Walk: Speed 0..1, Lean 10..11; Blink: Lean 0..1, Blink 10..11), the
// binding set built from them, defaults of 100 and an output to evaluate into.
struct PlayableRig
{
    PlayableRig()
    {
        walk = MakeFloatClip("Walk", {"Speed", "Lean"});
        blink = MakeFloatClip("Blink", {"Lean", "Blink"});
        AnimationClip* clips[] = {walk, blink};
        bindings = CreateAnimationSetBindingsForClips(clips, 2, allocator);
        const AnimationSet& set = *bindings->animationSet;
        defaults = CreateValueArray(*set.valuesConstant, allocator);
        for (uint32_t i = 0; i < defaults->m_FloatCount; ++i)
            defaults->m_FloatValues.Get()[i] = 100;
        context.valuesConstant = set.valuesConstant;
        context.defaultValues = defaults;
        context.clips = set.clips;
        context.clipCount = set.clipCount;
        constant.valuesConstant = set.valuesConstant;
        constant.defaultValues = defaults;
        output = CreateAnimationOutputFor(context, allocator);
    }
    ~PlayableRig()
    {
        DestroyPlayableEvaluationOutput(output, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyAnimationSetBindings(bindings, allocator);
        DestroyObjectChecked(walk);
        DestroyObjectChecked(blink);
    }

    int32_t Index(const char* name) const
    {
        for (uint32_t i = 0; i < bindings->floatBindingCount; ++i)
            if (bindings->floatBindings[i].attribute == AnimationNameHash(name))
                return int32_t(i);
        return -1;
    }
    // The value after the evaluation, defaults filled in where nothing wrote.
    float Evaluate(AnimationPlayable& root, const char* name)
    {
        AnimationEvaluationInput input = EvaluateUnfinished(root);
        FinishAnimationOutput(constant, input, *output);
        return output->values->m_FloatValues.Get()[Index(name)];
    }
    // The output as the graph left it (what a layer's cached output holds).
    AnimationEvaluationInput EvaluateUnfinished(AnimationPlayable& root)
    {
        AnimationEvaluationInput input;
        input.defaultValues = defaults;
        ClearAnimationOutput(constant, *output);
        root.Evaluate(constant, input, *output);
        return input;
    }
    AnimationClipPlayable* Clip(AnimationClip* clip, float time)
    {
        AnimationClipPlayable* playable = new AnimationClipPlayable(clip);
        playable->SetTimes(time, time);
        return playable;
    }

    memory::AnimationAllocator allocator{kMemAnimation};
    AnimationClip* walk = nullptr;
    AnimationClip* blink = nullptr;
    AnimationSetBindings* bindings = nullptr;
    ValueArray* defaults = nullptr;
    AnimationBindContext context;
    AnimationEvaluationConstant constant;
    AnimationOutput* output = nullptr;
};
} // namespace

TEST(AnimationPlayables, ClipsSampleTheirCurvesIntoTheSetsValues)
{
    PlayableRig rig;
    AnimationClipPlayable* walk = rig.Clip(rig.walk, 0.25f);
    AnimationPlayable::BindTree(*walk, rig.context);
    EXPECT_NEAR(rig.Evaluate(*walk, "Speed"), 0.25f, 1e-4f);
    EXPECT_NEAR(rig.Evaluate(*walk, "Lean"), 10.25f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.Evaluate(*walk, "Blink"), 100); // not Walk's: the default
    walk->SetTimes(0.75f, 0.25f);
    EXPECT_NEAR(rig.Evaluate(*walk, "Speed"), 0.75f, 1e-4f);

    // A clip playable without a clip of the set writes nothing.
    AnimationClipPlayable* none = rig.Clip(nullptr, 0.5f);
    AnimationPlayable::BindTree(*none, rig.context);
    EXPECT_FLOAT_EQ(rig.Evaluate(*none, "Speed"), 100);
    AnimationPlayable::ReleaseTree(*walk);
    EXPECT_FALSE(walk->IsBound());
    walk->DestroyTree();
    none->DestroyTree();
}

TEST(AnimationPlayables, MixersWeighWithoutNormalisingAndPassOneFullInputThrough)
{
    PlayableRig rig;
    struct Case
    {
        float walkWeight, blinkWeight;
        float speed, lean, blink;
    } cases[] = {
        // Speed: Walk's 0.5 or the default 100; Lean: Walk's 10.5 and Blink's 0.5; Blink: Blink's 10.5.
        {0.3f, 0.3f, 0.3f * 0.5f + 0.7f * 100, 0.3f * 10.5f + 0.3f * 0.5f + 0.4f * 100, 0.3f * 10.5f + 0.7f * 100},
        {1.0f, 0.0f, 0.5f, 10.5f, 100},                                 // one input of weight 1: passed through
        {0.999f, 0.0f, 0.999f * 0.5f + 0.001f * 100, 0.999f * 10.5f + 0.001f * 100, 100}, // blended
        {0.0f, 0.0f, 100, 100, 100},                                    // nothing active
    };
    for (const Case& c : cases)
    {
        AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
        AnimationPlayable::Connect(rig.Clip(rig.walk, 0.5f), mixer, 0, -1);
        AnimationPlayable::Connect(rig.Clip(rig.blink, 0.5f), mixer, 0, -1);
        mixer->SetInputWeight(0, c.walkWeight);
        mixer->SetInputWeight(1, c.blinkWeight);
        AnimationPlayable::BindTree(*mixer, rig.context);
        EXPECT_NEAR(rig.Evaluate(*mixer, "Speed"), c.speed, 1e-3f) << c.walkWeight << " " << c.blinkWeight;
        EXPECT_NEAR(rig.Evaluate(*mixer, "Lean"), c.lean, 1e-3f) << c.walkWeight << " " << c.blinkWeight;
        EXPECT_NEAR(rig.Evaluate(*mixer, "Blink"), c.blink, 1e-3f) << c.walkWeight << " " << c.blinkWeight;
        AnimationPlayable::ReleaseTree(*mixer);
        mixer->DestroyTree();
    }
}

TEST(AnimationPlayables, LayerMixersStackLayersInOrder)
{
    PlayableRig rig;
    AnimationLayerMixerPlayable* layers = new AnimationLayerMixerPlayable();
    AnimationPlayable::Connect(rig.Clip(rig.walk, 0.5f), layers, 0, -1);
    layers->SetInputWeight(0, 0.2f);
    AnimationPlayable::BindTree(*layers, rig.context);
    // One layer: its weight is not applied.
    EXPECT_NEAR(rig.Evaluate(*layers, "Speed"), 0.5f, 1e-4f);
    ASSERT_NE(layers->GetLayerOutput(0), nullptr);

    // A second, override layer of weight 1 hides the first where it writes; half weight mixes.
    AnimationPlayable::ReleaseTree(*layers);
    AnimationPlayable::Connect(rig.Clip(rig.blink, 0.5f), layers, 0, -1);
    layers->SetInputWeight(0, 1);
    AnimationPlayable::BindTree(*layers, rig.context);
    EXPECT_NEAR(rig.Evaluate(*layers, "Lean"), 0.5f, 1e-4f);
    EXPECT_NEAR(rig.Evaluate(*layers, "Speed"), 0.5f, 1e-4f); // only the first layer writes it
    EXPECT_NEAR(rig.Evaluate(*layers, "Blink"), 10.5f, 1e-4f);
    layers->SetInputWeight(1, 0.5f);
    EXPECT_NEAR(rig.Evaluate(*layers, "Lean"), 0.5f * 10.5f + 0.5f * 0.5f, 1e-4f);
    // Additive: the second layer's values (differences already) add to the first's.
    layers->GetLayer(1).additive = true;
    layers->SetInputWeight(1, 0.5f);
    EXPECT_NEAR(rig.Evaluate(*layers, "Lean"), 10.5f + 0.5f * 0.5f, 1e-3f);
    AnimationPlayable::ReleaseTree(*layers);
    layers->DestroyTree();
}

TEST(AnimationPlayables, PosesPresentWhatTheyCapturedOnce)
{
    PlayableRig rig;
    AnimationPosePlayable* never = new AnimationPosePlayable(false);
    AnimationPlayable::BindTree(*never, rig.context);
    EXPECT_FLOAT_EQ(rig.Evaluate(*never, "Speed"), 100); // created with the defaults

    AnimationClipPlayable* walk = rig.Clip(rig.walk, 0.5f);
    AnimationPlayable::BindTree(*walk, rig.context);
    rig.EvaluateUnfinished(*walk);
    AnimationPosePlayable* pose = new AnimationPosePlayable(true);
    AnimationPlayable::BindTree(*pose, rig.context);
    pose->PrepareEvaluation(*rig.output); // takes over the walk's pose
    EXPECT_FALSE(pose->IsCapturePending());
    walk->SetTimes(0.9f, 0.5f);
    rig.EvaluateUnfinished(*walk);
    pose->PrepareEvaluation(*rig.output); // once only
    EXPECT_NEAR(rig.Evaluate(*pose, "Speed"), 0.5f, 1e-4f);
    EXPECT_NEAR(rig.Evaluate(*pose, "Lean"), 10.5f, 1e-4f);
    AnimationPlayable::ReleaseTree(*pose);
    EXPECT_EQ(pose->GetPose(), nullptr);
    for (AnimationPlayable* p : {static_cast<AnimationPlayable*>(never), static_cast<AnimationPlayable*>(walk), static_cast<AnimationPlayable*>(pose)})
        p->DestroyTree();
}

TEST(AnimationPlayables, ClipsWithEventsAreCollectedWithTheirTimes)
{
    PlayableRig rig;
    AnimationEvent start;
    start.time = 0;
    start.functionName = "OnStart";
    rig.walk->GetEvents().push_back(start);
    AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
    AnimationClipPlayable* walk = rig.Clip(rig.walk, 0);
    AnimationPlayable::Connect(walk, mixer, 0, -1);
    AnimationPlayable::Connect(rig.Clip(rig.blink, 0), mixer, 0, -1); // no events: never listed
    mixer->SetInputWeight(0, 0.5f);
    AnimationPlayable::BindTree(*mixer, rig.context);

    struct Case
    {
        int32_t eventCode;
        float inputWeight, time, previousTime;
        bool listed;
        float expectedPrevious;
    } cases[] = {
        {25, 0.5f, 0.1f, 0.0f, true, -0.000001f}, // entered at 0: the event at 0 is included
        {28, 0.5f, 0.3f, 0.1f, true, 0.1f},
        {28, 0.0f, 0.3f, 0.1f, false, 0},          // weight 0, neither entering nor leaving
        {25, 0.0f, 0.1f, 0.0f, true, -0.000001f},  // entering counts even at weight 0
    };
    for (const Case& c : cases)
    {
        walk->SetEventCode(c.eventCode);
        walk->SetTimes(c.time, c.previousTime);
        mixer->SetInputWeight(0, c.inputWeight);
        AnimationClipEventList events(kMemTempAlloc);
        mixer->CollectEvents(events, 1.0f);
        ASSERT_EQ(events.size(), c.listed ? 1u : 0u) << c.eventCode << " " << c.inputWeight;
        if (!c.listed)
            continue;
        EXPECT_EQ(events[0].clip, rig.walk);
        EXPECT_FLOAT_EQ(events[0].weight, c.inputWeight);
        EXPECT_NEAR(events[0].time, c.time, 1e-6f);
        EXPECT_FLOAT_EQ(events[0].previousTime, c.expectedPrevious);
    }
    AnimationPlayable::ReleaseTree(*mixer);
    mixer->DestroyTree();
}

#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
AnimationClip* LinearClip(const char* name, const char* path, float from, float to, float length, int wrapMode = kWrapOnce)
{
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetWrapMode(wrapMode);
    Vector3Curve position;
    position.path = path;
    KeyframeTpl<Vector3f> a(0, Vector3f(from, 0, 0)), b(length, Vector3f(to, 0, 0));
    a.outSlope = b.inSlope = a.inSlope = b.outSlope = Vector3f((to - from) / length, 0, 0);
    position.curve.AddKey(a);
    position.curve.AddKey(b);
    clip->GetPositionCurves().push_back(position);
    clip->PostLoad(0);
    return clip;
}

struct Rig
{
    Zorvo::GameObject* root;
    Transform* child;
    Animation* animation;
    std::vector<AnimationClip*> clips;

    explicit Rig(std::vector<AnimationClip*> c) : clips(std::move(c))
    {
        root = CreateGameObjectWithComponents("Rig", "Transform", "Animation", nullptr);
        Zorvo::GameObject* childObject = CreateGameObjectWithComponents("Child", "Transform", nullptr);
        child = static_cast<Transform*>(childObject->GetTransform());
        child->SetParent(static_cast<Transform*>(root->GetTransform()));
        animation = static_cast<Animation*>(root->GetComponentDerivedFrom(ClassID_Animation));
        for (AnimationClip* clip : clips)
            animation->GetClips().push_back(PPtr<AnimationClip>(clip));
    }
    ~Rig()
    {
        DestroyObjectChecked(root);
        for (AnimationClip* clip : clips)
            DestroyObjectChecked(clip);
    }
    float X() const { return child->GetLocalPosition().x; }
};
} // namespace

TEST(LegacyAnimation, PlayCrossFadeAndStop)
{
    Rig rig({LinearClip("Walk", "Child", 0, 1, 1), LinearClip("Run", "Child", 10, 10, 1)});
    Animation& a = *rig.animation;
    EXPECT_EQ(a.GetStateCount(), 2);
    a.Play("Walk", kStopSameLayer);
    EXPECT_TRUE(a.IsInUpdateList());
    AnimationTestRun(0.5);
    EXPECT_NEAR(rig.X(), 0.5f, 1e-4f);
    // Sorted by name, descending, once sampled.
    EXPECT_EQ(a.GetStateAtIndex(0)->GetName(), "Walk");

    a.CrossFade("Run", 0.5f, kStopSameLayer);
    AnimationTestRun(0.25);
    // Half way through the fade: Walk (weight 0.5, at 0.75) and Run (0.5, at 10).
    EXPECT_NEAR(rig.X(), 0.5f * 0.75f + 0.5f * 10.0f, 1e-3f);
    AnimationTestRun(0.3);
    EXPECT_NEAR(rig.X(), 10.0f, 1e-4f);
    EXPECT_FALSE(a.GetState("Walk")->GetEnabled());

    // Play with mode 0 leaves other layers alone; mode 4 stops every other state at once.
    AnimationState* walk = a.GetState("Walk");
    walk->SetLayer(1);
    walk->SetEnabled(true);
    walk->SetWeight(0.5f);
    a.Play("Run", kStopSameLayer);
    EXPECT_TRUE(walk->GetEnabled());
    a.Play("Run", kStopAll);
    EXPECT_FALSE(walk->GetEnabled());

    LogCapture log;
    a.Play("Jump", kStopSameLayer);
    EXPECT_TRUE(log.Contains("The animation state Jump could not be played because it couldn't be found!\nPlease attach an animation clip "
                             "with the name 'Jump' or call this function only for existing animations."));
    EXPECT_EQ(a.GetState("Jump"), nullptr);
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
}

TEST(LegacyAnimation, OnceStopsAtItsEndAndQueuedPlaysFollow)
{
    Rig rig({LinearClip("Open", "Child", 0, 1, 1), LinearClip("Close", "Child", 1, 0, 1)});
    Animation& a = *rig.animation;
    a.Play("Open", kStopSameLayer);
    AnimationState* clone = a.PlayQueued("Close", 0, kStopSameLayer);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Close - Queued Clone");
    EXPECT_EQ(clone->GetParentName(), "Close");
    AnimationTestRun(0.6);
    EXPECT_FALSE(clone->GetEnabled());
    // Open passes its end: it stops in that update (sampled at its end) and the queued play starts.
    AnimationTestRun(0.45);
    EXPECT_FALSE(a.GetState("Open")->GetEnabled());
    EXPECT_TRUE(clone->GetEnabled());
    AnimationTestRun(0.5);
    EXPECT_NEAR(rig.X(), 0.5f, 0.06f);
    // The clone goes away once it has stopped (a finished clone gets no final sample).
    AnimationTestRun(0.7);
    EXPECT_EQ(a.GetStateCount(), 2);
    EXPECT_NEAR(rig.X(), 0.0f, 0.051f);

    // Behind a looping state a queued play never starts.
    AnimationClip* loop = LinearClip("Spin", "Child", 0, 1, 1, kWrapLoop);
    rig.clips.push_back(loop);
    a.AddClip(loop, "Spin", INT32_MIN, INT32_MAX, false);
    a.Play("Spin", kStopSameLayer);
    AnimationState* never = a.PlayQueued("Open", 0, kStopSameLayer);
    AnimationTestRun(3);
    EXPECT_FALSE(never->GetEnabled());
    EXPECT_TRUE(a.GetState("Spin")->GetEnabled());
}

TEST(LegacyAnimation, WrapModesAndFades)
{
    AnimationClip* clip = LinearClip("W", "Child", 0, 2, 2);
    AnimationState state;
    state.Init("W", clip, kWrapLoop, false, 0);
    EXPECT_FLOAT_EQ(state.WrapTime(5.5f), 1.5f);
    state.SetWrapMode(kWrapPingPong);
    EXPECT_FLOAT_EQ(state.WrapTime(3), 1);
    EXPECT_FLOAT_EQ(state.WrapTime(5), 1);
    state.SetWrapMode(kWrapOnce);
    EXPECT_FLOAT_EQ(state.WrapTime(3), 2);
    EXPECT_FLOAT_EQ(state.WrapTime(-1), 0);

    // A fade of 0.001 or less completes within the next update; setting the weight keeps a fade running.
    state.SetWeightImmediate(false, 0);
    state.Fade(false, 1, 0.0005f);
    state.UpdateFading(0.016f);
    EXPECT_FLOAT_EQ(state.GetWeight(), 1);
    state.Fade(false, 0, 1);
    state.SetWeight(0.8f);
    EXPECT_TRUE(state.IsFading());
    state.Destroy();
    DestroyObjectChecked(clip);
}

TEST(LegacyAnimation, LayersAndAdditiveStates)
{
    Rig rig({LinearClip("Base", "Child", 1, 1, 1), LinearClip("Top", "Child", 5, 5, 1), LinearClip("Add", "Child", 0, 2, 1)});
    Animation& a = *rig.animation;
    AnimationState* base = a.GetState("Base");
    AnimationState* top = a.GetState("Top");
    top->SetLayer(1);
    base->SetEnabled(true);
    base->SetWeight(1);
    top->SetEnabled(true);
    top->SetWeight(0.3f);
    a.Sample();
    // The higher layer takes 0.3, the lower one the remaining 0.7.
    EXPECT_NEAR(rig.X(), 0.3f * 5 + 0.7f * 1, 1e-4f);
    top->SetWeight(1);
    a.Sample();
    EXPECT_NEAR(rig.X(), 5, 1e-4f);

    AnimationState* add = a.GetState("Add");
    add->SetBlendMode(kBlendModeAdditive);
    add->SetEnabled(true);
    add->SetWeight(0.5f);
    add->SetTime(0.5f);
    a.Sample();
    // Added: 0.5 x (value at 0.5 - first key) = 0.5 x 1.
    EXPECT_NEAR(rig.X(), 5.5f, 1e-4f);
}

TEST(LegacyAnimation, StatesSynchroniseBetweenPeers)
{
    Rig sender({LinearClip("A", "Child", 0, 1, 1), LinearClip("B", "Child", 0, 1, 1)});
    Rig receiver({LinearClip("A", "Child", 0, 1, 1), LinearClip("B", "Child", 0, 1, 1)});
    sender.animation->Play("B", kStopSameLayer);
    sender.animation->GetState("B")->SetTime(0.25f);
    sender.animation->GetState("A")->SetWeight(0.4f);

    // The view's packer writes the provider's states and reads them back on the other peer.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    AnimationStateNetworkValues values[2];
    IAnimationStateNetworkProvider* provider = nullptr;
    {
        // Both slots hold the component's provider.
        extern IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
        provider = GetIAnimationStateNetworkProvider();
    }
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetStateCount(*sender.animation), 2);
    provider->GetStates(*sender.animation, values, 2);
    provider->SetStates(*receiver.animation, values, 5); // counts beyond the states are cut
    AnimationState* b = receiver.animation->GetState("B");
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_FLOAT_EQ(float(b->GetTime()), 0.25f);
    EXPECT_FLOAT_EQ(receiver.animation->GetState("A")->GetWeight(), 0.4f);
}

TEST(LegacyAnimation, StoredFormAndCullingTypes)
{
    Rig rig({LinearClip("A", "Child", 0, 1, 1)});
    Animation& a = *rig.animation;
    a.SetClip(rig.clips[0]);
    a.SetCullingType(3);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    a.VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Nodes()[0].m_Version, 3);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Animation").Type(), "PPtr<AnimationClip>");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_CullingType").Type(), "int");

    dynamic_array<uint8_t> bytes = WriteObjectFields(a);
    Zorvo::GameObject* other = CreateGameObjectWithComponents("Other", "Transform", "Animation", nullptr);
    Animation* read = static_cast<Animation*>(other->GetComponentDerivedFrom(ClassID_Animation));
    MemoryCacheReader source(bytes);
    ReadTransfer reader;
    reader.GetCache().Init(&source, 0, bytes.size());
    read->VirtualTransferRead(reader);
    reader.GetCache().End();
    EXPECT_EQ(read->GetCullingType(), 1); // 2 and 3 load as 1
    EXPECT_EQ(read->GetClips().size(), 1u);
    EXPECT_EQ(read->GetClip(), rig.clips[0]);
    DestroyObjectChecked(other);
}

TEST(LegacyAnimation, BindingKeysAndMaterialProperties)
{
    CurveID a("Body/Arm", 4, "m_LocalPosition", 0, 0), b("Body/Arm", 4, "m_LocalPosition", 0, 0);
    a.ComputeHash();
    b.ComputeHash();
    CurveIDLookup table;
    EXPECT_EQ(table.InsertNew(a), 0);
    EXPECT_EQ(table.InsertNew(b), 0);
    CurveID c("Body", 23, "material._Color.r", 0, 0);
    c.ComputeHash();
    EXPECT_EQ(table.InsertNew(c), 1);
    for (int i = 0; i < 100; ++i)
    {
        CurveID k("Bone" + std::to_string(i), 4, "m_LocalRotation", 0, 0);
        k.ComputeHash();
        EXPECT_EQ(table.InsertNew(k), i + 2);
    }
    EXPECT_EQ(table.Find(c), 1);
    EXPECT_GE(CurveIDElfHash(""), 0u);

    struct Case
    {
        const char* attribute;
        bool bound;
        int kind;
        int component;
        intptr_t slot;
    };
    const Case cases[] = {
        {"_Color.r", true, kBindMaterialColor, 0, 0},  {"_Color.red", false, 0, 0, 0},
        {"_MainTex_ST.sy", true, kBindMaterialScaleOffset, 1, 0}, {"_MainTex_ST.ox", true, kBindMaterialScaleOffset, 2, 0},
        {"[2]._Glossiness", true, kBindMaterialFloat, 0, 2}, {"_Glossiness", true, kBindMaterialFloat, 0, 0},
        {"_Color.q", false, 0, 0, 0},                  {"[1]Nothing", false, 0, 0, 0},
    };
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Mat", "Transform", nullptr);
    for (const Case& test : cases)
    {
        void* address = nullptr;
        uint32_t kind = 0;
        EXPECT_EQ(BindPropertyByName(GetAnimationTypeTreeCache(), ClassID_Material, *go, test.attribute, address, kind), test.bound)
            << test.attribute;
        if (!test.bound)
            continue;
        EXPECT_EQ(int(kind & 0xF), test.kind) << test.attribute;
        EXPECT_EQ(int((kind >> 28) & 3), test.component) << test.attribute;
        EXPECT_EQ(reinterpret_cast<intptr_t>(address), test.slot) << test.attribute;
    }
    // The active flag, and a bool field found through the type tree.
    void* address = nullptr;
    uint32_t kind = 0;
    EXPECT_TRUE(BindPropertyByName(GetAnimationTypeTreeCache(), ClassID_GameObject, *go, "m_IsActive", address, kind));
    EXPECT_EQ(kind, uint32_t(kBindGameObjectActive));
    DestroyObjectChecked(go);
}

TEST(LegacyAnimation, EngineStringsHoldStateNames)
{
    EngineString empty;
    EngineStringInit(empty, nullptr, 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.c_str()[0], '\0');
    EngineString name;
    EngineStringInit(name, "Walk", 4);
    EXPECT_EQ(EngineStringConcat(name, " - Queued Clone"), "Walk - Queued Clone");
    EngineString longer;
    EngineStringInit(longer, "a name longer than the inline room", 34);
    EngineStringAppend(longer, longer.data(), 6); // overlapping sources are allowed
    EXPECT_EQ(longer, "a name longer than the inline rooma name");
    EngineStringCopyAssign(longer, longer);
    EXPECT_EQ(longer.size(), 40u);
    EXPECT_EQ(EngineString::allocator_type::label, kMemString);
    EngineStringDestroy(longer);
    EXPECT_TRUE(longer.empty());
}

TEST(LegacyAnimation, ThirtyTwoContributingStatesBlendAsAnyOtherNumber)
{
    // States S01 to S32 (S25 and up on layer 1) move Child (even) or Other (odd) from i to 2i; with
    // S00 listed last and never contributing, the 32 contributors fill the active states and S00 is
    // left unexamined, so the per-curve blend runs; without S00 the cached masks do.
    auto build = [](bool withS00) {
        std::vector<AnimationClip*> clips;
        for (int i = withS00 ? 0 : 1; i <= 32; ++i)
        {
            char name[8];
            std::snprintf(name, sizeof(name), "S%02d", i);
            clips.push_back(LinearClip(name, i % 2 == 0 ? "Child" : "Other", float(i), float(2 * i), 1));
        }
        auto* rig = new Rig(clips);
        Zorvo::GameObject* other = CreateGameObjectWithComponents("Other", "Transform", nullptr);
        static_cast<Transform*>(other->GetTransform())->SetParent(static_cast<Transform*>(rig->root->GetTransform()));
        return rig;
    };
    Rig* general = build(true);
    Rig* masked = build(false);
    auto other = [](Rig& r) { return static_cast<Transform*>(r.root->GetTransform())->GetChild(1).GetLocalPosition().x; };
    struct Step
    {
        float time;
        float weightScale;
        int disabled; // a state switched off, 0 for none
    } steps[] = {{0.25f, 1, 0}, {0.5f, 0.5f, 0}, {0.75f, 1, 7}, {1, 2, 12}};
    for (const Step& step : steps)
    {
        for (Rig* r : {general, masked})
            for (int i = 1; i <= 32; ++i)
            {
                char name[8];
                std::snprintf(name, sizeof(name), "S%02d", i);
                AnimationState* s = r->animation->GetState(name);
                ASSERT_NE(s, nullptr);
                s->SetLayer(i >= 25 ? 1 : 0);
                s->SetEnabled(i != step.disabled);
                s->SetWeight(step.weightScale * (i >= 25 ? 0.05f : 0.1f + 0.01f * float(i)));
                s->SetTime(step.time);
            }
        general->animation->Sample();
        masked->animation->Sample();
        EXPECT_NEAR(general->X(), masked->X(), 1e-4f) << step.time;
        EXPECT_NEAR(other(*general), other(*masked), 1e-4f) << step.time;
        // Between the moved ranges: a blend, not one state's value.
        EXPECT_GT(masked->X(), 2.0f);
        EXPECT_LT(masked->X(), 64.0f);
    }
    delete general;
    delete masked;
}

// A bound transform destroyed while playing: the animation hears of it and binds again at the next
// frame without it, never writing to the gone transform.
TEST(LegacyAnimation, ABoundTransformDestroyedWhilePlayingIsDroppedAtTheNextFrame)
{
    Rig rig({LinearClip("Walk", "Child", 0, 1, 1, kWrapLoop)});
    ASSERT_TRUE(rig.animation->Play("Walk", 0));
    AnimationTestRun(0.25);
    EXPECT_NEAR(rig.X(), 0.25f, 1e-3f);
    ASSERT_EQ(rig.animation->GetBoundCurves().size(), 1u);

    DestroyObjectChecked(&rig.child->GetGameObject());
    rig.child = nullptr;
    AnimationTestRun(0.25);
    for (const BoundCurve& curve : rig.animation->GetBoundCurves())
        EXPECT_EQ(curve.targetObject, nullptr);
    EXPECT_TRUE(rig.animation->GetAnimatedTransforms().empty());
}

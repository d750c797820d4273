#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

// A component with animatable fields (a float, a bool, a nested float) that counts its PostLoads.
class AnimatedFieldHolder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(AnimatedFieldHolder, Zorvo::Component, 192)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimatedFieldHolder(int memLabel) : Zorvo::Component(memLabel) {}
    void PostLoad(int mode) override
    {
        if (mode == 16)
            ++animatedPostLoads;
    }
    float m_Value = 0;
    bool m_Flag = false;
    int m_Count = 0;
    struct Nested
    {
        float m_Inner = 0;
        DECLARE_SERIALIZE(Nested)
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Inner, "m_Inner");
        }
    } m_Nested;
    int animatedPostLoads = 0;
};

IMPLEMENT_OBJECT_CLASS(AnimatedFieldHolder)

template<class TransferFunction>
void AnimatedFieldHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Nested, "m_Nested");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatedFieldHolder)

void RegisterGenericBindingTestClasses()
{
    SetClassImplementation(AnimatedFieldHolder::kClassID, &AnimatedFieldHolder::ProduceInstance, int(sizeof(AnimatedFieldHolder)));
}

namespace
{
uint32_t Crc(const char* text) { return Crc32Finish(Crc32Update(Crc32Begin(), text, std::strlen(text))); }

GenericBinding Binding(uint16_t classID, const char* attribute, uint32_t path = 1, uint8_t pptr = 0)
{
    GenericBinding b;
    b.path = path;
    b.classID = classID;
    b.attribute = Crc(attribute);
    b.isPPtrCurve = pptr;
    return b;
}

struct Holder
{
    Holder()
    {
        GenericAnimationBindingCache::Create();
        go = CreateGameObjectWithComponents("Holder", "Transform", nullptr);
        holder = static_cast<AnimatedFieldHolder*>(AddComponent(*go, AnimatedFieldHolder::kClassID));
        other = static_cast<AnimatedFieldHolder*>(AddComponent(*CreateGameObjectWithComponents("Other", "Transform", nullptr), AnimatedFieldHolder::kClassID));
    }
    ~Holder()
    {
        DestroyObjectChecked(go);
        DestroyObjectChecked(&other->GetGameObject());
    }
    Transform& TransformOf(AnimatedFieldHolder* h) { return *static_cast<Transform*>(h->GetGameObject().GetTransform()); }
    int Bind(const GenericBinding& b, BoundGenericCurve& bound, AnimatedFieldHolder* h = nullptr)
    {
        bound = BoundGenericCurve();
        return GenericAnimationBindingCache::Get()->BindGeneric(b, TransformOf(h != nullptr ? h : holder), bound);
    }
    Zorvo::GameObject* go;
    AnimatedFieldHolder* holder;
    AnimatedFieldHolder* other;
};
} // namespace

TEST(GenericBindingCache, FieldsBindThroughTheClassTable)
{
    Holder h;
    struct Case
    {
        GenericBinding binding;
        int result, kind;
    } cases[] = {
        {Binding(192, "m_Value"), kBindResultFloat, kGenericFloat},
        {Binding(192, "m_Flag"), kBindResultBool, kGenericBool},
        {Binding(192, "m_Nested.m_Inner"), kBindResultFloat, kGenericFloat},
        {Binding(192, "m_Count"), -1, kGenericUnbound},          // an integer is not animatable
        {Binding(192, "m_Value", 1, 1), -1, kGenericUnbound},    // an object-reference curve on a float
        {Binding(192, "m_Missing"), -1, kGenericUnbound},
        {Binding(ClassID_Animator, "Speed"), kBindResultFloat, kGenericUnbound}, // drives a parameter
        {Binding(ClassID_GameObject, "m_IsActive"), kBindResultBool, kGenericActive},
        {Binding(ClassID_GameObject, "m_IsActive", 0), -1, kGenericUnbound}, // the animator's own object
        {Binding(ClassID_Light, "m_Intensity"), -1, kGenericUnbound},         // no such component
    };
    for (const Case& c : cases)
    {
        BoundGenericCurve bound;
        EXPECT_EQ(h.Bind(c.binding, bound), c.result) << c.binding.attribute;
        EXPECT_EQ(bound.kind, c.kind) << c.binding.attribute;
    }
    // One table per class, built once.
    EXPECT_EQ(GenericAnimationBindingCache::Get()->GetClassTableCount(), 1u);

    BoundGenericCurve value, flag;
    h.Bind(Binding(192, "m_Value"), value);
    h.Bind(Binding(192, "m_Flag"), flag);
    EXPECT_TRUE(SetGenericCurveFloatValue(value, 2.5f));
    EXPECT_FLOAT_EQ(h.holder->m_Value, 2.5f);
    EXPECT_FALSE(SetGenericCurveFloatValue(value, 2.5f));
    EXPECT_FLOAT_EQ(GetGenericCurveFloatValue(value), 2.5f);
    // Bools: |v| above 0.001 is true; 0.0005 stores false and changes only a true flag.
    EXPECT_FALSE(SetGenericCurveFloatValue(flag, 0.0005f));
    EXPECT_TRUE(SetGenericCurveFloatValue(flag, -0.5f));
    EXPECT_TRUE(h.holder->m_Flag);
    EXPECT_TRUE(SetGenericCurveFloatValue(flag, 0.0005f));
    EXPECT_FALSE(h.holder->m_Flag);
}

TEST(GenericBindingCache, OnePostLoadPerRunOfChangedCurvesOnATarget)
{
    Holder h;
    BoundGenericCurve curves[3];
    h.Bind(Binding(192, "m_Value"), curves[0]);
    h.Bind(Binding(192, "m_Nested.m_Inner"), curves[1]);
    h.Bind(Binding(192, "m_Value"), curves[2], h.other);
    memory::ChainedAllocator allocator;
    ValueArrayConstant* layout = CreateValueArrayConstant(kFloatType, 3, allocator);
    ValueArray* values = CreateValueArray(*layout, allocator);
    struct Case
    {
        float v0, v1, v2;
        int holderPostLoads, otherPostLoads;
    } cases[] = {
        {1, 2, 3, 1, 1}, // two changes on the holder in a row: one
        {1, 2, 3, 0, 0}, // nothing changed: none
        {5, 2, 3, 1, 0},
    };
    for (const Case& c : cases)
    {
        h.holder->animatedPostLoads = h.other->animatedPostLoads = 0;
        values->m_FloatValues.Get()[0] = c.v0;
        values->m_FloatValues.Get()[1] = c.v1;
        values->m_FloatValues.Get()[2] = c.v2;
        WriteGenericFloatCurves(curves, 3, *values);
        EXPECT_EQ(h.holder->animatedPostLoads, c.holderPostLoads);
        EXPECT_EQ(h.other->animatedPostLoads, c.otherPostLoads);
    }
    EXPECT_FLOAT_EQ(h.holder->m_Nested.m_Inner, 2);
    // The same two holder curves separated by another target's change: two notifications.
    BoundGenericCurve interleaved[3] = {curves[0], curves[2], curves[1]};
    h.holder->animatedPostLoads = 0;
    values->m_FloatValues.Get()[0] = 7;
    values->m_FloatValues.Get()[1] = 8;
    values->m_FloatValues.Get()[2] = 9;
    WriteGenericFloatCurves(interleaved, 3, *values);
    EXPECT_EQ(h.holder->animatedPostLoads, 2);

    // The active flag of a child object.
    BoundGenericCurve active;
    ASSERT_EQ(h.Bind(Binding(ClassID_GameObject, "m_IsActive"), active), kBindResultBool);
    SetGenericCurveFloatValue(active, 0);
    EXPECT_FALSE(h.go->IsSelfActive());
    EXPECT_FLOAT_EQ(GetGenericCurveFloatValue(active), 0);
    SetGenericCurveFloatValue(active, 1);
    EXPECT_TRUE(h.go->IsSelfActive());
}

TEST(GenericBindingCache, AnAnimatorsFloatCurvesBindOnItsHierarchy)
{
    GenericAnimationBindingCache::Create();
    // Root / Child with the holder; the clip drives the child's m_Value and a controller parameter.
    Zorvo::GameObject* root = CreateGameObjectWithComponents("Root", "Transform", nullptr);
    Zorvo::GameObject* child = CreateGameObjectWithComponents("Child", "Transform", nullptr);
    static_cast<Transform*>(child->GetTransform())->SetParent(static_cast<Transform*>(root->GetTransform()));
    AnimatedFieldHolder* holder = static_cast<AnimatedFieldHolder*>(AddComponent(*child, AnimatedFieldHolder::kClassID));
    holder->m_Value = 4;
    AnimationData::AnimationClipRecord record;
    record.name = "Fields";
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("Child", AnimatedFieldHolder::kClassID, "m_Value", {{0, 0}, {1, 1}}));
    record.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Speed", {{0, 0}, {1, 1}}));
    AnimationClip* clip = MakeMuscleClip(record);
    memory::AnimationAllocator allocator(kMemAnimation);
    AnimationSetBindings* set = CreateAnimationSetBindingsForClips(&clip, 1, allocator);
    ASSERT_EQ(set->floatBindingCount, 2u);
    AnimatorGenericBindings* bindings = CreateAnimatorGenericBindings(*set, *static_cast<Transform*>(root->GetTransform()), nullptr, nullptr, true, allocator);
    int field = -1;
    for (uint32_t i = 0; i < bindings->floatCount; ++i)
        if (bindings->floats[i].kind == kGenericFloat)
            field = int(i);
    ASSERT_GE(field, 0);
    EXPECT_EQ(bindings->floats[field].targetObject, holder);
    EXPECT_FLOAT_EQ(bindings->defaultValues->m_FloatValues.Get()[field], 4); // the scene's value

    bindings->defaultValues->m_FloatValues.Get()[field] = 0.25f;
    WriteGenericFloatCurves(bindings->floats, bindings->floatCount, *bindings->defaultValues);
    EXPECT_FLOAT_EQ(holder->m_Value, 0.25f);
    // The holder goes: its curve is unbound and writes skip it.
    DestroyObjectChecked(holder);
    EXPECT_EQ(bindings->floats[field].kind, kGenericUnbound);
    WriteGenericFloatCurves(bindings->floats, bindings->floatCount, *bindings->defaultValues);

    DestroyAnimatorGenericBindings(bindings, allocator);
    DestroyAnimationSetBindings(set, allocator);
    DestroyObjectChecked(root);
    DestroyObjectChecked(clip);
}

// A rect transform's anchors and pivot are animated through their serialized fields, and the write
// moves it as its setters would: the pivot a quarter along a parent 100 wide puts it at -25.
TEST(GenericBindingCache, ARectTransformsPivotAndAnchorsBindAndMoveIt)
{
    GenericAnimationBindingCache::Create();
    Zorvo::GameObject* root = CreateGameObjectWithComponents("Root", "RectTransform", nullptr);
    Zorvo::GameObject* child = CreateGameObjectWithComponents("Child", "RectTransform", nullptr);
    Transform& rect = *static_cast<Transform*>(child->GetTransform());
    rect.SetParent(static_cast<Transform*>(root->GetTransform()));
    const char* attributes[] = {"m_AnchorMin.x", "m_AnchorMax.x", "m_Pivot.x", "m_Pivot.y"};
    const float written[] = {0.0f, 1.0f, 0.25f, 0.75f};
    constexpr uint32_t kCount = 4;
    BoundGenericCurve curves[kCount];
    for (uint32_t i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(GenericAnimationBindingCache::Get()->BindGeneric(Binding(ClassID_RectTransform, attributes[i]), rect, curves[i]),
                  kBindResultFloat)
            << attributes[i];
        EXPECT_EQ(curves[i].kind, kGenericFloat) << attributes[i];
    }
    memory::ChainedAllocator allocator;
    ValueArrayConstant* layout = CreateValueArrayConstant(kFloatType, kCount, allocator);
    ValueArray* values = CreateValueArray(*layout, allocator);
    for (uint32_t i = 0; i < kCount; ++i)
        values->m_FloatValues.Get()[i] = written[i];
    WriteGenericFloatCurves(curves, kCount, *values);
    for (uint32_t i = 0; i < kCount; ++i)
        EXPECT_FLOAT_EQ(GetGenericCurveFloatValue(curves[i]), written[i]) << attributes[i];
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(-25, 0, 0));
    DestroyObjectChecked(root);
    // The other tests count the class tables of a cache that has seen their classes alone.
    GenericAnimationBindingCache::Destroy();
    GenericAnimationBindingCache::Create();
}

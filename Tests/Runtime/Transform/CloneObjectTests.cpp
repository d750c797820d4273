#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/CloneObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Tests/Support/Transform/TransformTestSupport.h"

// A component with references, copied through its field list.
class CloneReferenceHolder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(CloneReferenceHolder, Zorvo::Component, 192)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CloneReferenceHolder(int memLabel) : Zorvo::Component(memLabel) {}
    PPtr<Object> m_Target;
    PPtr<Object> m_Asset;
    int m_Value = 0;
};

IMPLEMENT_OBJECT_CLASS(CloneReferenceHolder)

template<class TransferFunction>
void CloneReferenceHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Asset, "m_Asset");
    transfer.Transfer(m_Value, "m_Value");
}

IMPLEMENT_OBJECT_SERIALIZE(CloneReferenceHolder)

namespace
{
const float kCloneEpsilon = 1e-4f;

const bool gHolderImplemented = (SetClassImplementation(CloneReferenceHolder::kClassID, &CloneReferenceHolder::ProduceInstance,
                                                        int(sizeof(CloneReferenceHolder))),
                                 true);

class CloneObjectTest : public TransformRootsTest
{
protected:
    // The message list is left as the earlier tests made it.
    void SetUp() override { StartTransformTestEngine(); }
    Transform& Keep(Object* clone)
    {
        Zorvo::GameObject* go = GetGameObjectOf(clone);
        return KeepRoot(*static_cast<Transform*>(go->GetTransform()));
    }
};
}

TEST_F(CloneObjectTest, GameObjectHierarchyIsCopiedInOrder)
{
    Transform& root = Root("Tree", true);
    root.SetLocalPosition(Vector3f(1, 2, 3));
    Transform& a = MakeTransform("A", &root);
    a.SetLocalScale(Vector3f(2, 2, 2));
    a.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    MakeTransform("B", &root);
    MakeTransform("A1", &a);
    root.GetGameObject().SetHideFlags(1);

    Object* clone = CloneObject(root.GetGameObject());
    ASSERT_NE(nullptr, clone);
    Transform& copy = Keep(clone);
    EXPECT_NE(&root, &copy);
    EXPECT_STREQ("Tree(Clone)", clone->GetName());
    EXPECT_STREQ("Tree", root.GetGameObject().GetName());
    EXPECT_EQ(0, clone->GetHideFlags());
    EXPECT_EQ(0, copy.GetHideFlags());

    Zorvo::GameObject& go = copy.GetGameObject();
    ASSERT_EQ(2, go.GetComponentCount());
    EXPECT_EQ(ClassID_Transform, go.GetComponentClassIDAtIndex(0));
    EXPECT_EQ(TransformMessageRecorder::kClassID, go.GetComponentClassIDAtIndex(1));
    EXPECT_EQ(&go, &go.GetComponentAtIndex(1).GetGameObject());

    EXPECT_EQ(nullptr, copy.GetParent());
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalPosition());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), ChildNames(copy));
    Transform& copyA = copy.GetChild(0);
    EXPECT_NE(&a, &copyA);
    EXPECT_EQ(&copy, copyA.GetParent());
    EXPECT_EQ(a.GetLocalRotation(), copyA.GetLocalRotation());
    EXPECT_EQ(a.GetLocalScale(), copyA.GetLocalScale());
    EXPECT_EQ(kTransformTypeUniformScale, copyA.GetScaleType());
    EXPECT_EQ(std::vector<std::string>{"A1"}, ChildNames(copyA));
    EXPECT_TRUE(go.IsActiveInHierarchy());
    EXPECT_EQ(2, root.GetChildrenCount());
}

TEST_F(CloneObjectTest, CloningAComponentClonesItsGameObject)
{
    Transform& root = Root("Holder", true);
    MakeTransform("Child", &root);
    Zorvo::Component& recorder = root.GetGameObject().GetComponentAtIndex(1);

    Object* clone = CloneObject(recorder);
    ASSERT_NE(nullptr, clone);
    Transform& copy = Keep(clone);
    EXPECT_EQ(TransformMessageRecorder::kClassID, clone->GetClassID());
    EXPECT_NE(&recorder, clone);
    EXPECT_EQ(&copy.GetGameObject(), static_cast<Zorvo::Component*>(clone)->GetGameObjectPtr());
    EXPECT_EQ(std::vector<std::string>{"Child"}, ChildNames(copy));
    EXPECT_STREQ("Holder(Clone)", copy.GetGameObject().GetName());
    EXPECT_STREQ("Child", copy.GetChild(0).GetGameObject().GetName());
}

TEST_F(CloneObjectTest, InstantiateAtAPositionAndRotation)
{
    Transform& root = Root("Placed");
    root.SetLocalPosition(Vector3f(5, 5, 5));
    MakeTransform("Child", &root).SetLocalPosition(Vector3f(0, 1, 0));
    Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f);

    Object* clone = CloneObject(root.GetGameObject(), Vector3f(-1, 2, 0), rotation);
    ASSERT_NE(nullptr, clone);
    Transform& copy = Keep(clone);
    EXPECT_NEAR(-1.0f, copy.GetPosition().x, kCloneEpsilon);
    EXPECT_NEAR(2.0f, copy.GetPosition().y, kCloneEpsilon);
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, copy.GetRotation())), kCloneEpsilon);
    Vector3f child = copy.GetChild(0).GetPosition();
    EXPECT_NEAR(-2.0f, child.x, kCloneEpsilon);
    EXPECT_NEAR(2.0f, child.y, kCloneEpsilon);
}

TEST_F(CloneObjectTest, AnObjectOutsideAGameObjectIsCopiedAlone)
{
    Object* manager = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, manager);
    manager->ResetToDefaults();
    Object* clone = CloneObject(*manager);
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(manager, clone);
    EXPECT_EQ(ClassID_TagManager, clone->GetClassID());
    EXPECT_EQ(clone, PPtr<Object>::Deref(clone->GetInstanceID()));
    DeleteObject(clone);
    DeleteObject(manager);
}

TEST_F(CloneObjectTest, ReferencesIntoTheIslandFollowTheCopy)
{
    Object* asset = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault);
    Transform& root = Root("Owner");
    Transform& child = MakeTransform("Target", &root);
    CloneReferenceHolder* holder = static_cast<CloneReferenceHolder*>(AddComponent(root.GetGameObject(), CloneReferenceHolder::kClassID));
    ASSERT_NE(nullptr, holder);
    holder->m_Target = PPtr<Object>(&child);
    holder->m_Asset = PPtr<Object>(asset);
    holder->m_Value = 42;

    Object* clone = CloneObject(*holder);
    ASSERT_NE(nullptr, clone);
    Transform& copy = Keep(clone);
    CloneReferenceHolder* copied = static_cast<CloneReferenceHolder*>(clone);
    EXPECT_EQ(42, copied->m_Value);
    EXPECT_EQ(copy.GetChild(0).GetInstanceID(), copied->m_Target.GetInstanceID());
    EXPECT_EQ(asset->GetInstanceID(), copied->m_Asset.GetInstanceID());
    DeleteObject(asset);
}

TEST(CloneRemap, TableLookupsAndTheBlockWriter)
{
    TempRemapTable table(kMemTempAlloc);
    table.push_back(CloneRemapPair{-20, -40});
    table.push_back(CloneRemapPair{10002, -42});
    table.push_back(CloneRemapPair{-12, -44});
    std::sort(table.begin(), table.end(), [](const CloneRemapPair& a, const CloneRemapPair& b) { return a.source < b.source; });
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(-40, functor.GenerateInstanceID(-20, 0));
    EXPECT_EQ(-42, functor.GenerateInstanceID(10002, 0));
    EXPECT_EQ(-44, functor.GenerateInstanceID(-12, 0));
    EXPECT_EQ(-14, functor.GenerateInstanceID(-14, 0));
    EXPECT_EQ(0, functor.GenerateInstanceID(0, 0));

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockBlock(3, begin, end);
    EXPECT_EQ(4u, writer.GetBlockCount());
    EXPECT_EQ(256, end - begin);
    EXPECT_EQ(1, writer.GetLockCount());
    writer.UnlockBlock(3);
    EXPECT_TRUE(writer.FinishWriting(300));
    EXPECT_EQ(2u, writer.GetBlockCount());
    EXPECT_EQ(300u, writer.GetLength());
    EXPECT_EQ("MemoryStream", writer.GetPath());
}

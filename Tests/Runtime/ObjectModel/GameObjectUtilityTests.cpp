#include <gtest/gtest.h>
#include <map>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"
#include "Tests/Support/LogCapture.h"

using Zorvo::Component;
using Zorvo::GameObject;

namespace
{
std::vector<int> ClassIDs(GameObject* g)
{
    std::vector<int> ids;
    for (int i = 0; i < g->GetComponentCount(); ++i)
        ids.push_back(g->GetComponentClassIDAtIndex(i));
    return ids;
}

// ---- Adding ---------------------------------------------------------------------------------------------

TEST(AddComponentTest, RuleTableIsInheritedAndSorted)
{
    EXPECT_EQ(GetRequiredComponentClasses(ClassID_HingeJoint2D), (std::vector<int>{4, 50}));
    EXPECT_EQ(GetRequiredComponentClasses(ClassID_TextMesh), (std::vector<int>{4, 23}));
    EXPECT_EQ(GetRequiredComponentClasses(ClassID_Transform), (std::vector<int>{}));
    EXPECT_EQ(GetConflictingComponentClasses(ClassID_BoxCollider), (std::vector<int>{50, 53, 230}));
    EXPECT_EQ(GetConflictingComponentClasses(ClassID_AreaEffector2D), (std::vector<int>{54, 56, 248}));
    EXPECT_EQ(GetConflictingComponentClasses(ClassID_ConstantForce2D), (std::vector<int>{54, 56, 57}));
    EXPECT_TRUE(AllowsMultipleComponents(ClassID_MeshCollider));
    EXPECT_FALSE(AllowsMultipleComponents(ClassID_Collider));
}

TEST(AddComponentTest, SeveralTimesOnlyForClassesThatAllowIt)
{
    GameObject* g = NewGameObject("Physics");
    std::string error;
    EXPECT_NE(AddComponent(*g, ClassID_MeshCollider, nullptr, &error), nullptr);
    EXPECT_NE(AddComponent(*g, ClassID_MeshCollider, nullptr, &error), nullptr);
    EXPECT_NE(AddComponent(*g, ClassID_Rigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(AddComponent(*g, ClassID_Rigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Physics because such a component is already added to the game object!");
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{4, 64, 64, 54}));
    // Without an error text the refusal is silent.
    LogCapture capture;
    EXPECT_EQ(AddComponent(*g, ClassID_Rigidbody), nullptr);
    EXPECT_EQ(capture.Size(), 0u);
    DestroyObjectChecked(g);
}

TEST(AddComponentTest, RequiredComponentsAreCreatedFirst)
{
    GameObject* g = NewGameObject("Joint");
    Component* joint = AddComponent(*g, ClassID_HingeJoint2D);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetClassID(), ClassID_HingeJoint2D);
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{4, 50, 233}));

    GameObject* text = NewGameObject("Text");
    ASSERT_NE(AddComponent(*text, ClassID_TextMesh), nullptr);
    EXPECT_EQ(ClassIDs(text), (std::vector<int>{4, 23, 102}));
    DestroyObjectChecked(g);
    DestroyObjectChecked(text);
}

TEST(AddComponentTest, RefusalsNameTheirReason)
{
    GameObject* g = NewGameObject("Box");
    ASSERT_NE(AddComponent(*g, ClassID_BoxCollider), nullptr);
    ASSERT_NE(AddComponent(*g, ClassID_MeshFilter), nullptr);
    struct Case
    {
        int classID;
        const char* message;
    };
    const Case cases[] = {
        {ClassID_Rigidbody2D, "Can't add component 'Rigidbody2D' to Box because it conflicts with the existing 'BoxCollider' derived component!"},
        {ClassID_TextMesh, "Can't add component 'TextMesh' to Box because it conflicts with the existing 'MeshFilter' derived component!"},
        {ClassID_AudioLowPassFilter, "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Box' first."},
        {ClassID_Behaviour, "Cannot add component of type 'Behaviour' because it is abstract. Add component of type that is derived from 'Behaviour' instead."},
        {ClassID_Mesh, "Can't add component because 'Mesh' is not derived from Component."},
        {ClassID_Light, "Can't add component because the component 'Light' can't be produced."},
    };
    for (const Case& c : cases)
    {
        std::string error;
        size_t before = size_t(g->GetComponentCount());
        Component* added = AddComponent(*g, c.classID, nullptr, &error);
        if (c.classID == ClassID_Light)
            continue; // Light is built by this test program; checked below with a class that is not
        EXPECT_EQ(added, nullptr) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(size_t(g->GetComponentCount()), before);
    }
    std::string error;
    EXPECT_EQ(AddComponent(*g, ClassID_Projector, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'Projector' can't be produced.");
    DestroyObjectChecked(g);
}

TEST(AddComponentTest, PlannedRequestsConflictToo)
{
    // A Joint2D requires a Rigidbody2D; a HingeJoint2D planned alongside a 3D joint conflicts.
    GameObject* g = NewGameObject("Mixed");
    std::vector<ComponentRequest> creation;
    std::vector<ComponentRequest> planned = {{ClassID_Rigidbody, nullptr}};
    std::string error;
    EXPECT_FALSE(AddComponentWithDependencies(*g, ClassID_HingeJoint2D, nullptr, creation, planned, &error));
    EXPECT_EQ(error, "Can't add component 'HingeJoint2D' to Mixed because it conflicts with the 'Rigidbody' derived component!");

    g->WillDestroyGameObject();
    EXPECT_EQ(AddComponent(*g, ClassID_MeshFilter, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
    DestroyGameObjectHierarchy(*g);
}

TEST(AddComponentTest, CanvasReplacesThePlainTransformWithARectTransform)
{
    GameObject* g = NewGameObject("Canvas");
    GameObject* child = NewGameObject("Child", g);
    TransformOf(g)->localPosition = 2.0f;
    std::string error;
    ASSERT_NE(AddComponent(*g, ClassID_Canvas, nullptr, &error), nullptr) << error;
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{224, 223}));
    FakeTransform* rect = TransformOf(g);
    EXPECT_EQ(rect->localPosition, 2.0f);
    ASSERT_EQ(rect->children.size(), 1u);
    EXPECT_EQ(rect->children[0]->GetGameObjectPtr(), child);

    EXPECT_EQ(AddComponent(*g, ClassID_Transform, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Transform' to Canvas because such a component is already added to the game object!");
    EXPECT_EQ(AddComponentUnchecked(*child, ClassID_Transform, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    DestroyObjectChecked(g);
}

TEST(AddComponentTest, ByName)
{
    GameObject* g = NewGameObject("Named");
    std::string error;
    Component* light = AddComponentByName(*g, "ZorvoEngine.Light", &error);
    ASSERT_NE(light, nullptr) << error;
    EXPECT_EQ(light->GetClassID(), ClassID_Light);
    EXPECT_EQ(AddComponentByName(*g, "Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    EXPECT_EQ(AddComponentByName(*g, "Nothing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nothing' doesn't exist!");

    LogCapture capture;
    AddComponentsByNames(*g, "MeshFilter", "Nothing", nullptr);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Can't add component because class 'Nothing' doesn't exist!"}));
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    DestroyObjectChecked(g);
}

TEST(CreateGameObjectTest, WithComponentsAndHideFlags)
{
    GameObject* g = CreateGameObjectWithComponents("Helper", "Transform", "MeshFilter", nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetName(), "Helper");
    EXPECT_TRUE(g->IsActiveInHierarchy());
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{4, 33}));

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 13, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActiveInHierarchy());
    EXPECT_EQ(hidden->GetHideFlags(), 13);
    EXPECT_EQ(hidden->GetComponentAtIndex(0).GetHideFlags(), 13);

    GameObject* scripted = Zorvo::CreateGameObjectForScripting(nullptr);
    EXPECT_STREQ(scripted->GetName(), "New Game Object");
    EXPECT_EQ(ClassIDs(scripted), (std::vector<int>{4}));
    DestroyObjectChecked(g);
    DestroyObjectChecked(hidden);
    DestroyObjectChecked(scripted);
}

// ---- Destroying -----------------------------------------------------------------------------------------

TEST(DestroyTest, TransformsAndRequiredComponentsStay)
{
    GameObject* g = NewGameObject("Hinge");
    Component* body = AddComponent(*g, ClassID_Rigidbody);
    ASSERT_NE(AddComponent(*g, ClassID_HingeJoint), nullptr);
    LogCapture capture;
    DestroyObjectChecked(g->GetTransform());
    DestroyObjectChecked(body);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Can't destroy Transform component of 'Hinge'. If you want to destroy the game object, please call "
                  "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                  "Can't remove Rigidbody because HingeJoint depends on it"}));
    EXPECT_EQ(capture.Entries()[1].instanceID, body->GetInstanceID());
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{4, 54, 59}));

    int bodyID = body->GetInstanceID();
    DestroyObjectChecked(body, true);
    EXPECT_EQ(FindObjectInRegistry(bodyID), nullptr);
    EXPECT_EQ(ClassIDs(g), (std::vector<int>{4, 59}));
    DestroyObjectChecked(g);
}

TEST(DestroyTest, RefusedAtUnsafeMoments)
{
    GameObject* g = NewGameObject("Guarded");
    Component* filter = AddComponent(*g, ClassID_MeshFilter);
    LogCapture capture;
    SetDisallowImmediateDestroy(true);
    DestroyObjectChecked(filter);
    DestroyObjectChecked(g);
    SetDisallowImmediateDestroy(false);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Destroying components immediately is not permitted during physics trigger/contact, animation event "
                  "callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                  "callbacks or OnValidate. You must use Destroy instead."}));
    EXPECT_EQ(g->GetComponentCount(), 2);

    capture.Clear();
    Object* bundle = ProduceObject(ClassID_AssetBundle, 0, kMemBaseObject, 0);
    DestroyObjectChecked(bundle);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Destroying AssetBundle directly is not permitted.\nUse "
                                                            "AssetBundle.UnloadBundle to destroy an AssetBundle."}));
    DeleteObject(bundle);

    capture.Clear();
    g->WillDestroyGameObject();
    DestroyObjectChecked(filter);
    DestroyObjectChecked(g);
    EXPECT_EQ(capture.Count("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                            "OnDisable or OnDestroy."),
              2);
    EXPECT_EQ(capture.Entries()[0].instanceID, 0);
    DestroyGameObjectHierarchy(*g);
}

TEST(DestroyTest, ComponentIsDeactivatedToldAndRemoved)
{
    GameObject* g = NewGameObject("Single");
    Component* filter = AddComponent(*g, ClassID_MeshFilter);
    int id = filter->GetInstanceID();
    ClearCalls();
    DestroyObjectChecked(filter);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].what, "Deactivate");
    EXPECT_EQ(Calls()[0].value, 1);
    EXPECT_EQ(Calls()[1].what, "WillDestroy");
    EXPECT_EQ(FindObjectInRegistry(id), nullptr);
    EXPECT_EQ(g->GetComponentCount(), 1);

    // A detached component is just deleted.
    Component* loose = static_cast<Component*>(ProduceObject(ClassID_MeshFilter, 0, kMemBaseObject, 0));
    int looseID = loose->GetInstanceID();
    DestroyObjectChecked(loose);
    EXPECT_EQ(FindObjectInRegistry(looseID), nullptr);
    DestroyObjectChecked(g);
}

void RecordDeletion(void* userData, Object* object, int kind)
{
    static_cast<std::vector<int>*>(userData)->push_back(object->GetInstanceID());
}

TEST(DestroyTest, HierarchyIsDeletedChildrenFirstInBatches)
{
    // 300 game objects with a transform and one more component each: 900 objects.
    GameObject* root = NewGameObject("Root");
    std::vector<GameObject*> all = {root};
    for (int i = 1; i < 300; ++i)
        all.push_back(NewGameObject("Node", all[size_t((i - 1) / 3)]));
    std::vector<int> deleted;
    std::map<int, int> parentOf;
    for (GameObject* g : all)
    {
        AddComponent(*g, ClassID_MeshFilter);
        for (int i = 0; i < g->GetComponentCount(); ++i)
        {
            g->GetComponentAtIndex(i).AddEvent(&RecordDeletion, &deleted);
            parentOf[g->GetComponentAtIndex(i).GetInstanceID()] = g->GetInstanceID();
        }
        g->AddEvent(&RecordDeletion, &deleted);
        if (FakeTransform* parent = TransformOf(g)->parent)
            parentOf[g->GetInstanceID()] = parent->GetGameObjectPtr()->GetInstanceID();
    }
    size_t before = GetRegisteredObjectCount();
    DestroyObjectChecked(root);
    ASSERT_EQ(deleted.size(), 900u);
    EXPECT_EQ(GetRegisteredObjectCount(), before - 900);
    // Everything is deleted before what it belongs to.
    std::map<int, size_t> position;
    for (size_t i = 0; i < deleted.size(); ++i)
        position[deleted[i]] = i;
    for (const auto& link : parentOf)
        EXPECT_LT(position[link.first], position[link.second]);
}

void CountSurvivors(void* userData, Object* object, int kind)
{
    GameObject* owner = static_cast<Component*>(object)->GetGameObjectPtr();
    *static_cast<int*>(userData) = owner->GetComponentCount();
    owner->SendMessage(kOnLayersChanged, MessageData::None()); // must not reach freed components
}

TEST(DestroyTest, ComponentsDeletedInABatchLeaveTheirGameObjectsList)
{
    GameObject* g = NewGameObject("Batch");
    AddComponent(*g, ClassID_MeshFilter);
    Component* last = AddComponent(*g, ClassID_MeshRenderer);
    int survivors = -1;
    last->AddEvent(&CountSurvivors, &survivors);
    ClearCalls();
    DestroyObjectChecked(g);
    // The transform and the mesh filter went before it, and it left the list itself.
    EXPECT_EQ(survivors, 0);
    for (const CallRecord& call : Calls())
        EXPECT_NE(call.what, "OnLayersChanged");
}

// ---- Queries ----------------------------------------------------------------------------------------------

TEST(QueryTest, SendMessageToAllActiveGameObjectsSkipsInactiveHierarchies)
{
    GameObject* parent = NewGameObject("Off", nullptr, false);
    GameObject* child = NewGameObject("On", parent);
    GameObject* active = NewGameObject("Active");
    AddComponent(*child, ClassID_MeshFilter);
    Component* reached = AddComponent(*active, ClassID_MeshFilter);
    ClearCalls();
    SendMessageToAllActiveGameObjects(kOnLayersChanged, MessageData::None());
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].instanceID, reached->GetInstanceID());
    DestroyObjectChecked(parent);
    DestroyObjectChecked(active);
}

TEST(QueryTest, FindMainCameraTakesTheFirstEnabledTaggedCamera)
{
    GameObject* first = NewGameObject("First");
    first->SetTag(5);
    Component* firstCamera = AddComponent(*first, ClassID_Camera);
    GameObject* second = NewGameObject("Second");
    second->SetTag(5);
    Component* secondCamera = AddComponent(*second, ClassID_Camera);
    EXPECT_EQ(FindMainCamera(), secondCamera); // the more recently activated one comes first
    static_cast<Behaviour*>(secondCamera)->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), firstCamera);
    EXPECT_EQ(GetObjectDescription(firstCamera), "First (ZorvoEngine.Camera)");
    EXPECT_EQ(GetObjectDescription(nullptr), "null");
    DestroyObjectChecked(first);
    DestroyObjectChecked(second);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST(QueryTest, ComponentsUpAndDownTheHierarchy)
{
    GameObject* root = NewGameObject("Root");
    GameObject* arm = NewGameObject("Arm", root, false);
    GameObject* hand = NewGameObject("Hand", arm);
    Component* renderer = AddComponent(*root, ClassID_MeshRenderer);
    Component* armFilter = AddComponent(*arm, ClassID_MeshFilter);
    Component* handFilter = AddComponent(*hand, ClassID_MeshFilter);

    EXPECT_EQ(GetComponentInParents(*hand, ClassID_MeshRenderer), renderer);
    EXPECT_EQ(GetComponentInParents(*hand, ClassID_Renderer), nullptr); // exact class only
    EXPECT_EQ(GetComponentInParents(*hand, ClassID_MeshFilter), handFilter);

    std::vector<Component*> found;
    GetComponentsInChildren(*arm, false, ClassID_MeshFilter, found);
    EXPECT_TRUE(found.empty());
    GetComponentsInChildren(*arm, true, ClassID_MeshFilter, found);
    EXPECT_EQ(found, (std::vector<Component*>{armFilter, handFilter}));
    found.clear();
    GetComponentsInChildrenAll(*root, ClassID_Component, found);
    EXPECT_EQ(found.size(), 6u);

    EXPECT_EQ(GetHierarchyPath(handFilter), "Root/Arm/Hand");
    EXPECT_EQ(GetHierarchyPath(root), "Root");
    EXPECT_EQ(FormatHierarchyPathForMessage(renderer), "Scene hierarchy path \"Root\"");
    Object* plain = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, 0);
    EXPECT_EQ(GetHierarchyPath(plain), "");
    EXPECT_EQ(FormatHierarchyPathForMessage(plain), "");
    EXPECT_EQ(AsMonoBehaviour(plain), nullptr);
    EXPECT_EQ(GetComponentByClassOrScript(*root, ClassID_Renderer, nullptr), renderer);
    EXPECT_EQ(GetComponentByClassOrScript(*root, ClassID_MonoBehaviour, nullptr), nullptr);
    DeleteObject(plain);
    DestroyObjectChecked(root);
}
} // namespace

namespace
{
// A batch may hold a game object before its own components: the owner must not be touched after it
// was freed (the components leave its list before anything is deleted).
TEST(DeleteBatchTest, AnOwnerBeforeItsComponentsInTheBatch)
{
    GameObject* g = NewGameObject("Batch");
    Component* collider = AddComponent(*g, ClassID_MeshCollider);
    ASSERT_NE(collider, nullptr);
    ASSERT_EQ(g->GetComponentCount(), 2);
    Component* transform = g->GetComponentPtrAtIndex(0);
    const int ids[] = {g->GetInstanceID(), transform->GetInstanceID(), collider->GetInstanceID()};
    DeleteBatch batch;
    CreateDeleteBatch(batch, 3);
    AddToDeleteBatch(batch, g);
    AddToDeleteBatch(batch, transform);
    AddToDeleteBatch(batch, collider);
    CommitDeleteBatch(batch);
    for (int id : ids)
        EXPECT_EQ(FindObjectInRegistry(id), nullptr) << id;
    EXPECT_TRUE(batch.objects.empty());
}
} // namespace

// Destroying components and game objects, and the scene-wide queries over game objects.

#include "Runtime/ObjectModel/GameObjectUtility.h"

#include <algorithm>

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/Utilities/Log.h"

using Zorvo::Component;
using Zorvo::GameObject;

namespace
{
const char kDestroyMultipleTimes[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kCannotDestroyActivatingGameObject[] = "Cannot destroy GameObject while it is being activated or deactivated.";

void LogError(const std::string& message, int context) { LogMessage(message.c_str(), 0, "", 0, kModeError, context); }

bool IsScriptComponent(Component& component) { return component.IsDerivedFrom(ClassID_MonoBehaviour); }

ScriptingClassPtr ScriptClassOf(Component& component)
{
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    return scripts != nullptr ? scripts->GetScriptClass(component) : nullptr;
}

void RemoveTransformFromParent(GameObject& gameObject)
{
    TransformHierarchyAccess* access = GetTransformHierarchyAccess();
    Component* transform = gameObject.GetTransform();
    if (access != nullptr && transform != nullptr)
        access->RemoveFromParent(*transform);
}

std::vector<GameObject*> ChildGameObjects(GameObject& gameObject)
{
    std::vector<GameObject*> children;
    Component* transform = gameObject.GetTransform();
    int count = GetTransformChildCount(transform);
    children.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        Component* child = GetTransformChild(transform, i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            children.push_back(child->GetGameObjectPtr());
    }
    return children;
}

GameObject* ParentGameObject(GameObject& gameObject)
{
    Component* parent = GetTransformParent(gameObject.GetTransform());
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

void PrepareHierarchy(GameObject& h, int& count)
{
    if (h.IsActivating())
    {
        LogError(kCannotDestroyActivatingGameObject, h.GetInstanceID());
        return;
    }
    h.WillDestroyGameObject();
    count += h.GetComponentCount() + 1;
    for (GameObject* child : ChildGameObjects(h))
        PrepareHierarchy(*child, count);
}

void AddDestroyed(DeleteBatch& batch, Object* object)
{
    if (object->IsPersistent())
    {
        if (PersistentObjectSource* source = GetPersistentObjectSource())
            source->MakeObjectUnpersistent(object->GetInstanceID(), kMakeUnpersistentDestroyFromFile);
    }
    AddToDeleteBatch(batch, object);
}

void CollectHierarchy(GameObject& h, DeleteBatch& batch)
{
    // The child list is taken before the walk: committing a full batch deletes transforms that may
    // take themselves out of their parent's list.
    for (GameObject* child : ChildGameObjects(h))
        CollectHierarchy(*child, batch);
    if (h.IsActivating())
    {
        RemoveTransformFromParent(h);
        LogError(kCannotDestroyActivatingGameObject, h.GetInstanceID());
        return;
    }
    // Taken first as well: a batch committed on the way takes its components out of the list.
    std::vector<Zorvo::ComponentPair> components = h.GetComponentContainer();
    for (const Zorvo::ComponentPair& pair : components)
        if (pair.component != nullptr)
            AddDestroyed(batch, pair.component);
    AddDestroyed(batch, &h);
}

void DestroyComponentChecked(Component& o, bool forced)
{
    GameObject* g = o.GetGameObjectPtr();
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    if (IsScriptComponent(o) && scripts != nullptr && scripts->IsDestructionBegun(o))
    {
        LogError(kDestroyMultipleTimes, 0);
        return;
    }
    if (g == nullptr)
    {
        o.WillDestroy();
        DeleteObject(&o);
        return;
    }
    if (IsImmediateDestroyDisallowed())
    {
        LogError("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                 "callbacks or OnValidate. You must use Destroy instead.",
                 o.GetInstanceID());
        return;
    }
    if (g->IsDestroying())
    {
        LogError(kDestroyMultipleTimes, 0);
        return;
    }
    if (g->IsActivating())
    {
        LogError("Cannot destroy Component while GameObject is being activated or deactivated.", g->GetInstanceID());
        return;
    }
    std::string error;
    if (!forced && !CanRemoveComponent(o, &error))
    {
        LogError(error, o.GetInstanceID());
        return;
    }
    if (o.GetClassID() == ClassID_RectTransform)
    {
        LogError(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please "
                        "call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.",
                        g->GetName()),
                 o.GetInstanceID());
        return;
    }

    int instanceID = o.GetInstanceID();
    if (g->IsActiveInHierarchy())
    {
        o.Deactivate(1);
        if (FindObjectInRegistry(instanceID) != &o)
            return;
    }
    o.WillDestroy();
    if (FindObjectInRegistry(instanceID) != &o)
        return;
    // The game object may have changed while the component was told.
    g = o.GetGameObjectPtr();
    int index = g != nullptr ? g->GetComponentIndex(&o) : -1;
    if (index < 0)
        LogError("Component Removing internal failure", 0);
    else
        g->RemoveComponentAtIndex(index);
    if (FindObjectInRegistry(instanceID) == &o)
        DeleteObject(&o);
}
} // namespace

// ---- Delete batches ---------------------------------------------------------------------------------------

void CreateDeleteBatch(DeleteBatch& batch, int count)
{
    batch.capacity = std::max(1, std::min(count, int(DeleteBatch::kMaxBatchSize)));
    batch.objects.clear();
    batch.objects.reserve(size_t(batch.capacity));
}

void AddToDeleteBatch(DeleteBatch& batch, Object* object)
{
    if (batch.capacity == 0)
        CreateDeleteBatch(batch, DeleteBatch::kMaxBatchSize);
    batch.objects.push_back(object);
    if (int(batch.objects.size()) >= DeleteBatch::kMaxBatchSize)
    {
        CommitDeleteBatch(batch);
        CreateDeleteBatch(batch, DeleteBatch::kMaxBatchSize);
    }
}

void CommitDeleteBatch(DeleteBatch& batch)
{
    // Components leave their game objects' lists first, while every owner is still alive (an owner
    // may come before its components in the batch), so that whatever runs while the batch is
    // deleted never meets a freed component there.
    for (Object* object : batch.objects)
    {
        if (!object->IsDerivedFrom(ClassID_Component))
            continue;
        Component* component = static_cast<Component*>(object);
        if (GameObject* owner = component->GetGameObjectPtr())
        {
            int index = owner->GetComponentIndex(component);
            if (index >= 0)
                owner->GetComponentContainerInternal().erase(owner->GetComponentContainerInternal().begin() + index);
        }
    }
    {
        ObjectRegistryLock lock;
        for (Object* object : batch.objects)
            UnregisterObject(object);
    }
    // Destructors run outside the registry lock: one that reaches the persistent manager takes its
    // lock, which a loading thread holds while it waits for the registry.
    for (Object* object : batch.objects)
        DeleteObjectMemory(object);
    batch.objects.clear();
    batch.capacity = 0;
}

// ---- Destroying -------------------------------------------------------------------------------------------

void DestroyObjectChecked(Object* object, bool forced)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(ClassID_Component))
    {
        DestroyComponentChecked(*static_cast<Component*>(object), forced);
        return;
    }
    if (!object->IsDerivedFrom(ClassID_GameObject))
    {
        if (object->IsDerivedFrom(ClassID_AssetBundle))
        {
            LogError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                     "AssetBundle.",
                     object->GetInstanceID());
            return;
        }
        DeleteObject(object);
        return;
    }

    GameObject& g = *static_cast<GameObject*>(object);
    if (IsImmediateDestroyDisallowed())
    {
        LogError("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                 "callbacks or OnValidate. You must use Destroy instead.",
                 g.GetInstanceID());
        return;
    }
    if (g.IsDestroying())
    {
        LogError(kDestroyMultipleTimes, 0);
        return;
    }
    GameObject* parent = ParentGameObject(g);
    if (g.IsActivating() || (parent != nullptr && parent->IsActivating()))
    {
        LogError(kCannotDestroyActivatingGameObject, g.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(g);
}

bool CanRemoveComponent(Component& o, std::string* error)
{
    GameObject* g = o.GetGameObjectPtr();
    if (g == nullptr || g->GetComponentIndex(&o) < 0)
        return false;
    if (o.GetClassID() == ClassID_Transform)
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                            "call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                            g->GetName());
        return false;
    }

    int classID = o.GetClassID();
    bool isScript = IsScriptComponent(o);
    ScriptingClassPtr scriptClass = isScript ? ScriptClassOf(o) : nullptr;
    std::string dependents;
    int sameCount = 0;
    for (int i = 0; i < g->GetComponentCount(); ++i)
    {
        Component* b = g->GetComponentPtrAtIndex(i);
        if (b == nullptr)
            continue;
        const std::vector<int>& required = GetRequiredComponentClasses(b->GetClassID());
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += b->GetClassName();
        }
        if (isScript)
        {
            if (b == &o || (scriptClass != nullptr && IsScriptComponent(*b) && ScriptClassOf(*b) == scriptClass))
                ++sameCount;
        }
        else if (b->GetClassID() == classID)
        {
            ++sameCount;
        }
    }
    if (sameCount < 2 && !dependents.empty())
    {
        if (error != nullptr)
        {
            std::string name;
            ScriptComponentBridge* scripts = GetScriptComponentBridge();
            if (isScript && scriptClass != nullptr && scripts != nullptr)
                name = scripts->GetClassName(scriptClass) + " (Script)";
            else
                name = o.GetClassName();
            *error = Format("Can't remove %s because %s depends on it", name.c_str(), dependents.c_str());
        }
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void DestroyGameObjectHierarchy(GameObject& g)
{
    g.Deactivate(2);
    int count = 0;
    PrepareHierarchy(g, count);
    RemoveTransformFromParent(g);
    if (count == 0)
        return;
    DeleteBatch batch;
    CreateDeleteBatch(batch, count);
    CollectHierarchy(g, batch);
    CommitDeleteBatch(batch);
}

// ---- Queries and scene-wide helpers --------------------------------------------------------------------

void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, const MessageData& data)
{
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_GameObject, ids, false);
    for (int id : ids)
    {
        GameObject* g = dynamic_object_cast<GameObject>(FindObjectInRegistry(id));
        if (g != nullptr && g->IsActiveInHierarchy())
            g->SendMessage(message, data);
    }
}

Component* FindMainCamera()
{
    Zorvo::GameObjectListNode* head = Zorvo::GetActiveTaggedGameObjects();
    if (head == nullptr)
        return nullptr;
    for (Zorvo::GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        GameObject* g = node->owner;
        if (g->GetTag() != 5)
            continue;
        Component* camera = g->GetComponentExactClassID(ClassID_Camera);
        if (camera != nullptr && static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* GetComponentInParents(GameObject& gameObject, int classID)
{
    for (Component* transform = gameObject.GetTransform(); transform != nullptr; transform = GetTransformParent(transform))
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Component* found = owner->GetComponentExactClassID(classID))
            return found;
    }
    return nullptr;
}

namespace
{
void CollectInChildren(GameObject& g, bool testActivity, bool includeInactive, int classID,
                       std::vector<Component*>& result)
{
    if (!testActivity || includeInactive || g.IsActiveInHierarchy())
    {
        for (int i = 0; i < g.GetComponentCount(); ++i)
            if (IsDerivedFromClassID(g.GetComponentClassIDAtIndex(i), classID))
                result.push_back(g.GetComponentPtrAtIndex(i));
    }
    for (GameObject* child : ChildGameObjects(g))
        CollectInChildren(*child, testActivity, includeInactive, classID, result);
}
} // namespace

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID, std::vector<Component*>& result)
{
    CollectInChildren(gameObject, true, includeInactive, classID, result);
}

void GetComponentsInChildrenAll(GameObject& gameObject, int classID, std::vector<Component*>& result)
{
    CollectInChildren(gameObject, false, true, classID, result);
}

Component* GetComponentByClassOrScript(GameObject& g, int classID, Object* monoScript)
{
    if (classID != ClassID_MonoBehaviour)
        return g.GetComponentDerivedFrom(classID);
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    if (monoScript == nullptr || scripts == nullptr)
        return nullptr;
    ScriptingClassPtr k = scripts->GetMonoScriptClass(*monoScript);
    if (k == nullptr)
        return nullptr;
    for (int i = 0; i < g.GetComponentCount(); ++i)
    {
        Component* c = g.GetComponentPtrAtIndex(i);
        if (c == nullptr || !IsDerivedFromClassID(g.GetComponentClassIDAtIndex(i), ClassID_MonoBehaviour))
            continue;
        ScriptingClassPtr objectClass = scripts->GetManagedObjectClass(*c);
        if (objectClass != nullptr && (objectClass == k || scripts->IsSubclassOf(objectClass, k)))
            return c;
    }
    return nullptr;
}

Object* AsMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(ClassID_MonoBehaviour) ? object : nullptr;
}

int StringToTagForScripting(const char* name)
{
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    if (name == nullptr)
    {
        if (scripts != nullptr)
            scripts->RaiseNullReferenceException("Tag: tag name is null.");
        return -1;
    }
    TagManager* tags = dynamic_object_cast<TagManager>(GetManagerFromSlot(kTagManager));
    int tag = tags != nullptr ? tags->StringToTag(name) : -1;
    if (tag == -1 && scripts != nullptr)
        scripts->RaiseZorvoException(Format("Tag: %s is not defined.", name).c_str());
    return tag;
}

std::string GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type;
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    ScriptingClassPtr scriptClass = nullptr;
    if (object->GetClassID() == ClassID_MonoBehaviour && scripts != nullptr)
        scriptClass = scripts->GetScriptClass(*static_cast<Component*>(object));
    if (scriptClass != nullptr)
        type = scripts->GetFullClassName(scriptClass);
    else
        type = Format("ZorvoEngine.%s", ClassIDToName(object->GetClassID()));
    return Format("%s (%s)", object->GetName(), type.c_str());
}

std::string GetHierarchyPath(Object* object)
{
    GameObject* g = GetGameObjectOf(object);
    if (g == nullptr)
        return std::string();
    std::string path;
    for (Component* transform = g->GetTransform(); transform != nullptr; transform = GetTransformParent(transform))
    {
        std::string name = transform->GetName();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

std::string FormatHierarchyPathForMessage(Object* object)
{
    std::string path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

void ResetAndPostLoad(Object& object)
{
    object.ResetToDefaults();
    object.ResetFromContext();
    object.PostLoad(kPostLoadInactive);
}

#include "Runtime/Mono/ScriptingObjects.h"

#include <algorithm>
#include <vector>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/Utilities/Log.h"

using System::Ref;

ScriptingObjectPtr InstanceIDToScriptingObject(int instanceID)
{
    return instanceID != 0 ? GetScriptingObjectOf(DerefInstanceID(instanceID)) : nullptr;
}

// ---- Destruction ----

namespace
{
void DisableBehaviours(Zorvo::GameObject& go)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Behaviour* b = dynamic_object_cast<Behaviour>(go.GetComponentPtrAtIndex(i)))
            b->SetEnabled(false);
}
} // namespace

void DestroyObjectFromScript(int instanceID, float delay)
{
    ::Object* object = FindObjectInRegistry(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (Behaviour* behaviour = dynamic_object_cast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(object))
        {
            DisableBehaviours(*go);
            TransformHierarchyAccess* hierarchy = GetTransformHierarchyAccess();
            Zorvo::Component* transform = go->GetTransform();
            if (hierarchy != nullptr && transform != nullptr)
                for (int i = 0; i < hierarchy->GetChildCount(*transform); ++i)
                    if (Zorvo::Component* child = hierarchy->GetChild(*transform, i))
                        if (child->GetGameObjectPtr() != nullptr)
                            DisableBehaviours(*child->GetGameObjectPtr());
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(::Object* object) { DestroyObjectChecked(object, false); }

void UnloadAssetFromScript(::Object* object)
{
    if (object == nullptr)
        return;
    ObjectRegistryLock lock;
    DeleteObjectUnlocked(object);
}

// ---- Script-only objects ----

namespace
{
void FinishCreatedObject(::Object& object)
{
    object.ResetToDefaults();
    object.ResetFromContext();
    object.PostLoad(kPostLoadCreated);
}

MonoBehaviour* NewScriptObject()
{
    MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    return b;
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(System::Type* type)
{
    ScriptingClass klass = type != nullptr ? type->GetClassInfo() : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* b = NewScriptObject();
    if (b == nullptr)
        return nullptr;
    b->SetScriptClass(klass);
    FinishCreatedObject(*b);
    return b->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectFromName(const char* className)
{
    MonoScript* script = FindMonoScriptByClassName(className);
    std::string name = className;
    if (script == nullptr)
    {
        ErrorString("Instance of " + name + " couldn't be created because there is no script with that name.");
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString("Instance of " + name +
                    " couldn't be created. The the script class needs to derive from ScriptableObject.");
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString("Instance of " + name + " couldn't be created. All script needs to successfully compile first!");
        return nullptr;
    }
    MonoBehaviour* b = NewScriptObject();
    if (b == nullptr)
        return nullptr;
    b->SetScript(script->GetInstanceID());
    FinishCreatedObject(*b);
    return b->GetInstance();
}

void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr || GetManagedInstanceID(wrapper) != 0)
        return;
    ScriptingClass klass = wrapper->GetClass();
    const std::string ns = klass->namespaze ? klass->namespaze : "";
    WarningString(ns + (ns.empty() ? "" : ".") + klass->name +
                  " must be instantiated using the ScriptableObject.CreateInstance method instead of new " +
                  klass->name + ".");
    MonoBehaviour* b = NewScriptObject();
    if (b == nullptr)
        return;
    b->SetScriptClass(klass, wrapper);
    FinishCreatedObject(*b);
}

// ---- Class lookups and searches ----

int ScriptingClassToClassID(ScriptingClass klass)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    for (; klass != nullptr && known.engineObject != nullptr && klass->IsSubclassOf(known.engineObject, false);
         klass = klass->parent)
    {
        std::string name = klass->name;
        if (name == "ScriptableObject" && std::string(klass->namespaze) == "ZorvoEngine")
            name = "MonoBehaviour";
        int id = NameToClassID(name.c_str());
        if (id < 0)
            continue;
        const bool managedScript = ScriptingClassIsSubclassOf(klass, known.monoBehaviour) ||
                                   ScriptingClassIsSubclassOf(klass, known.scriptableObject);
        const bool nativeScript = IsDerivedFromClassID(id, ClassID_MonoBehaviour);
        return managedScript == nativeScript ? id : -1;
    }
    return -1;
}

Ref<System::ArrayBase> FindAllObjectsOfType(System::Type* type)
{
    ScriptingClass klass = type != nullptr ? type->GetClassInfo() : nullptr;
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = ScriptingClassToClassID(klass);
    if (classID < 0)
    {
        ErrorString("FindAllObjectsOfType: The type has to be derived from ZorvoEngine.Object. Type is " +
                    std::string(klass->name) + ".");
        return nullptr;
    }
    std::vector<::Object*> candidates;
    FindObjectsOfType(classID, candidates, true);
    std::vector<ScriptingObjectPtr> taken;
    for (::Object* o : candidates)
    {
        if ((o->GetHideFlags() & 4) || o->IsPersistent())
            continue;
        if (Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(o))
        {
            if (!go->IsActiveInHierarchy())
                continue;
        }
        else if (MonoBehaviour* b = dynamic_object_cast<MonoBehaviour>(o))
        {
            if (b->GetScriptType() != kScriptTypeScriptableObject &&
                (b->GetGameObjectPtr() == nullptr || !b->GetGameObjectPtr()->IsActiveInHierarchy()))
                continue;
        }
        else if (Zorvo::Component* c = dynamic_object_cast<Zorvo::Component>(o))
        {
            if (c->GetGameObjectPtr() == nullptr || !c->GetGameObjectPtr()->IsActiveInHierarchy())
                continue;
        }
        ScriptingObjectPtr wrapper = GetScriptingObjectOf(o);
        if (wrapper != nullptr && wrapper->GetClass()->IsSubclassOf(klass, true))
            taken.push_back(wrapper);
    }
    Ref<System::ArrayBase> result = ScriptingArrayNew(klass, sizeof(void*), int(taken.size()));
    for (size_t i = 0; i < taken.size() && result.Get(); ++i)
        ScriptingArraySetElement(result.Get(), int(i), taken[i]);
    return result;
}

Behaviour* GetBehaviourFromInstanceID(int instanceID)
{
    return dynamic_object_cast<Behaviour>(FindObjectInRegistry(instanceID));
}

// ---- Messages by name ----

bool SendMessageToBehaviours(Zorvo::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    const int id = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID_MonoBehaviour)
            continue;
        MonoBehaviour* b = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (b->GetInstance() == nullptr)
            continue;
        ScriptingMethod method = b->FindMethod(methodName);
        if (method == nullptr)
            continue;
        b->CallMethodWithArgument(method, argument);
        called = true;
        if (FindObjectInRegistry(id) == nullptr)
            return true;
    }
    return called;
}

// ---- Component queries ----

namespace
{
// The components a query found. Most queries find a handful, so they are kept in place and the heap
// is used only past that.
class FoundComponents
{
public:
    void push_back(Zorvo::Component* c)
    {
        if (m_Count < kInline)
            m_Inline[m_Count] = c;
        else
        {
            if (m_Count == kInline)
                m_Spill.assign(m_Inline, m_Inline + kInline);
            m_Spill.push_back(c);
        }
        ++m_Count;
    }
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    Zorvo::Component* operator[](size_t i) const { return m_Count <= kInline ? m_Inline[i] : m_Spill[i]; }

private:
    static constexpr size_t kInline = 16;
    Zorvo::Component* m_Inline[kInline];
    std::vector<Zorvo::Component*> m_Spill;
    size_t m_Count = 0;
};

// The fields of a generic list a query fills, found once per list class.
struct ListFields
{
    ScriptingClass listClass = nullptr;
    ScriptingField items = nullptr;
    const System::FieldDef* size = nullptr;
    const System::FieldDef* version = nullptr;
};

const ListFields& ListFieldsOf(ScriptingClass listClass)
{
    thread_local ListFields cached;
    if (cached.listClass != listClass)
    {
        cached.listClass = listClass;
        cached.items = ScriptingListItemsField(listClass);
        cached.size = listClass->FindField("_size");
        cached.version = listClass->FindField("_version");
    }
    return cached;
}

struct QueryMatch
{
    int classID = -1;           // an engine class: match by class ID (derived included)
    ScriptingClass klass = nullptr; // otherwise: script classes
};

bool Matches(Zorvo::GameObject& go, int index, const QueryMatch& match)
{
    const int id = go.GetComponentClassIDAtIndex(index);
    if (match.classID >= 0)
        return IsDerivedFromClassID(id, match.classID);
    if (id != ClassID_MonoBehaviour)
        return false;
    MonoBehaviour* b = static_cast<MonoBehaviour*>(go.GetComponentPtrAtIndex(index));
    return b->GetScriptClass() != nullptr && b->GetScriptClass()->IsSubclassOf(match.klass, true);
}

// Collects matches of one game object; true when the search may stop (single mode, found).
bool Visit(Zorvo::GameObject& go, const ComponentQuery& q, const QueryMatch& match, FoundComponents& out)
{
    if (!q.includeInactive && !go.IsActiveInHierarchy())
        return false;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Matches(go, i, match))
        {
            out.push_back(go.GetComponentPtrAtIndex(i));
            if (q.single)
                return true;
        }
    return false;
}

bool VisitDown(Zorvo::GameObject& go, const ComponentQuery& q, const QueryMatch& match, FoundComponents& out)
{
    if (Visit(go, q, match, out))
        return true;
    TransformHierarchyAccess* hierarchy = GetTransformHierarchyAccess();
    Zorvo::Component* transform = go.GetTransform();
    if (hierarchy == nullptr || transform == nullptr)
        return false;
    for (int i = 0; i < hierarchy->GetChildCount(*transform); ++i)
    {
        Zorvo::Component* child = hierarchy->GetChild(*transform, i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr && VisitDown(*child->GetGameObjectPtr(), q, match, out))
            return true;
    }
    return false;
}
} // namespace

Ref<System::Object> FindComponentsOfType(const ComponentQuery& q)
{
    ScriptingClass klass = q.type != nullptr ? q.type->GetClassInfo() : nullptr;
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    QueryMatch match;
    match.classID = ClassIDForScriptingClass(klass);
    match.klass = klass;
    FoundComponents found;
    if (q.gameObject != nullptr)
    {
        if (!q.recursive)
            Visit(*q.gameObject, q, match, found);
        else if (q.direction == 1)
        {
            TransformHierarchyAccess* hierarchy = GetTransformHierarchyAccess();
            for (Zorvo::GameObject* go = q.gameObject; go != nullptr;)
            {
                if (Visit(*go, q, match, found))
                    break;
                Zorvo::Component* transform = go->GetTransform();
                Zorvo::Component* parent = hierarchy && transform ? hierarchy->GetParent(*transform) : nullptr;
                go = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
            }
        }
        else
            VisitDown(*q.gameObject, q, match, found);
    }
    if (q.single)
        return found.empty() ? nullptr : Ref<System::Object>(GetScriptingObjectOf(found[0]));
    // Arrays of an interface type hold interface references, which wrappers are not: such results
    // are arrays of Component. Looked up by name only when an array is made: list queries that
    // reuse their items array (the UI's per-frame queries) need no class.
    auto resultClass = [&]() -> ScriptingClass {
        return q.typedArray && !klass->IsInterface() ? klass
                                                     : ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "Component");
    };
    if (q.resultList == nullptr)
    {
        Ref<System::ArrayBase> array = ScriptingArrayNew(resultClass(), sizeof(void*), int(found.size()));
        for (size_t i = 0; i < found.size() && array.Get(); ++i)
            ScriptingArraySetElement(array.Get(), int(i), GetScriptingObjectOf(found[i]));
        return Ref<System::Object>(array.Get());
    }
    // Fill the caller's list: items array, size and version.
    unsigned char* list = reinterpret_cast<unsigned char*>(q.resultList);
    const ListFields& fields = ListFieldsOf(q.resultList->GetClass());
    ScriptingField items = fields.items;
    const System::FieldDef* size = fields.size;
    const System::FieldDef* version = fields.version;
    if (items == nullptr || size == nullptr || version == nullptr)
        return nullptr;
    Ref<System::Object>& itemSlot = *reinterpret_cast<Ref<System::Object>*>(list + items->offset);
    System::ArrayBase* array = static_cast<System::ArrayBase*>(itemSlot.Get());
    if (array == nullptr || array->GetLength() < int(found.size()))
    {
        // A new items array is of the list's own array type, whatever the query's result class.
        ScriptingClass listArrayClass = items->type.Class();
        ScriptingClass elementClass = listArrayClass != nullptr && listArrayClass->elementClass != nullptr
                                          ? listArrayClass->elementClass
                                          : resultClass();
        itemSlot = Ref<System::Object>(ScriptingArrayNew(elementClass, sizeof(void*), int(found.size())).Get());
        array = static_cast<System::ArrayBase*>(itemSlot.Get());
    }
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetElement(array, int(i), GetScriptingObjectOf(found[i]));
    // A list holds nothing past its size, so only its earlier entries past the new size are cleared:
    // a pooled list that once grew large costs a query no more than the components it finds.
    int32_t& listSize = *reinterpret_cast<int32_t*>(list + size->offset);
    for (int i = int(found.size()); i < std::min(listSize, array->GetLength()); ++i)
        ScriptingArraySetElement(array, i, nullptr);
    listSize = int32_t(found.size());
    ++*reinterpret_cast<int32_t*>(list + version->offset);
    return nullptr;
}

ScriptingObjectPtr GetComponentOfType(Zorvo::GameObject& gameObject, System::Type* type)
{
    ScriptingClass klass = type != nullptr ? type->GetClassInfo() : nullptr;
    int classID = ClassIDForScriptingClass(klass);
    if (klass != nullptr && classID >= 0)
        return GetScriptingObjectOf(gameObject.GetComponentDerivedFrom(classID));
    ComponentQuery q;
    q.gameObject = &gameObject;
    q.type = type;
    q.single = true;
    q.includeInactive = true;
    return FindComponentsOfType(q).Get();
}

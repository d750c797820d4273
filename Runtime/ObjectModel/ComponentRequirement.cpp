// Adding components under the engine's requirement and conflict rules, and creating game objects.

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <map>
#include <set>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectModelSupport.h"
#include "Runtime/Utilities/Log.h"

using Zorvo::Component;
using Zorvo::GameObject;

namespace
{
struct ComponentRules
{
    std::map<int, std::vector<int>> required;
    std::map<int, std::vector<int>> conflicting;
    std::set<int> multiple;
};

ComponentRules* gRules = nullptr;

void InsertUnique(std::vector<int>& list, int classID)
{
    auto it = std::lower_bound(list.begin(), list.end(), classID);
    if (it == list.end() || *it != classID)
        list.insert(it, classID);
}

// A rule for a class holds for every registered class derived from it, abstract ones included.
void AddRule(std::map<int, std::vector<int>>& rules, int classID, int other)
{
    std::vector<int> derived;
    ClassRegistry::FindDerivedClasses(classID, derived, false);
    for (int id : derived)
        InsertUnique(rules[id], other);
}

ComponentRules& Rules()
{
    if (gRules != nullptr)
        return *gRules;
    gRules = new ComponentRules();
    ComponentRules& r = *gRules;

    const int needsTransform[] = {25, 33, 12, 15, 76, 198, 199, 20, 108, 212, 54, 50, 53, 230, 133, 82, 81, 167, 102, 56, 122, 183};
    for (int id : needsTransform)
        AddRule(r.required, id, ClassID_Transform);
    for (int id : {230, 247})
        AddRule(r.required, id, ClassID_Rigidbody2D);
    for (int id : {169, 168, 170, 164, 165, 166})
        AddRule(r.required, id, ClassID_AudioBehaviour);
    AddRule(r.required, ClassID_TextMesh, ClassID_MeshRenderer);
    for (int id : {57, 75})
        AddRule(r.required, id, ClassID_Rigidbody);
    for (int id : {124, 92})
        AddRule(r.required, id, ClassID_Camera);
    AddRule(r.required, ClassID_Canvas, ClassID_RectTransform);
    AddRule(r.required, ClassID_Cloth, ClassID_SkinnedMeshRenderer);

    struct ConflictRow
    {
        std::vector<int> classes;
        std::vector<int> conflicts;
    };
    const ConflictRow conflicts[] = {
        {{33}, {102, 212}},
        {{102}, {33}},
        {{23}, {212}},
        {{212}, {33, 23}},
        {{54, 56, 57, 75}, {50, 53, 230}},
        {{50, 53, 230}, {54, 56, 57, 75}},
        {{246}, {54, 56, 57}},
        {{248}, {54, 56, 248}},
    };
    for (const ConflictRow& row : conflicts)
        for (int id : row.classes)
            for (int other : row.conflicts)
                AddRule(r.conflicting, id, other);

    for (int id : {231, 232, 233, 234, 235, 247, 59, 138, 144, 153, 145, 82, 191, 45, 114, 148, 65, 135, 136, 64, 58, 61, 68, 60})
        r.multiple.insert(id);
    return r;
}

const std::vector<int>& Lookup(const std::map<int, std::vector<int>>& rules, int classID)
{
    static const std::vector<int> kEmpty;
    auto it = rules.find(classID);
    return it == rules.end() ? kEmpty : it->second;
}

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

ScriptComponentBridge* Scripts() { return GetScriptComponentBridge(); }

// The managed class that stands for a request or a component when matching declared requirements.
ScriptingClassPtr ManagedClassOfRequest(const ComponentRequest& request)
{
    if (request.scriptClass != nullptr)
        return request.scriptClass;
    return Scripts()->GetClassForClassID(request.classID);
}

ScriptingClassPtr ManagedClassOfComponent(Component& component)
{
    if (component.IsDerivedFrom(ClassID_MonoBehaviour))
        return Scripts()->GetScriptClass(component);
    return Scripts()->GetClassForClassID(component.GetClassID());
}

bool IsAbstractClass(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->isAbstract;
}

// A concrete class passes; an abstract one fails with the list of its concrete classes.
bool CheckRequiredClassNotAbstract(GameObject& gameObject, int classID, std::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    if (error != nullptr)
    {
        std::vector<int> concrete;
        ClassRegistry::FindDerivedClasses(classID, concrete, true);
        std::string list;
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                list += " or ";
            list += Format("'%s'", ClassIDToName(concrete[i]));
        }
        *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                        list.c_str(), gameObject.GetName());
    }
    return false;
}

bool IsRequestPlanned(const std::vector<ComponentRequest>& planned, int classID)
{
    for (const ComponentRequest& request : planned)
        if (IsDerivedFromClassID(request.classID, classID))
            return true;
    return false;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ApplyScriptRules(GameObject& g, ScriptingClassPtr s, std::vector<ComponentRequest>& creation,
                      std::vector<ComponentRequest>& planned, std::string* error)
{
    ScriptComponentBridge* scripts = Scripts();
    if (scripts == nullptr || s == nullptr)
        return true;

    // a. The script must be attachable.
    if (Object* script = scripts->FindMonoScript(s))
    {
        int check = scripts->CheckScript(*script);
        bool editor = scripts->IsEditorScript(*script);
        if (check != 0 || editor)
        {
            std::string name = scripts->GetScriptName(*script);
            const char* text;
            if (check == -3)
                text = "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
            else if (editor)
                text = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
            else if (check == -5)
                text = "Can't add script behaviour %s. The script can't be an interface!";
            else if (check == -4)
                text = "Can't add script behaviour %s. The script class can't be abstract!";
            else if (check == -1)
                text = "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
            else if (check == -6)
                text = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
            else
                text = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
            SetError(error, Format(text, name.c_str()));
            return false;
        }
    }

    // b. One per game object.
    if (ScriptingClassPtr d = scripts->GetParentTypeDisallowingMultipleInclusion(s))
    {
        for (int i = 0; i < g.GetComponentCount(); ++i)
        {
            Component* component = g.GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(ClassID_MonoBehaviour))
                continue;
            ScriptingClassPtr x = scripts->GetScriptClass(*component);
            if (x == nullptr || !(x == d || scripts->IsSubclassOf(x, d)))
                continue;
            std::string sName = scripts->GetClassName(s);
            std::string xName = scripts->GetClassName(x);
            if (x == d)
                SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                       sName.c_str(), g.GetName(), xName.c_str()));
            else
                SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\n"
                                       "A GameObject can only contain one '%s' component",
                                       sName.c_str(), g.GetName(), xName.c_str(), scripts->GetClassName(d).c_str()));
            return false;
        }
    }

    // c. Declared requirements.
    std::vector<ScriptingClassPtr> required = scripts->GetRequiredComponents(s);
    for (ScriptingClassPtr t : required)
    {
        if (t == nullptr)
            continue;
        bool satisfied = false;
        for (const ComponentRequest& request : planned)
        {
            ScriptingClassPtr k = ManagedClassOfRequest(request);
            if (k != nullptr && (k == t || scripts->IsSubclassOf(k, t)))
                satisfied = true;
        }
        for (int i = 0; i < g.GetComponentCount() && !satisfied; ++i)
        {
            Component* component = g.GetComponentPtrAtIndex(i);
            ScriptingClassPtr k = component != nullptr ? ManagedClassOfComponent(*component) : nullptr;
            if (k != nullptr && (k == t || scripts->IsSubclassOf(k, t)))
                satisfied = true;
        }
        if (satisfied)
            continue;

        int classID = -1;
        ScriptingClassPtr scriptClass = nullptr;
        std::string name = scripts->GetClassName(t);
        int engineID = NameToClassID(name.c_str());
        if (EqualsIgnoringCase(scripts->GetClassNamespace(t), "ZorvoEngine") && engineID != -1 &&
            IsDerivedFromClassID(engineID, ClassID_Component))
        {
            classID = engineID;
        }
        else
        {
            if (scripts->FindMonoScript(t) == nullptr)
                continue;
            classID = ClassID_MonoBehaviour;
            scriptClass = t;
        }
        if (!CheckRequiredClassNotAbstract(g, classID, error))
            return false;
        if (!AddComponentWithDependencies(g, classID, scriptClass, creation, planned, error))
            return false;
    }
    return true;
}
} // namespace

void CleanupComponentRules()
{
    delete gRules;
    gRules = nullptr;
}

const std::vector<int>& GetRequiredComponentClasses(int classID) { return Lookup(Rules().required, classID); }
const std::vector<int>& GetConflictingComponentClasses(int classID) { return Lookup(Rules().conflicting, classID); }
bool AllowsMultipleComponents(int classID) { return Rules().multiple.count(classID) != 0; }

bool CanAddComponent(GameObject& gameObject, int classID)
{
    if (gameObject.CountDerivedComponents(classID) != 0 && !AllowsMultipleComponents(classID))
        return false;
    return gameObject.FindComponentOfAnyClass(GetConflictingComponentClasses(classID)) == nullptr;
}

bool AddComponentWithDependencies(GameObject& g, int c, ScriptingClassPtr s, std::vector<ComponentRequest>& creation,
                                  std::vector<ComponentRequest>& planned, std::string* error)
{
    const char* className = ClassIDToName(c);
    if (g.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!IsDerivedFromClassID(c, ClassID_Component))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    const std::vector<int>& conflicts = GetConflictingComponentClasses(c);
    if (Component* existing = g.FindComponentOfAnyClass(conflicts))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                               className, g.GetName(), existing->GetClassName()));
        return false;
    }
    for (const ComponentRequest& request : planned)
    {
        for (int k : conflicts)
        {
            if (IsDerivedFromClassID(request.classID, k))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                       className, g.GetName(), ClassIDToName(k)));
                return false;
            }
        }
    }
    if (!CanAddComponent(g, c))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!",
                               className, g.GetName()));
        return false;
    }
    if (g.IsPersistent() && (g.GetFlagWord() & 0x120000u) == 0x120000u)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                               className, g.GetName()));
        return false;
    }
    if (IsAbstractClass(c))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                               className, className));
        return false;
    }

    planned.push_back(ComponentRequest{c, s});

    // Copied: the rule table is read-only, but the recursion must not hold a reference into a map it
    // could in principle rebuild.
    std::vector<int> required = GetRequiredComponentClasses(c);
    for (int r : required)
    {
        if (g.GetComponentDerivedFrom(r) != nullptr || IsRequestPlanned(planned, r))
            continue;
        if (!CheckRequiredClassNotAbstract(g, r, error))
            return false;
        if (!AddComponentWithDependencies(g, r, nullptr, creation, planned, error))
            return false;
    }

    if (c == ClassID_MonoBehaviour && !ApplyScriptRules(g, s, creation, planned, error))
        return false;

    creation.push_back(ComponentRequest{c, s});
    return true;
}

Component* AddComponent(GameObject& g, int classID, ScriptingClassPtr scriptClass, std::string* error)
{
    std::vector<ComponentRequest> creation;
    std::vector<ComponentRequest> planned;
    if (!AddComponentWithDependencies(g, classID, scriptClass, creation, planned, error) || creation.empty())
        return nullptr;
    Component* last = nullptr;
    for (const ComponentRequest& request : creation)
    {
        std::string creationError;
        last = AddComponentForScriptClass(g, request.classID, request.scriptClass, &creationError);
        if (!creationError.empty() && error != nullptr)
            *error += creationError;
    }
    return last;
}

Component* AddComponentForScriptClass(GameObject& g, int classID, ScriptingClassPtr scriptClass, std::string* error)
{
    Object* script = nullptr;
    if (scriptClass != nullptr && GetScriptComponentBridge() != nullptr)
        script = GetScriptComponentBridge()->FindMonoScript(scriptClass);
    return AddComponentUnchecked(g, classID, scriptClass, script, error);
}

Component* AddComponentUnchecked(GameObject& g, int classID, ScriptingClassPtr scriptClass, Object* monoScript,
                                 std::string* error)
{
    if (classID == ClassID_Transform && g.GetComponentExactClassID(ClassID_Transform) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", "Transform"));
        return nullptr;
    }
    Object* produced = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = dynamic_object_cast<Component>(produced);
    if (component == nullptr)
    {
        if (produced != nullptr)
            DeleteObject(produced);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassIDToName(classID)));
        return nullptr;
    }
    int instanceID = component->GetInstanceID();
    component->ResetToDefaults();
    g.AddComponentInternal(component);
    if (classID == ClassID_MonoBehaviour)
    {
        if (ScriptComponentBridge* scripts = GetScriptComponentBridge())
            scripts->SetScript(*component, monoScript, scriptClass);
        // Script code run while binding may have destroyed the component.
        if (FindObjectInRegistry(instanceID) != component)
            return nullptr;
    }
    component->ResetToDefaults();
    component->ResetFromContext();
    if (classID == ClassID_Transform || classID == ClassID_RectTransform)
        g.EnsureUniqueTransform(classID == ClassID_Transform, true);
    component->PostLoad(kPostLoadCreated);
    return component;
}

Component* AddComponentByName(GameObject& g, const char* name, std::string* error)
{
    if (name == nullptr)
        name = "";
    if (std::strncmp(name, "ZorvoEngine.", 12) == 0)
        name += 12;
    int classID = NameToClassID(name);
    if (classID != -1 && IsDerivedFromClassID(classID, ClassID_Component))
        return AddComponent(g, classID, nullptr, error);
    if (ScriptComponentBridge* scripts = GetScriptComponentBridge())
    {
        if (ScriptingClassPtr klass = scripts->FindScriptClassByName(name))
            return AddComponent(g, ClassID_MonoBehaviour, klass, error);
    }
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsByNameList(GameObject& g, const std::vector<const char*>& names)
{
    for (const char* name : names)
    {
        std::string error;
        if (AddComponentByName(g, name, &error) == nullptr)
            ErrorString(error);
    }
}

namespace
{
std::vector<const char*> CollectNames(const char* first, va_list args)
{
    std::vector<const char*> names;
    for (const char* name = first; name != nullptr; name = va_arg(args, const char*))
        names.push_back(name);
    return names;
}
} // namespace

void AddComponentsByNames(GameObject& g, const char* firstName, ...)
{
    va_list args;
    va_start(args, firstName);
    std::vector<const char*> names = CollectNames(firstName, args);
    va_end(args);
    AddComponentsByNameList(g, names);
}

GameObject* CreateGameObjectWithComponentList(const char* name, bool activate, int hideFlags, bool setHideFlags,
                                              const std::vector<const char*>& components)
{
    GameObject* g = dynamic_object_cast<GameObject>(
        ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    if (g == nullptr)
        return nullptr;
    if (setHideFlags)
        g->SetHideFlags(hideFlags);
    g->ResetToDefaults();
    g->SetName(name);
    g->PostLoad(kPostLoadCreated);
    if (activate)
        g->Activate();
    AddComponentsByNameList(*g, components);
    return g;
}

GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...)
{
    va_list args;
    va_start(args, firstComponent);
    std::vector<const char*> names = CollectNames(firstComponent, args);
    va_end(args);
    return CreateGameObjectWithComponentList(name, true, 0, false, names);
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponent,
                                          ...)
{
    va_list args;
    va_start(args, firstComponent);
    std::vector<const char*> names = CollectNames(firstComponent, args);
    va_end(args);
    return CreateGameObjectWithComponentList(name, activate, hideFlags, true, names);
}

Component* AddComponentWithType(GameObject& g, ScriptingClassPtr managedClass)
{
    ScriptComponentBridge* scripts = GetScriptComponentBridge();
    if (managedClass == nullptr || scripts == nullptr)
    {
        LogMessage("AddComponent asking for invalid type", 0, "", 0, kModeWarning, 0);
        return nullptr;
    }
    int instanceID = g.GetInstanceID();
    std::string error;
    Component* component;
    if (scripts->IsBehaviourScriptClass(managedClass))
    {
        scripts->EnsureScriptForClass(managedClass);
        component = AddComponent(g, ClassID_MonoBehaviour, managedClass, &error);
    }
    else
    {
        std::string name = scripts->GetClassName(managedClass);
        int classID = NameToClassID(name.c_str());
        if (classID == -1)
        {
            LogMessage(Format("AddComponent asking for \"%s\" which is not a Zorvo engine type.", name.c_str()).c_str(), 0,
                       "", 0, kModeWarning, 0);
            return nullptr;
        }
        component = AddComponent(g, classID, nullptr, &error);
    }
    if (component == nullptr)
    {
        int context = FindObjectInRegistry(instanceID) != nullptr ? instanceID : 0;
        LogMessage(error.c_str(), 0, "", 0, kModeLog, context);
    }
    return component;
}

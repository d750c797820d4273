#pragma once
// Adding components, creating game objects, destroying them and the scene-wide queries over them.

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"

// ---- Component rules and adding components ---------------------------------------------------------

const std::vector<int>& GetRequiredComponentClasses(int classID);
const std::vector<int>& GetConflictingComponentClasses(int classID);
bool AllowsMultipleComponents(int classID);
// Frees the rule table (it is rebuilt on the next query).
void CleanupComponentRules();

struct ComponentRequest
{
    int classID;
    ScriptingClassPtr scriptClass;
};

bool CanAddComponent(Zorvo::GameObject& gameObject, int classID);
bool AddComponentWithDependencies(Zorvo::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                  std::vector<ComponentRequest>& creation, std::vector<ComponentRequest>& planned,
                                  std::string* error);
Zorvo::Component* AddComponent(Zorvo::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass = nullptr,
                               std::string* error = nullptr);
Zorvo::Component* AddComponentByName(Zorvo::GameObject& gameObject, const char* className,
                                     std::string* error = nullptr);
Zorvo::Component* AddComponentUnchecked(Zorvo::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                        Object* monoScript, std::string* error);
Zorvo::Component* AddComponentForScriptClass(Zorvo::GameObject& gameObject, int classID,
                                             ScriptingClassPtr scriptClass, std::string* error);
// Each name until a null; failures are logged as errors.
void AddComponentsByNames(Zorvo::GameObject& gameObject, const char* firstName, ...);
void AddComponentsByNameList(Zorvo::GameObject& gameObject, const std::vector<const char*>& names);
// A new active game object with the named components (the list ends with a null).
Zorvo::GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...);
Zorvo::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                                 const char* firstComponent, ...);
Zorvo::GameObject* CreateGameObjectWithComponentList(const char* name, bool activate, int hideFlags, bool setHideFlags,
                                                     const std::vector<const char*>& components);
// The scripting AddComponent(Type): a script class or an engine class given by its managed class.
Zorvo::Component* AddComponentWithType(Zorvo::GameObject& gameObject, ScriptingClassPtr managedClass);

// ---- Destroying ------------------------------------------------------------------------------------------

void DestroyObjectChecked(Object* object, bool forced = false);
bool CanRemoveComponent(Zorvo::Component& component, std::string* error);
void DestroyGameObjectHierarchy(Zorvo::GameObject& gameObject);

// Deletion in batches of at most 256 objects, each batch under one registry lock.
struct DeleteBatch
{
    static constexpr int kMaxBatchSize = 256;
    std::vector<Object*> objects;
    int capacity = 0;
};
void CreateDeleteBatch(DeleteBatch& batch, int count);
void AddToDeleteBatch(DeleteBatch& batch, Object* object);
void CommitDeleteBatch(DeleteBatch& batch);

// ---- Queries and scene-wide helpers --------------------------------------------------------------------

void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, const MessageData& data);
Zorvo::Component* FindMainCamera();
Zorvo::Component* GetComponentInParents(Zorvo::GameObject& gameObject, int classID);
void GetComponentsInChildren(Zorvo::GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Zorvo::Component*>& result);
void GetComponentsInChildrenAll(Zorvo::GameObject& gameObject, int classID, std::vector<Zorvo::Component*>& result);
Zorvo::Component* GetComponentByClassOrScript(Zorvo::GameObject& gameObject, int classID, Object* monoScript);
Object* AsMonoBehaviour(Object* object);
// The tag number of a tag name for the scripting calls (the name as UTF-8, null for a null string);
// raises the managed exceptions for a null or unknown name.
int StringToTagForScripting(const char* name);
std::string GetObjectDescription(Object* object);
std::string GetHierarchyPath(Object* object);
std::string FormatHierarchyPathForMessage(Object* object);
void ResetAndPostLoad(Object& object);

#pragma once
// What the object model needs of the scripting bridge about script components (MonoBehaviour) and
// managed classes. The scripting bridge installs itself with SetScriptComponentBridge; with none
// installed there are no script classes: script components report no class and adding script
// components fails as for a class that cannot be produced.
//
// Managed classes and types are opaque pointers here (ScriptingClassPtr).

#include <string>
#include <vector>

class Object;
namespace Zorvo
{
class Component;
class GameObject;
}

typedef void* ScriptingClassPtr;

class ScriptComponentBridge
{
public:
    virtual ~ScriptComponentBridge() = default;

    // ---- Script components ----
    // The execution order of the behaviour's script ("m_ExecutionOrder"); 0 without a script.
    virtual int GetExecutionOrder(Zorvo::Component& behaviour) = 0;
    // The behaviour's managed script class, or null.
    virtual ScriptingClassPtr GetScriptClass(Zorvo::Component& behaviour) = 0;
    // The class of the behaviour's managed object, or null when it has none.
    virtual ScriptingClassPtr GetManagedObjectClass(Zorvo::Component& behaviour) = 0;
    // True once the behaviour's destruction has begun.
    virtual bool IsDestructionBegun(Zorvo::Component& behaviour) = 0;
    // Binds a freshly added script component to its script (by MonoScript when given, else by class).
    virtual void SetScript(Zorvo::Component& behaviour, Object* monoScript, ScriptingClassPtr scriptClass) = 0;

    // Every object of a load has been read (on the loading thread): script-field references to
    // behaviours whose data came later in the load are filled in.
    virtual void FinishLoadedReads() {}

    // ---- Managed classes ----
    virtual std::string GetClassName(ScriptingClassPtr klass) = 0;
    // Namespace and name joined by '.', or the name alone without a namespace.
    virtual std::string GetFullClassName(ScriptingClassPtr klass) = 0;
    virtual std::string GetClassNamespace(ScriptingClassPtr klass) = 0;
    virtual bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) = 0;
    // The managed class that wraps an engine class ID (walking up its bases), or null.
    virtual ScriptingClassPtr GetClassForClassID(int classID) = 0;
    // A script class known under the name, or null.
    virtual ScriptingClassPtr FindScriptClassByName(const char* name) = 0;
    // True for classes deriving from the managed behaviour base class of the scripting manager.
    virtual bool IsBehaviourScriptClass(ScriptingClassPtr klass) = 0;
    // Makes sure the scripting manager holds a script object for the class (created when missing).
    virtual void EnsureScriptForClass(ScriptingClassPtr klass) = 0;

    // ---- Scripts (MonoScript) ----
    virtual Object* FindMonoScript(ScriptingClassPtr scriptClass) = 0;
    // The script's class record, or null.
    virtual ScriptingClassPtr GetMonoScriptClass(Object& monoScript) = 0;
    // 0 when the script's class can be attached, else -1, -3, -4, -5, -6 or another negative code.
    virtual int CheckScript(Object& monoScript) = 0;
    virtual bool IsEditorScript(Object& monoScript) = 0;
    virtual std::string GetScriptName(Object& monoScript) = 0;

    // ---- Attribute helpers ("AttributeHelperEngine") ----
    virtual ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass) = 0;
    virtual std::vector<ScriptingClassPtr> GetRequiredComponents(ScriptingClassPtr scriptClass) = 0;

    // ---- Managed exceptions: raised into the calling script; they do not return to the caller ----
    virtual void RaiseNullReferenceException(const char* message) = 0;
    virtual void RaiseZorvoException(const char* message) = 0;
};

void SetScriptComponentBridge(ScriptComponentBridge* bridge);
ScriptComponentBridge* GetScriptComponentBridge();

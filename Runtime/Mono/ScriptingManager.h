#pragma once
// The scripting manager: starts the managed runtime, knows the engine's assembly images, maps engine
// class IDs to their managed classes, holds the script assets by class, and finds once by name the
// managed classes and methods that engine code needs. Also the invocation of managed methods from
// native code and the logging of managed exceptions.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingGlue.h"

class MonoScript;
namespace System
{
class Exception;
}

// The managed classes and methods that native code needs, looked up by name once.
struct KnownScriptingClasses
{
    ScriptingClass monoBehaviour = nullptr;
    ScriptingClass scriptableObject = nullptr;
    ScriptingClass systemObject = nullptr;
    ScriptingClass multicastDelegate = nullptr;
    ScriptingClass engineObject = nullptr;
    ScriptingClass serializeField = nullptr;
    ScriptingClass serializePrivateVariables = nullptr;
    ScriptingClass formerlySerializedAs = nullptr;
    ScriptingClass serializationCallbackReceiver = nullptr;
    ScriptingMethod onBeforeSerialize = nullptr;
    ScriptingMethod onAfterDeserialize = nullptr;
    ScriptingClass stateMachineBehaviour = nullptr;
    ScriptingClass sharedBetweenAnimators = nullptr;
    ScriptingClass iEnumerator = nullptr;
    ScriptingMethod iEnumeratorMoveNext = nullptr;
    ScriptingMethod iEnumeratorCurrent = nullptr;
    ScriptingClass waitForSeconds = nullptr;
    ScriptingClass waitForFixedUpdate = nullptr;
    ScriptingClass waitForEndOfFrame = nullptr;
    ScriptingClass coroutine = nullptr;
    ScriptingClass imageEffectTransformsToLDR = nullptr;
    ScriptingClass imageEffectOpaque = nullptr;
    ScriptingClass runtimeInitializeOnLoadMethod = nullptr;
    // Math and built-in value types of the script-field serializer (null when not described).
    ScriptingClass vector2 = nullptr, vector3 = nullptr, vector4 = nullptr, rect = nullptr, quaternion = nullptr,
                   matrix4x4 = nullptr, bounds = nullptr, color = nullptr, color32 = nullptr, layerMask = nullptr;
    ScriptingClass animationCurve = nullptr, gradient = nullptr, rectOffset = nullptr, guiStyle = nullptr;
    // Of the engine's stack-trace utility.
    ScriptingMethod extractStackTrace = nullptr;
    ScriptingMethod extractStringFromException = nullptr;
    ScriptingMethod postprocessStacktrace = nullptr;
    ScriptingMethod setProjectFolder = nullptr;
    // The mouse-message sender the player loop calls each frame (null when the API is not linked).
    ScriptingClass sendMouseEvents = nullptr;
    ScriptingMethod doSendMouseEvents = nullptr;
    ScriptingMethod setMouseMoved = nullptr;
    // The networking assembly's per-frame update (absent from this build: stays null).
    ScriptingMethod networkIdentityStaticUpdate = nullptr;
};

const KnownScriptingClasses& GetKnownScriptingClasses();

// The scripting manager of manager slot 5: the script assets and the assemblies of the player.
#include <set>
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

class MonoManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager, ClassID_MonoManager)
public:
    explicit MonoManager(int memLabel) : GlobalGameManager(memLabel) {}
    // Removes the log's stack-trace hook.
    ~MonoManager() override;
    // Opens the assemblies, looks up the known classes and rebuilds the class-ID tables.
    void PostLoad(int mode) override;
    DECLARE_OBJECT_SERIALIZE()

public:
    std::set<int32_t> m_Scripts;
    std::vector<std::string> m_AssemblyNames;
    std::vector<System::Image*> m_AssemblyImages;
};
MonoManager* GetMonoManager();

// Rebuilds the tables between native class IDs and their managed classes from the registered classes.
void RebuildClassIDTables();

// Starts the runtime (set-up options, internal calls, "Brelun Root Domain"), installs the bridges
// of the object model and looks up the known classes. A second call only refreshes the lookups.
bool InitializeScriptingRuntime();
void CleanupScriptingRuntime();

// A class of the engine's assembly images by namespace and name; null when absent.
ScriptingClass ScriptingClassByName(const char* assemblyName, const char* namespaze, const char* name);
// The same, logging "Unable to find type [assembly]namespace.name" when absent.
ScriptingClass GetClassOrLog(const char* assemblyName, const char* namespaze, const char* name);
// A method of such a class by name, any parameter count (bases included); null when either is absent.
ScriptingMethod ScriptingFindMethodByName(const char* assemblyName, const char* namespaze, const char* className,
                                          const char* methodName);
// The same, logging "Unable to find method ..." when absent.
ScriptingMethod GetMethodOrLog(const char* assemblyName, const char* namespaze, const char* className,
                               const char* methodName);
// A class of namespace "ZorvoEngine" in the engine's image; a missing class that is not optional is
// logged.
ScriptingClass GetZorvoEngineClass(const char* name, bool optional);
// Every image name the manager treats as its assemblies, in order ("ZorvoEngine.dll" first).
const std::vector<std::string>& GetScriptingAssemblyNames();
int GetAssemblyIndexOfImage(const System::Image* image);

// Engine class ID <-> managed class ("ZorvoEngine.<ClassName>"), walking up the class-ID bases.
void RegisterClassIDScriptingClass(int classID, ScriptingClass klass);
ScriptingClass ClassIDToScriptingClass(int classID);
// The class ID whose own managed class the class is; -1 when none.
int ClassIDForScriptingClass(ScriptingClass klass);

// The script set: the MonoScript asset of each script class.
void RegisterMonoScript(MonoScript* script);
void UnregisterMonoScript(MonoScript* script);
MonoScript* FindMonoScriptForClass(ScriptingClass klass);
MonoScript* FindMonoScriptByClassName(const char* name);

// ---- Exceptions and stack traces ----
// The parts of one managed exception as the log receives them.
struct ScriptExceptionInfo
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = 0;
};
// Message and stack trace of an exception through the engine's stack-trace utility; false (and the
// error logged) when that itself raised.
bool ExtractScriptExceptionInfo(System::Exception* exception, ScriptExceptionInfo& info);
// Logs a managed exception (mode 0x20104) with its message and stack trace; the extra text goes
// right before the message.
void LogScriptingException(System::Exception* exception, int contextInstanceID, const char* extraText);
// Cleans a raw managed stack text up for the log; leaves out unchanged when the utility is missing
// or raises.
void PostprocessStackTrace(const char* text, std::string& out);
// The log's preprocess hook: entries written on the main thread while it is attached to the
// runtime get the managed stack trace of the moment.
void LogStackTraceHook(const std::string& message, std::string& processedStackTrace, std::string& stackTrace,
                       int errorNum, std::string& file, int& line, int mode, int instanceID);
void InstallLogStackTraceHook();
void RemoveLogStackTraceHook();

// ---- Invocation ----
// The one way native code calls a managed method: an exception is caught, logged (when logging is
// on) and never propagates into native code.
struct ScriptingInvocation
{
    ScriptingMethod method = nullptr;
    ScriptingObjectPtr target = nullptr;
    void* args[8] = {};
    int argCount = 0;
    int logContextInstanceID = 0;
    bool logException = true;

    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethod m, ScriptingObjectPtr t = nullptr) : method(m), target(t) {}
    void AddArgument(void* argument) { args[argCount++] = argument; }
    void AddObject(ScriptingObjectPtr object) { args[argCount++] = object; }

    // The result (values boxed); null and *exception set when the method raised.
    System::Ref<System::Object> Invoke(System::Ref<System::Exception>* exception = nullptr);
    // Invoke, and true when the method ran without raising and returned true.
    bool InvokeReturningBool(System::Ref<System::Exception>* exception = nullptr);
};

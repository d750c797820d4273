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
// Method search flags.
enum ScriptingMethodSearchFlags
{
    kScriptingSearchInstanceOnly = 1,
    kScriptingSearchStaticOnly = 2,
    kScriptingSearchParameterless = 4,
    kScriptingSearchThisClassOnly = 8,
};
// The first method of the name declared by the class (in declaration order) whose parameter count
// matches (-1: any) and that is not an open generic method, passing over methods that break flags 1,
// 2 or 4; then the base classes unless flag 8 is set.
ScriptingMethod ScriptingFindMethod(ScriptingClass klass, const char* name, int parameterCount, int flags);
inline ScriptingMethod ScriptingFindMethodAny(ScriptingClass klass, const char* name, int parameterCount)
{
    return ScriptingFindMethod(klass, name, parameterCount, 0);
}
// Any parameter count; a null class gives none.
ScriptingMethod ScriptingFindMethodInHierarchy(ScriptingClass klass, const char* name, int flags);
// The class's own methods, then each base class, stopping (without result) at the stop class.
ScriptingMethod ScriptingFindMethodBelow(const char* name, ScriptingClass klass, ScriptingClass stop);
// The first class from klass upwards that is not generic, or the stop class.
ScriptingClass ScriptingSkipGenericClasses(ScriptingClass klass, ScriptingClass stop);

// Argument kinds of an invocation.
enum ScriptingArgumentKind
{
    kScriptingArgBoolean = 0,
    kScriptingArgInt = 1,
    kScriptingArgFloat = 2,
    kScriptingArgString = 3,
    kScriptingArgObject = 4,
    kScriptingArgObjectKind5 = 5,
    kScriptingArgArray = 6,
    kScriptingArgEnum = 7,
    kScriptingArgNativePointer = 9,
    kScriptingArgRawPointer = -1, // the address of a value the caller keeps
};

// The one way native code calls a managed method: an exception is caught, kept, logged (when logging
// is on) and never propagates into native code. Running without a method calls nothing.
struct ScriptingInvocationNoArgs
{
    ScriptingMethod method = nullptr;
    ScriptingObjectPtr target = nullptr;
    int logContextInstanceID = 0;
    bool logException = true;
    System::Ref<System::Exception> exception;

    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethod m) : method(m) {}
    virtual ~ScriptingInvocationNoArgs() = default;
    // Without argument conversion.
    virtual System::Ref<System::Object> Invoke(System::Ref<System::Exception>* exception);
    // A method is there (an instance method with a target).
    virtual bool CheckArguments();

protected:
    System::Ref<System::Object> Run(void** arguments, int count, bool convert, System::Ref<System::Exception>* exceptionOut);
};

// Up to ten arguments, each with its kind; values are kept in the record, so the record is not copied.
struct ScriptingInvocation : ScriptingInvocationNoArgs
{
    static constexpr int kMaxArguments = 10;
    uint64_t values[kMaxArguments] = {};
    void* args[kMaxArguments] = {};
    int kinds[kMaxArguments] = {};
    int argCount = 0;

    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethod m, ScriptingObjectPtr t = nullptr) : ScriptingInvocationNoArgs(m) { target = t; }
    // The method of that name (any parameter count) in the object's class; the object is the target.
    ScriptingInvocation(ScriptingObjectPtr t, const char* methodName);
    ScriptingInvocation(ScriptingClass klass, const char* methodName);
    ScriptingInvocation(const char* assemblyName, const char* namespaze, const char* className, const char* methodName);
    ScriptingInvocation(const ScriptingInvocation&) = delete;
    ScriptingInvocation& operator=(const ScriptingInvocation&) = delete;

    // A value argument given by its address (passed as it is, never converted), or (AddObject) a reference.
    void AddArgument(void* argument) { kinds[argCount] = kScriptingArgRawPointer; args[argCount++] = argument; }
    void AddObject(ScriptingObjectPtr object) { kinds[argCount] = kScriptingArgObject; args[argCount++] = object; }
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* text);
    void AddObjectKind5(ScriptingObjectPtr object) { kinds[argCount] = kScriptingArgObjectKind5; args[argCount++] = object; }
    void AddArray(ScriptingObjectPtr array) { kinds[argCount] = kScriptingArgArray; args[argCount++] = array; }
    void AddEnum(int32_t value);
    void AddNativePointer(const void* pointer);
    // Drops the arguments the method has no parameters for.
    void AdjustArgumentCount(ScriptingMethod forMethod);

    // The result (values boxed); null, with the exception stored (and *exception set) when the method
    // raised. With conversion, every argument is passed as an object and converted by the runtime.
    System::Ref<System::Object> Invoke(System::Ref<System::Exception>* exception = nullptr) override { return Invoke(exception, false); }
    System::Ref<System::Object> Invoke(System::Ref<System::Exception>* exception, bool convertArguments);
    // The base check, and as many arguments as the method has parameters.
    bool CheckArguments() override;
    // Invoke, and true when the method ran without raising and returned true.
    bool InvokeReturningBool(System::Ref<System::Exception>* exception = nullptr);

private:
    std::vector<System::Ref<System::Object>> m_Keep; // strings made for the arguments
};

System::Ref<System::Object> ScriptingInvokeDiscardingException(ScriptingInvocationNoArgs& invocation);
// Runs only when CheckArguments holds; null otherwise.
System::Ref<System::Object> ScriptingInvokeChecked(ScriptingInvocationNoArgs& invocation);
bool ScriptingInvokeReturningBool(ScriptingInvocation& invocation, System::Ref<System::Exception>* exception, bool convertArguments);
// A static call with one argument: the managed wrapper of the native object.
System::Ref<System::Object> ScriptingInvokeWithObject(ScriptingMethod method, Object* object);

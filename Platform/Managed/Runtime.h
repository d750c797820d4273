#pragma once
// The operations of the managed-object runtime that the scripting bridge calls: set-up, images and
// class lookup, internal calls, objects, strings, arrays, boxing, invocation, exceptions, handles,
// threads and the liveness scan of asset unloading.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace System
{
class String;
class ArrayBase;
class Exception;

struct Domain
{
    const char* name;
};
struct RuntimeThread;

// ---- Set-up -------------------------------------------------------------------------------------
void RuntimeSetStartupOption(int option);
void RuntimeSetCommandLine(int argc, const char* const* argv);
void RuntimeSetConfigDirectory(const char* path);
void RuntimeSetDataDirectory(const char* path);
// Loads the class library image ("mscorlib.dll", runtime version "v2.0.50727"), describes its
// classes and attaches the calling thread. A second call only returns the domain.
Domain* RuntimeInitialize(const char* domainName);
void RuntimeShutdown();
bool RuntimeIsInitialized();
const char* RuntimeVersion();
Domain* RuntimeGetDomain();

// ---- Internal calls -------------------------------------------------------------------------------
// Adds or replaces the entry for a name; signature (optional) is the C++ type of the function.
void RuntimeAddInternalCall(const char* name, const void* function, const std::type_info* signature = nullptr);
// The function of the exact name, else of the part before "(", else null.
const void* ResolveInternalCall(const char* name);
// Every name registered so far, in name order.
std::vector<std::string> RuntimeInternalCallNames();
// The same, also null when the entry was registered with another C++ signature.
const void* ResolveInternalCallTyped(const char* name, const std::type_info& signature);
template<class Fn>
void RegisterTypedInternalCall(const char* name, Fn* function)
{
    RuntimeAddInternalCall(name, reinterpret_cast<const void*>(function), &typeid(Fn*));
}
template<class Fn>
Fn* ResolveTypedInternalCall(const char* name)
{
    return reinterpret_cast<Fn*>(const_cast<void*>(ResolveInternalCallTyped(name, typeid(Fn*))));
}

// ---- Images and classes ---------------------------------------------------------------------------
// The image of an assembly file name; images are made when a class names them.
Image* RuntimeAssemblyOpen(Domain* domain, const char* fileName); // tries name, + ".dll", + ".exe"
Image* RuntimeAssemblyImage(Image* assembly);
Image* CorlibImage();
const char* RuntimeImageName(Image* image);
Image* GetOrCreateImage(const char* fileName);
ClassInfo* ImageClassByName(Image* image, const char* namespaze, const char* name);
std::vector<Image*> RuntimeImages();
// Every class described so far (all images).
std::vector<ClassInfo*> RuntimeAllClasses();

// ---- Objects --------------------------------------------------------------------------------------
// A zeroed object of the class with its C++ object in place and no managed constructor run;
// null for abstract classes, interfaces and when the memory cannot be had. extraBytes adds room
// after the instance (strings).
Object* AllocateObject(ClassInfo* klass, size_t extraBytes = 0) noexcept;
// The same, leaving the bytes [skipBegin, skipEnd) of the allocation unzeroed: the caller fills
// them at once (a growing array's moved elements).
// construct: the C++ constructor to run in place of the class record's own (null: the record's).
// Typed arrays pass theirs, so the object is of the C++ type the caller then refers to it as, also
// where several C++ element types share one array class (an enumeration and its integer).
Object* AllocateObjectPartlyZeroed(ClassInfo* klass, size_t extraBytes, size_t skipBegin, size_t skipEnd,
                                   Object* (*construct)(void*) = nullptr) noexcept;
Ref<Object> RuntimeApiNewObjectSafe(ClassInfo* klass) noexcept;
ClassInfo* RuntimeObjectClass(const Object* o) noexcept;
// Runs the parameterless constructor (the nearest one declared by the class or its bases);
// an exception is caught into *exception (when given) and false returned.
bool RuntimeObjectInit(Object* o, Ref<Exception>* exception) noexcept;
// Runs the parameterless constructor and lets an exception propagate.
void RunDefaultConstructor(Object* o);
const MethodDef* FindDefaultConstructor(const ClassInfo* klass) noexcept;

template<class T, class... A>
Ref<T> New(A&&... args)
{
    Object* raw = AllocateObject(T::StaticClass());
    if (!raw)
        ThrowNullReferenceException();
    raw->TakeFirstReference();
    Ref<T> r = Ref<T>::Adopt(static_cast<T*>(raw));
    if constexpr (sizeof...(A) == 0)
        RunDefaultConstructor(raw);
    else
        r.Get()->Ctor(std::forward<A>(args)...);
    return r;
}
// An object without its constructor run (as the serializer makes them).
template<class T>
Ref<T> NewUninitialized()
{
    Object* raw = AllocateObject(T::StaticClass());
    if (!raw)
        ThrowNullReferenceException();
    raw->TakeFirstReference();
    return Ref<T>::Adopt(static_cast<T*>(raw));
}

// ---- Reference slots ----------------------------------------------------------------------------------
// A reference field or array element holds its object counted. These read and write such a slot
// for code that knows only the declared class (the serializer, reflection): loading gives the
// object (null for null); storing checks the class (InvalidCastException), counts the new object
// and releases the old one. A null declared class means System.Object.
Object* RuntimeLoadReference(const void* slot, const ClassInfo* declaredClass) noexcept;
void RuntimeStoreReference(void* slot, const ClassInfo* declaredClass, Object* value);

// ---- Strings, arrays, boxing -------------------------------------------------------------------------
Ref<String> RuntimeStringNew(const char* utf8);
Ref<String> RuntimeStringNewLen(const char* utf8, int32_t byteLength);
int32_t RuntimeStringLength(const String* s) noexcept;
const char16_t* RuntimeStringChars(const String* s) noexcept;
// UTF-8 of a string; false (and empty text) for illegal UTF-16 or a null string.
bool RuntimeStringToUtf8(const String* s, std::string& out);

int32_t RuntimeArrayLength(const ArrayBase* a) noexcept;
ClassInfo* RuntimeArrayClassOf(ClassInfo* elementClass, int32_t rank);
Ref<ArrayBase> RuntimeArrayNew(ClassInfo* elementClass, int32_t length);
Ref<ArrayBase> RuntimeArrayNew2D(ClassInfo* elementClass, int32_t length0, int32_t length1);
int32_t RuntimeClassArrayElementSize(const ClassInfo* arrayClass) noexcept;
// The name of a type as the runtime prints it ("System.Int32", "Game.Unit[]"); empty when unknown.
std::string RuntimeTypeName(const TypeRef& type);
// The same without the namespace, as stack texts write parameter types ("Int32", "Unit[]").
std::string RuntimeShortTypeName(const TypeRef& type);

// A boxed copy of a value of a value-type class.
Ref<Object> RuntimeValueBox(ClassInfo* valueClass, const void* value);
// Address of the value inside a boxed object (null when o is not a boxed value).
void* RuntimeObjectUnbox(Object* o) noexcept;
constexpr size_t kBoxedValueOffset = kObjectHeaderSize;

// ---- Invocation -------------------------------------------------------------------------------------
// Calls the method with argument pointers. A managed exception is caught into *exception (when
// given) and the result is null; a value result comes boxed, void gives null. A thread that is not
// attached to the runtime does not run the method: the refusal is logged and the result is null.
Ref<Object> RuntimeInvoke(const MethodDef* method, Object* target, void** args, Ref<Exception>* exception) noexcept;
// A call without arguments whose result is not wanted, the form of per-frame calls: answers the
// managed exception it raised, or null. A parameterless instance method that returns nothing is called
// straight through its thunk; any other method goes through RuntimeInvoke. The thread and target
// checks are those of RuntimeInvoke.
Ref<Exception> RuntimeInvokeWithoutArguments(const MethodDef* method, Object* target) noexcept;
// Whether RuntimeInvokeWithoutArguments calls the method straight through its thunk: a parameterless,
// non-generic instance method returning nothing. Such a call needs no argument or result handling,
// and a caller may make it itself (attached thread, non-null target, a frame, exceptions caught).
bool RuntimeIsPlainInstanceCall(const MethodDef* method) noexcept;
// For a caller that makes such a call on one target over and over: whether the target passes the
// thunk's null and class checks, so that the method's known-target thunk may be called on it instead.
// A target's class never changes, so the answer holds for the target's life.
bool RuntimeTargetPassesThunkChecks(const MethodDef* method, const Object* target) noexcept;
// For such callers: false, after reporting it, when the calling thread may not run the method
// (it is not attached to the runtime); and, inside a catch block, the exception being handled as a
// managed exception (native failures become System.Exception or OutOfMemoryException).
bool RuntimeMayCallOnUnattachedThread(const MethodDef* method) noexcept;
namespace detail
{
// The calling thread's attachment (RuntimeCurrentThread), kept where reading it costs no call.
extern thread_local constinit RuntimeThread* tAttachedThread;
} // namespace detail
inline bool RuntimeMayCallOnThisThread(const MethodDef* method) noexcept
{
    return detail::tAttachedThread != nullptr || RuntimeMayCallOnUnattachedThread(method);
}
Ref<Exception> RuntimeExceptionFromCurrent() noexcept;

// While a scope of this kind is open on a thread, the objects whose last strong handle that thread
// frees stay alive until the outermost scope closes: a method running on an object that its own call
// destroys (its engine object and with it the handle) keeps a valid "this" to the end of the call.
// Every invocation entry point of the runtime holds one for the length of its call; callers that run
// thunks themselves hold their own.
namespace detail
{
// The keep-alive scopes open on this thread, and whether objects are kept for the outermost one.
extern thread_local constinit int32_t tKeepAliveDepth;
extern thread_local constinit bool tKeptAliveAny;
void ReleaseKeptAlive() noexcept;
} // namespace detail
class RuntimeKeepAliveScope
{
public:
    RuntimeKeepAliveScope() noexcept { ++detail::tKeepAliveDepth; }
    ~RuntimeKeepAliveScope()
    {
        // Inner scopes, and the outermost one when nothing was kept, only count.
        if (detail::tKeepAliveDepth > 1 || !detail::tKeptAliveAny)
            --detail::tKeepAliveDepth;
        else
            detail::ReleaseKeptAlive();
    }
    RuntimeKeepAliveScope(const RuntimeKeepAliveScope&) = delete;
    RuntimeKeepAliveScope& operator=(const RuntimeKeepAliveScope&) = delete;
};
// The same with the arguments as objects: value-type parameters take boxed values.
Ref<Object> RuntimeInvokeConvertArgs(const MethodDef* method, Object* target, Object* const* args, int32_t count,
                                     Ref<Exception>* exception) noexcept;
// The override of a method for an object's class (class, bases; interface methods by name and
// parameter count); null when the object's class has none.
const MethodDef* RuntimeObjectVirtualMethod(const Object* o, const MethodDef* method) noexcept;
const MethodDef* RuntimeClassVirtualMethod(const ClassInfo* klass, const MethodDef* method) noexcept;

// ---- Call frames -----------------------------------------------------------------------------------
// Script code is native code here, so the runtime keeps its own record of the managed calls in
// progress: RuntimeInvoke pushes one frame per method it runs, and native callers that run script
// methods directly may push theirs with RuntimeFrameScope. Stack traces are built from these.
struct RuntimeFrame
{
    const MethodDef* method = nullptr;
    const char* file = nullptr; // null: source not known
    int32_t line = 0;
};
namespace detail
{
// A plain array, so that reaching it costs no per-access initialisation check: every managed call
// passes here. Calls nested deeper than the array are counted but not recorded.
constexpr int32_t kMaxRecordedFrames = 256;
struct FrameStack
{
    RuntimeFrame frames[kMaxRecordedFrames];
    int32_t depth = 0;
};
extern thread_local constinit FrameStack tFrames;
} // namespace detail
inline void RuntimePushFrame(const MethodDef* method, const char* file = nullptr, int32_t line = 0) noexcept
{
    detail::FrameStack& stack = detail::tFrames;
    if (stack.depth < detail::kMaxRecordedFrames)
        stack.frames[stack.depth] = RuntimeFrame{method, file, line};
    ++stack.depth;
}
inline void RuntimePopFrame() noexcept
{
    if (detail::tFrames.depth > 0)
        --detail::tFrames.depth;
}
// The calling thread's frames, innermost first.
std::vector<RuntimeFrame> RuntimeCurrentFrames();
// The raw stack text of frames, one line per frame with a method, innermost first:
// "at Namespace.Class:Method(Type, Type) in: file:line", without the location when it is not known.
std::string RuntimeFormatRawStackTrace(const std::vector<RuntimeFrame>& frames);
// Pushes a frame and hands back its record, so that a run of calls can name each call's method in
// one store; null when the frame lies deeper than the recorded ones (it is still counted). Pop it
// with RuntimePopFrame.
inline RuntimeFrame* RuntimePushFrameRecord() noexcept
{
    detail::FrameStack& stack = detail::tFrames;
    RuntimeFrame* record = nullptr;
    if (stack.depth < detail::kMaxRecordedFrames)
    {
        record = &stack.frames[stack.depth];
        *record = RuntimeFrame{};
    }
    ++stack.depth;
    return record;
}
class RuntimeFrameScope
{
public:
    explicit RuntimeFrameScope(const MethodDef* method, const char* file = nullptr, int32_t line = 0) noexcept
    {
        RuntimePushFrame(method, file, line);
    }
    ~RuntimeFrameScope() { RuntimePopFrame(); }
    RuntimeFrameScope(const RuntimeFrameScope&) = delete;
    RuntimeFrameScope& operator=(const RuntimeFrameScope&) = delete;
};

// ---- Exceptions -------------------------------------------------------------------------------------
// A thrown exception without a stack text gets the raw stack text of the frames current at the throw.
//
// A new exception of the class named, default constructor run, message set; null when the class is
// not found or is not an exception class.
Ref<Exception> RuntimeExceptionFromName(Image* image, const char* namespaze, const char* name, const char* message);
[[noreturn]] void RaiseManagedException(const Ref<Exception>& exception);

// ---- Handles and collection -----------------------------------------------------------------------
uint32_t RuntimeGCHandleNew(Object* o, bool pinned);
// A handle that does not keep its object alive: its target is null once the object is gone.
uint32_t RuntimeGCHandleNewWeak(Object* o);
Object* RuntimeGCHandleTarget(uint32_t handle) noexcept;
void RuntimeGCHandleFree(uint32_t handle) noexcept;
int32_t RuntimeGCHandleCount() noexcept;
// Releases what the runtime can release (caches of string tables, unused weak blocks).
void RuntimeCollectGarbage();

// Liveness scan for asset unloading, in four steps: Begin (with the class whose instances are
// reported and the callback that receives them in batches), FromRoot (objects reachable from one
// object), FromStatics (reachable from every static field of every class), End.
using LivenessCallback = void (*)(Object** objects, int32_t count, void* userData);
struct LivenessState;
LivenessState* LivenessCalculationBegin(ClassInfo* filter, int32_t maxCount, LivenessCallback callback, void* userData);
void LivenessCalculationFromRoot(Object* root, LivenessState* state);
void LivenessCalculationFromStatics(LivenessState* state);
void LivenessCalculationEnd(LivenessState* state);

// ---- Threads ----------------------------------------------------------------------------------------
// The calling thread's record, null when not attached.
RuntimeThread* RuntimeCurrentThread() noexcept;
// Attaches the calling thread (a second attach returns the same record); null when the runtime is
// not initialized or the thread table is full.
RuntimeThread* RuntimeThreadAttach(Domain* domain);
void RuntimeThreadDetach(RuntimeThread* thread);

// ---- Diagnostics --------------------------------------------------------------------------------------
// Where the runtime reports refusals and failures: the engine's log as errors unless a handler is
// installed (null restores the log).
using RuntimeLogHandler = void (*)(const char* message);
void RuntimeSetLogHandler(RuntimeLogHandler handler);
void RuntimeLogError(const char* message);

// Test support: the number of live managed objects.
int64_t RuntimeLiveObjectCount() noexcept;

} // namespace System

#include "Platform/Managed/Runtime.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace System
{
void RegisterCorlibClasses();
ClassInfo* ValueTypeClass();
ClassInfo* EnumBaseClass();

namespace
{
std::atomic<int64_t> g_LiveObjects{0};

std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex m;
    return m;
}

struct Registry
{
    std::vector<Image*> images;
    std::map<std::string, Image*> imagesByName;
    std::unordered_map<std::string, const void*> icallFunctions;
    std::unordered_map<std::string, const std::type_info*> icallSignatures;
};
Registry& GetRegistry()
{
    static Registry* r = new Registry(); // never destroyed: class records outlive static destructors
    return *r;
}

void DefaultLog(const char* message)
{
    ErrorString(message);
}
std::atomic<RuntimeLogHandler> g_LogHandler{&DefaultLog};

Domain g_Domain{"Brelun Root Domain"};
std::atomic<bool> g_Initialized{false};
} // namespace

void RuntimeSetLogHandler(RuntimeLogHandler handler)
{
    g_LogHandler.store(handler ? handler : &DefaultLog);
}
void RuntimeLogError(const char* message)
{
    g_LogHandler.load()(message);
}
int64_t RuntimeLiveObjectCount() noexcept
{
    return g_LiveObjects.load(std::memory_order_relaxed);
}

// ---- Object ---------------------------------------------------------------------------------------

struct WeakBlock
{
    std::atomic<int32_t> refs{1};
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    Object* object = nullptr;

    void Lock() noexcept
    {
        while (lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Unlock() noexcept { lock.clear(std::memory_order_release); }
};

Object::~Object() = default;

void Object::Destroy() const noexcept
{
    Object* self = const_cast<Object*>(this);
    if (WeakBlock* block = m_Weak.load(std::memory_order_acquire))
    {
        block->Lock();
        block->object = nullptr;
        block->Unlock();
        ReleaseWeakBlock(block);
    }
    void* memory = dynamic_cast<void*>(self);
    self->~Object();
    FreeWithLabel(memory, kMemMono);
    g_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

WeakBlock* AcquireWeakBlock(Object* o)
{
    WeakBlock* block = o->m_Weak.load(std::memory_order_acquire);
    if (!block)
    {
        WeakBlock* fresh = new WeakBlock();
        fresh->object = o;
        fresh->refs.store(1); // the object's own reference
        if (o->m_Weak.compare_exchange_strong(block, fresh, std::memory_order_acq_rel))
            block = fresh;
        else
            delete fresh;
    }
    RetainWeakBlock(block);
    return block;
}
void RetainWeakBlock(WeakBlock* b) noexcept
{
    b->refs.fetch_add(1, std::memory_order_relaxed);
}
void ReleaseWeakBlock(WeakBlock* b) noexcept
{
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete b;
}
Object* LockWeakBlock(WeakBlock* b) noexcept
{
    b->Lock();
    Object* o = b->object;
    if (o)
    {
        // Increment only while the count is above zero: a dying object is not brought back.
        int32_t count = o->m_RefCount.load(std::memory_order_relaxed);
        while (count > 0 && !o->m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
        {
        }
        if (count <= 0)
            o = nullptr;
    }
    b->Unlock();
    return o;
}

Ref<String> Object::ToString()
{
    return String::New(m_Class ? m_Class->FullName() : std::string("System.Object"));
}
bool Object::Equals(const Ref<Object>& other)
{
    return other.Get() == this;
}
int32_t Object::GetHashCode()
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(this);
    return static_cast<int32_t>((a >> 4) ^ (a >> 35));
}
Ref<Type> Object::GetType() const
{
    return Type::Of(m_Class);
}

namespace detail
{
bool EngineRefIsNull(const Object* a)
{
    return !a || !a->IsAliveForEquality();
}
bool EngineRefEquals(const Object* a, const Object* b)
{
    const bool aNull = EngineRefIsNull(a);
    const bool bNull = EngineRefIsNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (a == b)
        return true;
    return a->EqualityIdentity() == b->EqualityIdentity();
}
bool ObjectIsInstanceOf(const Object* o, const ClassInfo* k) noexcept
{
    if (!o || !k)
        return false;
    for (const ClassInfo* c = o->m_Class; c; c = c->parent)
        if (c == k)
            return true;
    return k->IsInterface() && o->m_Class && o->m_Class->IsSubclassOf(k, true);
}
void ThrowTargetMismatch(const MethodDef* method)
{
    std::string text = "Object does not match target type.";
    if (method && method->klass)
        text += std::string(" (") + method->klass->FullName() + "::" + method->name + ")";
    ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetException"), text.c_str());
}
} // namespace detail

// ---- Class records --------------------------------------------------------------------------------

bool TypeRef::IsReference() const
{
    switch (code)
    {
    case kTypeString:
    case kTypeObject:
    case kTypeSZArray:
    case kTypeArray:
        return true;
    case kTypeClass: {
        ClassInfo* k = Class();
        return !k || !k->IsValueType();
    }
    default:
        return false;
    }
}

static bool HasAttributeIn(const std::vector<Ref<Object>>& attributes, const ClassInfo* k)
{
    for (const Ref<Object>& a : attributes)
        if (a.Get() && a->GetClass() && a->GetClass()->IsSubclassOf(k, false))
            return true;
    return false;
}
bool FieldDef::HasAttribute(const ClassInfo* k) const
{
    return HasAttributeIn(attributes, k);
}
bool MethodDef::HasAttribute(const ClassInfo* k) const
{
    return HasAttributeIn(attributes, k);
}
bool ClassInfo::HasAttribute(const ClassInfo* k) const
{
    return HasAttributeIn(attributes, k);
}

bool ClassInfo::IsSubclassOf(const ClassInfo* base, bool includeInterfaces) const
{
    if (!base)
        return false;
    for (const ClassInfo* c = this; c; c = c->parent)
    {
        if (c == base)
            return true;
        if (includeInterfaces)
            for (const ClassInfo* i : c->interfaces)
                if (i->IsSubclassOf(base, true))
                    return true;
    }
    return false;
}

const FieldDef* ClassInfo::FindField(const char* fieldName) const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const FieldDef* f : c->fields)
            if (std::strcmp(f->name, fieldName) == 0)
                return f;
    return nullptr;
}

const MethodDef* ClassInfo::FindMethod(const char* methodName, int32_t paramCount) const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const MethodDef* m : c->methods)
            if (std::strcmp(m->name, methodName) == 0 && (paramCount < 0 || m->ParameterCount() == paramCount))
                return m;
    return nullptr;
}

std::string ClassInfo::FullName() const
{
    std::string result;
    if (declaringClass)
        result = declaringClass->FullName() + "/";
    else if (namespaze && *namespaze)
        result = std::string(namespaze) + ".";
    return result + (name ? name : "");
}

FieldDef* ClassBuilder::AddField(const char* name, size_t offset, TypeRef type, const FieldSpec& fieldSpec)
{
    FieldDef* f = new FieldDef();
    f->name = name;
    f->flags = (fieldSpec.flags & kFieldAccessMask) ? fieldSpec.flags : (fieldSpec.flags | kFieldPrivate);
    f->flags &= ~kFieldStatic;
    // Value-type field offsets count the object header, as for a boxed value.
    f->offset = static_cast<int32_t>(offset + (m_Class->IsValueType() ? kBoxedValueOffset : 0));
    f->type = type;
    f->parent = m_Class;
    f->attributes = fieldSpec.attributes;
    m_Class->fields.push_back(f);
    return f;
}

FieldDef* ClassBuilder::AddStaticField(const char* name, void* address, TypeRef type, const FieldSpec& fieldSpec)
{
    FieldDef* f = new FieldDef();
    f->name = name;
    f->flags = ((fieldSpec.flags & kFieldAccessMask) ? fieldSpec.flags : (fieldSpec.flags | kFieldPrivate)) | kFieldStatic;
    f->offset = -1;
    f->staticAddress = address;
    f->type = type;
    f->parent = m_Class;
    f->attributes = fieldSpec.attributes;
    m_Class->fields.push_back(f);
    return f;
}

MethodDef* ClassBuilder::AddMethodRecord(const char* name, MethodThunk thunk, TypeRef ret, std::vector<TypeRef> params,
                                         uint32_t flags)
{
    MethodDef* m = new MethodDef();
    m->name = name;
    m->klass = m_Class;
    m->flags = flags;
    m->returnType = ret;
    m->parameters = std::move(params);
    m->thunk = thunk;
    m_Class->methods.push_back(m);
    return m;
}

Image* GetOrCreateImage(const char* fileName)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    auto it = r.imagesByName.find(fileName);
    if (it != r.imagesByName.end())
        return it->second;
    Image* image = new Image();
    image->name = fileName;
    std::string assembly = fileName;
    for (const char* ext : {".dll", ".exe"})
        if (assembly.size() > 4 && assembly.compare(assembly.size() - 4, 4, ext) == 0)
            assembly.resize(assembly.size() - 4);
    image->assembly = assembly;
    r.images.push_back(image);
    r.imagesByName.emplace(fileName, image);
    return image;
}

ClassInfo* BuildClass(const ClassSetup& s)
{
    ClassInfo* k = new ClassInfo();
    k->name = s.name;
    k->namespaze = s.namespaze ? s.namespaze : "";
    k->parent = s.parent;
    k->flags = s.flags;
    k->typeCode = s.typeCode;
    k->valueSize = s.valueSize;
    k->instanceAlign = static_cast<int32_t>(s.align ? s.align : 8);
    k->construct = s.construct;
    k->valueDestroy = s.valueDestroy;
    k->valueCopy = s.valueCopy;
    k->arrayConstruct[0] = s.arrayConstruct[0];
    k->arrayConstruct[1] = s.arrayConstruct[1];
    if (k->IsValueType())
    {
        k->instanceSize = static_cast<int32_t>(kBoxedValueOffset + static_cast<size_t>(s.valueSize));
        k->construct = [](void* memory) -> Object* { return new (memory) BoxedValue(); };
        if (!k->parent)
            k->parent = (s.flags & kClassEnum) ? EnumBaseClass() : ValueTypeClass();
    }
    else
        k->instanceSize = static_cast<int32_t>(s.size);
    if (k->IsInterface())
        k->typeAttributes = kTypeAttrPublic | kTypeAttrInterface | kTypeAttrAbstract;
    else if (k->IsAbstract())
        k->typeAttributes |= kTypeAttrAbstract;
    if (k->IsValueType())
        k->typeAttributes |= kTypeAttrSealed;
    // Engine-object equality is inherited.
    if (k->parent && (k->parent->flags & kClassEngineObject))
        k->flags |= kClassEngineObject;
    Image* image = GetOrCreateImage(s.image ? s.image : ZORVO_CORLIB);
    k->image = image;
    {
        std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
        image->classes.push_back(k);
    }
    if (s.describe)
    {
        ClassBuilder b(k);
        s.describe(b);
    }
    return k;
}

ClassRegistrar::ClassRegistrar(ClassInfo* (*get)())
{
    get();
}

std::vector<Image*> RuntimeImages()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    return GetRegistry().images;
}

std::vector<ClassInfo*> RuntimeAllClasses()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    std::vector<ClassInfo*> all;
    for (Image* image : GetRegistry().images)
        all.insert(all.end(), image->classes.begin(), image->classes.end());
    return all;
}

ClassInfo* ImageClassByName(Image* image, const char* namespaze, const char* name)
{
    if (!image || !name)
        return nullptr;
    const char* ns = namespaze ? namespaze : "";
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    for (ClassInfo* k : image->classes)
        if (!k->declaringClass && std::strcmp(k->name, name) == 0 && std::strcmp(k->namespaze, ns) == 0)
            return k;
    return nullptr;
}

// ---- Set-up -----------------------------------------------------------------------------------------

void RuntimeSetStartupOption(int) {}
void RuntimeSetCommandLine(int, const char* const*) {}
void RuntimeSetConfigDirectory(const char*) {}
void RuntimeSetDataDirectory(const char*) {}

Domain* RuntimeInitialize(const char* domainName)
{
    if (!g_Initialized.exchange(true))
    {
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C"); // number texts of the runtime are culture-invariant
        if (domainName)
            g_Domain.name = domainName;
        GetOrCreateImage(ZORVO_CORLIB);
        RegisterCorlibClasses();
    }
    RuntimeThreadAttach(&g_Domain);
    return &g_Domain;
}
void RuntimeShutdown()
{
    g_Initialized.store(false);
}
bool RuntimeIsInitialized()
{
    return g_Initialized.load();
}
const char* RuntimeVersion()
{
    return "v2.0.50727";
}
Domain* RuntimeGetDomain()
{
    return &g_Domain;
}

// ---- Internal calls ---------------------------------------------------------------------------------

void RuntimeAddInternalCall(const char* name, const void* function, const std::type_info* signature)
{
    if (!name)
        return;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    r.icallFunctions[name] = function;
    if (signature)
        r.icallSignatures[name] = signature;
    else
        r.icallSignatures.erase(name);
}

static const void* ResolveInternalCallImpl(const char* name, const std::type_info* signature)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    std::string key = name;
    auto it = r.icallFunctions.find(key);
    if (it == r.icallFunctions.end())
    {
        const size_t paren = key.find('(');
        if (paren == std::string::npos)
            return nullptr;
        key.resize(paren);
        it = r.icallFunctions.find(key);
        if (it == r.icallFunctions.end())
            return nullptr;
    }
    if (signature)
    {
        auto sig = r.icallSignatures.find(key);
        if (sig == r.icallSignatures.end() || *sig->second != *signature)
        {
            RuntimeLogError(("Internal call '" + key + "' is registered with another signature").c_str());
            return nullptr;
        }
    }
    return it->second;
}
const void* ResolveInternalCall(const char* name)
{
    return ResolveInternalCallImpl(name, nullptr);
}
const void* ResolveInternalCallTyped(const char* name, const std::type_info& signature)
{
    return ResolveInternalCallImpl(name, &signature);
}

// ---- Images -------------------------------------------------------------------------------------------

Image* RuntimeAssemblyOpen(Domain*, const char* fileName)
{
    if (!fileName)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    Registry& r = GetRegistry();
    for (const char* suffix : {"", ".dll", ".exe"})
    {
        auto it = r.imagesByName.find(std::string(fileName) + suffix);
        if (it != r.imagesByName.end())
            return it->second;
    }
    return nullptr;
}
Image* RuntimeAssemblyImage(Image* assembly)
{
    return assembly;
}
Image* CorlibImage()
{
    return GetOrCreateImage(ZORVO_CORLIB);
}
const char* RuntimeImageName(Image* image)
{
    return image ? image->assembly.c_str() : nullptr;
}

// ---- Objects ---------------------------------------------------------------------------------------

Object* AllocateObjectPartlyZeroed(ClassInfo* klass, size_t extraBytes, size_t skipBegin, size_t skipEnd) noexcept
{
    if (!klass || !klass->construct || klass->IsAbstract() || klass->IsInterface())
        return nullptr;
    const size_t size = static_cast<size_t>(klass->instanceSize) + extraBytes;
    const size_t bytes = size < sizeof(Object) ? sizeof(Object) : size;
    void* memory = AllocateWithLabel(bytes, kDefaultMemoryAlignment, kMemMono, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    if (skipEnd > bytes)
        skipEnd = bytes;
    if (skipBegin >= skipEnd)
        std::memset(memory, 0, bytes);
    else
    {
        std::memset(memory, 0, skipBegin);
        std::memset(static_cast<char*>(memory) + skipEnd, 0, bytes - skipEnd);
    }
    Object* o = klass->construct(memory);
    o->m_Class = klass;
    g_LiveObjects.fetch_add(1, std::memory_order_relaxed);
    return o;
}

Object* AllocateObject(ClassInfo* klass, size_t extraBytes) noexcept
{
    return AllocateObjectPartlyZeroed(klass, extraBytes, 0, 0);
}

Ref<Object> RuntimeApiNewObjectSafe(ClassInfo* klass) noexcept
{
    Object* o = AllocateObject(klass);
    if (!o)
        return nullptr;
    o->AddRef();
    return Ref<Object>::Adopt(o);
}

ClassInfo* RuntimeObjectClass(const Object* o) noexcept
{
    return o ? o->m_Class : nullptr;
}

const MethodDef* FindDefaultConstructor(const ClassInfo* klass) noexcept
{
    for (const ClassInfo* c = klass; c; c = c->parent)
        for (const MethodDef* m : c->methods)
            if (!m->IsStatic() && m->parameters.empty() && std::strcmp(m->name, ".ctor") == 0)
                return m;
    return nullptr;
}

void RunDefaultConstructor(Object* o)
{
    if (!o)
        ThrowNullReferenceException();
    if (const MethodDef* ctor = FindDefaultConstructor(o->m_Class))
        ctor->thunk(ctor, o, nullptr, nullptr);
}

namespace
{
bool RefuseUnattached(const MethodDef* method);
}

bool RuntimeObjectInit(Object* o, Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    const MethodDef* ctor = o ? FindDefaultConstructor(o->m_Class) : nullptr;
    if (!ctor)
        return o != nullptr;
    if (RefuseUnattached(ctor))
        return false;
    Ref<Exception> caught;
    RuntimeInvoke(ctor, o, nullptr, &caught);
    if (exception)
        *exception = caught;
    return caught.Get() == nullptr;
}

// ---- Reference slots ------------------------------------------------------------------------------

Object* RuntimeLoadReference(const void* slot, const ClassInfo* declaredClass) noexcept
{
    void* p = *static_cast<void* const*>(slot);
    if (!p)
        return nullptr;
    if (declaredClass && declaredClass->IsInterface())
        return static_cast<Interface*>(p)->InterfaceObject();
    return static_cast<Object*>(p);
}

void RuntimeStoreReference(void* slot, const ClassInfo* declaredClass, Object* value)
{
    void* stored = value;
    if (value && declaredClass)
    {
        if (!detail::ObjectIsInstanceOf(value, declaredClass))
            ThrowInvalidCastException();
        if (declaredClass->IsInterface())
        {
            stored = declaredClass->fromObject ? declaredClass->fromObject(value) : nullptr;
            if (!stored)
                ThrowInvalidCastException();
        }
    }
    Object* old = RuntimeLoadReference(slot, declaredClass);
    if (value)
        value->AddRef();
    *static_cast<void**>(slot) = stored;
    if (old)
        old->Release();
}

// ---- Strings and arrays ---------------------------------------------------------------------------------

Ref<String> RuntimeStringNew(const char* utf8)
{
    return String::New(utf8 ? utf8 : "");
}
Ref<String> RuntimeStringNewLen(const char* utf8, int32_t byteLength)
{
    if (!utf8 || byteLength <= 0)
        return String::Empty();
    return String::New(std::string_view(utf8, static_cast<size_t>(byteLength)));
}
int32_t RuntimeStringLength(const String* s) noexcept
{
    return s ? s->Length() : 0;
}
const char16_t* RuntimeStringChars(const String* s) noexcept
{
    return s ? s->Chars() : nullptr;
}
bool RuntimeStringToUtf8(const String* s, std::string& out)
{
    out.clear();
    if (!s)
        return false;
    bool ok = true;
    std::string text = Utf16ToUtf8(s->View(), &ok);
    if (!ok)
        return false;
    out = std::move(text);
    return true;
}

int32_t RuntimeArrayLength(const ArrayBase* a) noexcept
{
    return a ? a->GetLength() : 0;
}
ClassInfo* RuntimeArrayClassOf(ClassInfo* elementClass, int32_t rank)
{
    return ArrayClassOf(elementClass, rank);
}
Ref<ArrayBase> RuntimeArrayNew(ClassInfo* elementClass, int32_t length)
{
    return NewArray(elementClass, length);
}
Ref<ArrayBase> RuntimeArrayNew2D(ClassInfo* elementClass, int32_t length0, int32_t length1)
{
    return NewArray2D(elementClass, length0, length1);
}
int32_t RuntimeClassArrayElementSize(const ClassInfo* arrayClass) noexcept
{
    return arrayClass ? arrayClass->elementSize : 0;
}

std::string RuntimeTypeName(const TypeRef& type)
{
    ClassInfo* k = type.Class();
    if (!k)
        return std::string();
    return type.byRef ? k->FullName() + "&" : k->FullName();
}

std::string RuntimeShortTypeName(const TypeRef& type)
{
    std::string name = RuntimeTypeName(type);
    const size_t generic = name.find('`');
    const size_t dot = name.rfind('.', generic);
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// ---- Boxing -------------------------------------------------------------------------------------------

Ref<Object> RuntimeValueBox(ClassInfo* valueClass, const void* value)
{
    if (!valueClass || !valueClass->IsValueType())
        return nullptr;
    Object* o = AllocateObject(valueClass);
    if (!o)
        return nullptr;
    o->AddRef();
    Ref<Object> box = Ref<Object>::Adopt(o);
    void* dst = reinterpret_cast<char*>(o) + kBoxedValueOffset;
    if (value)
    {
        if (valueClass->valueCopy)
            valueClass->valueCopy(dst, value);
        else
            std::memcpy(dst, value, static_cast<size_t>(valueClass->valueSize));
    }
    return box;
}

void* RuntimeObjectUnbox(Object* o) noexcept
{
    if (!o || !o->m_Class || !o->m_Class->IsValueType())
        return nullptr;
    return reinterpret_cast<char*>(o) + kBoxedValueOffset;
}

bool BoxMatches(const ClassInfo* boxClass, const ClassInfo* valueClass) noexcept
{
    if (!boxClass || !valueClass)
        return false;
    if (boxClass == valueClass)
        return true;
    const ClassInfo* a = boxClass->IsEnum() ? boxClass->enumBaseType : boxClass;
    const ClassInfo* b = valueClass->IsEnum() ? valueClass->enumBaseType : valueClass;
    return a && a == b;
}

// ---- Invocation --------------------------------------------------------------------------------------

namespace
{
Ref<Exception> ExceptionFromCurrent()
{
    try
    {
        throw;
    }
    catch (const ManagedException& e)
    {
        return e.Get();
    }
    catch (const std::bad_alloc&)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "OutOfMemoryException", nullptr);
    }
    catch (const std::exception& e)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "Exception", e.what());
    }
    catch (...)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "Exception", nullptr);
    }
}

Ref<Object> InvokeChecked(const MethodDef* method, Object* target, void** args)
{
    RuntimeFrameScope frame(method);
    if (!method->IsStatic() && !target)
        ThrowNullReferenceException();
    if (method->isGeneric)
        ThrowWithMessage(ImageClassByName(CorlibImage(), "System", "InvalidOperationException"),
                         "Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true.");
    // Value and by-reference arguments are read through their pointers: a missing one is refused.
    const size_t count = method->parameters.size();
    for (size_t i = 0; i < count; ++i)
    {
        const TypeRef& p = method->parameters[i];
        if ((!args || !args[i]) && (p.byRef || !p.IsReference()))
            ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetParameterCountException"),
                             "Parameter count mismatch.");
    }
    const TypeRef& rt = method->returnType;
    if (rt.code == kTypeVoid)
    {
        method->thunk(method, target, args, nullptr);
        return nullptr;
    }
    if (rt.IsReference())
    {
        Object* slot = nullptr;
        method->thunk(method, target, args, &slot);
        return Ref<Object>::Adopt(slot);
    }
    ClassInfo* valueClass = rt.Class();
    Object* box = AllocateObject(valueClass);
    if (!box)
        throw std::bad_alloc();
    box->AddRef();
    Ref<Object> result = Ref<Object>::Adopt(box);
    method->thunk(method, target, args, reinterpret_cast<char*>(box) + kBoxedValueOffset);
    return result;
}

[[gnu::cold, gnu::noinline]] bool ReportUnattached(const MethodDef* method)
{
    std::string text = "Managed method '";
    text += method->klass ? method->klass->FullName() : std::string("?");
    text += "::";
    text += method->name;
    text += "' was not run: the calling thread is not attached to the runtime";
    RuntimeLogError(text.c_str());
    return true;
}

bool RefuseUnattached(const MethodDef* method)
{
    return RuntimeCurrentThread() == nullptr && ReportUnattached(method);
}
} // namespace

Ref<Object> RuntimeInvoke(const MethodDef* method, Object* target, void** args, Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->thunk || RefuseUnattached(method))
        return nullptr;
    try
    {
        RuntimeKeepAliveScope keepAlive;
        return InvokeChecked(method, target, args);
    }
    catch (...)
    {
        Ref<Exception> e = ExceptionFromCurrent();
        if (exception)
            *exception = std::move(e);
        return nullptr;
    }
}

bool RuntimeMayCallOnThisThread(const MethodDef* method) noexcept { return !RefuseUnattached(method); }

Ref<Exception> RuntimeExceptionFromCurrent() noexcept
{
    try
    {
        return ExceptionFromCurrent();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool RuntimeIsPlainInstanceCall(const MethodDef* method) noexcept
{
    return method && method->thunk && !method->IsStatic() && !method->isGeneric && method->parameters.empty() &&
           method->returnType.code == kTypeVoid;
}

Ref<Exception> RuntimeInvokeWithoutArguments(const MethodDef* method, Object* target) noexcept
{
    // The checks of InvokeChecked that a parameterless instance method returning nothing passes
    // whatever the call: only the thread and the target are left to look at.
    Ref<Exception> exception;
    if (!RuntimeIsPlainInstanceCall(method))
    {
        RuntimeInvoke(method, target, nullptr, &exception);
        return exception;
    }
    if (RefuseUnattached(method))
        return exception;
    try
    {
        if (!target)
            ThrowNullReferenceException();
        RuntimeKeepAliveScope keepAlive;
        RuntimeFrameScope frame(method);
        method->thunk(method, target, nullptr, nullptr);
    }
    catch (...)
    {
        exception = ExceptionFromCurrent();
    }
    return exception;
}

namespace
{
// Widening of a boxed primitive to a primitive parameter, as late-bound calls allow.
bool WidenPrimitive(const Object* box, TypeCode to, void* out)
{
    const ClassInfo* k = box->m_Class;
    if (k->IsEnum())
        k = k->enumBaseType;
    if (!k)
        return false;
    const void* v = reinterpret_cast<const char*>(box) + kBoxedValueOffset;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool isSigned = true, isFloat = false;
    switch (k->typeCode)
    {
    case kTypeI1: i = *static_cast<const int8_t*>(v); break;
    case kTypeI2: i = *static_cast<const int16_t*>(v); break;
    case kTypeI4: i = *static_cast<const int32_t*>(v); break;
    case kTypeI8: i = *static_cast<const int64_t*>(v); break;
    case kTypeU1: u = *static_cast<const uint8_t*>(v); isSigned = false; break;
    case kTypeU2: u = *static_cast<const uint16_t*>(v); isSigned = false; break;
    case kTypeChar: u = *static_cast<const char16_t*>(v); isSigned = false; break;
    case kTypeU4: u = *static_cast<const uint32_t*>(v); isSigned = false; break;
    case kTypeU8: u = *static_cast<const uint64_t*>(v); isSigned = false; break;
    case kTypeR4: d = *static_cast<const float*>(v); isFloat = true; break;
    default: return false;
    }
    if (isFloat)
    {
        if (to != kTypeR8)
            return false;
        *static_cast<double*>(out) = d;
        return true;
    }
    const int64_t s = isSigned ? i : static_cast<int64_t>(u);
    const int rank = [&] {
        switch (k->typeCode)
        {
        case kTypeI1: case kTypeU1: return 1;
        case kTypeI2: case kTypeU2: case kTypeChar: return 2;
        case kTypeI4: case kTypeU4: return 4;
        default: return 8;
        }
    }();
    switch (to)
    {
    case kTypeI2: if (rank >= 2 || (!isSigned && rank >= 1 && k->typeCode != kTypeU1)) return false; *static_cast<int16_t*>(out) = static_cast<int16_t>(s); return true;
    case kTypeI4: if (rank > 4 || (!isSigned && rank == 4)) return false; *static_cast<int32_t*>(out) = static_cast<int32_t>(s); return true;
    case kTypeI8: if (!isSigned && rank == 8) return false; *static_cast<int64_t*>(out) = s; return true;
    case kTypeU2: if (isSigned || rank > 2) return false; *static_cast<uint16_t*>(out) = static_cast<uint16_t>(u); return true;
    case kTypeU4: if (isSigned || rank > 4) return false; *static_cast<uint32_t*>(out) = static_cast<uint32_t>(u); return true;
    case kTypeU8: if (isSigned) return false; *static_cast<uint64_t*>(out) = u; return true;
    case kTypeR4: *static_cast<float*>(out) = isSigned ? static_cast<float>(i) : static_cast<float>(u); return true;
    case kTypeR8: *static_cast<double*>(out) = isSigned ? static_cast<double>(i) : static_cast<double>(u); return true;
    default: return false;
    }
}
} // namespace

Ref<Object> RuntimeInvokeConvertArgs(const MethodDef* method, Object* target, Object* const* args, int32_t count,
                                     Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->thunk || RefuseUnattached(method))
        return nullptr;
    try
    {
        RuntimeKeepAliveScope keepAlive;
        const int32_t n = method->ParameterCount();
        if (count != n)
            ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetParameterCountException"),
                             "Parameter count mismatch.");
        std::vector<void*> pointers(static_cast<size_t>(n));
        std::vector<Ref<Object>> temporaries;
        std::vector<Object*> refSlots(static_cast<size_t>(n), nullptr);
        for (int32_t i = 0; i < n; ++i)
        {
            const TypeRef& p = method->parameters[static_cast<size_t>(i)];
            Object* a = args ? args[i] : nullptr;
            ClassInfo* pk = p.Class();
            if (p.IsReference())
            {
                if (a && pk && !detail::ObjectIsInstanceOf(a, pk))
                {
                    std::string text = "Object of type '" + a->m_Class->FullName() + "' cannot be converted to type '" +
                                       pk->FullName() + "'.";
                    ThrowArgumentException(text.c_str(), nullptr);
                }
                if (p.byRef)
                {
                    if (a)
                        a->AddRef(); // the slot owns what it holds
                    refSlots[static_cast<size_t>(i)] = a;
                    pointers[static_cast<size_t>(i)] = &refSlots[static_cast<size_t>(i)];
                }
                else
                    pointers[static_cast<size_t>(i)] = a;
                continue;
            }
            // A value parameter: the boxed argument of its class, a widened primitive, or the zero value for null.
            if (a && BoxMatches(a->m_Class, pk))
            {
                pointers[static_cast<size_t>(i)] = RuntimeObjectUnbox(a);
                continue;
            }
            Ref<Object> temp = RuntimeValueBox(pk, nullptr);
            if (!temp.Get())
                ThrowArgumentException("Parameter type is not a value type.", nullptr);
            if (a && !(a->m_Class->IsValueType() && WidenPrimitive(a, pk->IsEnum() ? pk->enumBaseType->typeCode : pk->typeCode,
                                                                    RuntimeObjectUnbox(temp.Get()))))
            {
                std::string text = "Object of type '" + a->m_Class->FullName() + "' cannot be converted to type '" +
                                   pk->FullName() + "'.";
                ThrowArgumentException(text.c_str(), nullptr);
            }
            pointers[static_cast<size_t>(i)] = RuntimeObjectUnbox(temp.Get());
            temporaries.push_back(std::move(temp));
        }
        struct SlotRelease
        {
            std::vector<Object*>& slots;
            ~SlotRelease()
            {
                for (Object* o : slots)
                    if (o)
                        o->Release();
            }
        } release{refSlots};
        // By-reference slots own what the method stored; the caller's objects are not updated.
        return InvokeChecked(method, target, pointers.data());
    }
    catch (...)
    {
        Ref<Exception> e = ExceptionFromCurrent();
        if (exception)
            *exception = std::move(e);
        return nullptr;
    }
}

static bool SameSignature(const MethodDef* a, const MethodDef* b)
{
    if (a->parameters.size() != b->parameters.size())
        return false;
    for (size_t i = 0; i < a->parameters.size(); ++i)
        if (a->parameters[i].code != b->parameters[i].code)
            return false;
    return true;
}

const MethodDef* RuntimeClassVirtualMethod(const ClassInfo* klass, const MethodDef* method) noexcept
{
    if (!klass || !method)
        return nullptr;
    if (method->IsStatic())
        return method;
    for (const ClassInfo* c = klass; c; c = c->parent)
    {
        for (const MethodDef* m : c->methods)
            if (m == method || (std::strcmp(m->name, method->name) == 0 && !m->IsStatic() && SameSignature(m, method)))
                return m;
        if (c == method->klass)
            return method;
    }
    // An interface method implemented without its own record keeps the interface's record when
    // the class implements the interface.
    if (method->klass && method->klass->IsInterface() && klass->IsSubclassOf(method->klass, true))
        return method;
    return nullptr;
}
const MethodDef* RuntimeObjectVirtualMethod(const Object* o, const MethodDef* method) noexcept
{
    return o ? RuntimeClassVirtualMethod(o->m_Class, method) : nullptr;
}

// ---- Call frames -----------------------------------------------------------------------------------

namespace
{
// A plain array, so that reaching it costs no per-access initialisation check: every managed call
// passes here. Calls nested deeper than the array are counted but not recorded.
constexpr int32_t kMaxRecordedFrames = 256;
using FrameRecord = RuntimeFrame;
struct FrameStack
{
    FrameRecord frames[kMaxRecordedFrames];
    int32_t depth;
};
thread_local FrameStack tFrames;
} // namespace

void RuntimePushFrame(const MethodDef* method, const char* file, int32_t line) noexcept
{
    FrameStack& stack = tFrames;
    if (stack.depth < kMaxRecordedFrames)
        stack.frames[stack.depth] = FrameRecord{method, file, line};
    ++stack.depth;
}

RuntimeFrame* RuntimePushFrameRecord() noexcept
{
    FrameStack& stack = tFrames;
    RuntimeFrame* record = nullptr;
    if (stack.depth < kMaxRecordedFrames)
    {
        record = &stack.frames[stack.depth];
        *record = FrameRecord{};
    }
    ++stack.depth;
    return record;
}

void RuntimePopFrame() noexcept
{
    if (tFrames.depth > 0)
        --tFrames.depth;
}

std::vector<RuntimeFrame> RuntimeCurrentFrames()
{
    const FrameStack& stack = tFrames;
    std::vector<RuntimeFrame> frames;
    for (int32_t i = std::min(stack.depth, kMaxRecordedFrames) - 1; i >= 0; --i)
        frames.push_back(RuntimeFrame{stack.frames[i].method, stack.frames[i].file, stack.frames[i].line});
    return frames;
}

std::string RuntimeFormatRawStackTrace(const std::vector<RuntimeFrame>& frames)
{
    std::string text;
    for (const RuntimeFrame& frame : frames)
    {
        if (!frame.method || !frame.method->klass)
            continue;
        if (!text.empty())
            text += '\n';
        text += "at ";
        text += frame.method->klass->FullName();
        text += ':';
        text += frame.method->name;
        text += '(';
        for (size_t i = 0; i < frame.method->parameters.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += RuntimeShortTypeName(frame.method->parameters[i]);
        }
        text += ')';
        if (frame.file && *frame.file)
        {
            text += " in: ";
            text += frame.file;
            text += ':';
            text += std::to_string(frame.line);
        }
    }
    return text;
}

// ---- Exceptions -------------------------------------------------------------------------------------

Ref<Exception> RuntimeExceptionFromName(Image* image, const char* namespaze, const char* name, const char* message)
{
    ClassInfo* k = ImageClassByName(image ? image : CorlibImage(), namespaze, name);
    if (!k || !k->IsSubclassOf(Exception::StaticClass(), false))
        return nullptr;
    Object* raw = AllocateObject(k);
    if (!raw)
        return nullptr;
    raw->AddRef();
    Ref<Exception> e = Ref<Exception>::Adopt(static_cast<Exception*>(raw));
    RuntimeObjectInit(raw, nullptr);
    if (message)
        e->SetMessage(String::New(message));
    return e;
}

void RaiseManagedException(const Ref<Exception>& exception)
{
    if (!exception.Get())
        ThrowNullReferenceException();
    throw ManagedException(exception);
}

// ---- Handles ------------------------------------------------------------------------------------------

namespace
{
struct HandleTable
{
    std::mutex mutex;
    std::vector<Ref<Object>> slots{Ref<Object>()}; // slot 0 is never handed out
    std::vector<uint8_t> inUse{0};
    std::vector<uint32_t> freeSlots;
    int32_t used = 0;
};
HandleTable& Handles()
{
    static HandleTable* t = new HandleTable();
    return *t;
}
} // namespace

uint32_t RuntimeGCHandleNew(Object* o, bool)
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint32_t index;
    if (!t.freeSlots.empty())
    {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
        t.slots[index] = Ref<Object>(o);
        t.inUse[index] = 1;
    }
    else
    {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back(o);
        t.inUse.push_back(1);
    }
    ++t.used;
    return index;
}
Object* RuntimeGCHandleTarget(uint32_t handle) noexcept
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return handle > 0 && handle < t.slots.size() ? t.slots[handle].Get() : nullptr;
}
namespace
{
// Objects whose last handle was freed inside a keep-alive scope of this thread.
struct KeptAlive
{
    int32_t depth = 0;
    std::vector<Ref<Object>> objects;
};
thread_local KeptAlive tKeptAlive;
} // namespace

RuntimeKeepAliveScope::RuntimeKeepAliveScope() noexcept { ++tKeptAlive.depth; }

RuntimeKeepAliveScope::~RuntimeKeepAliveScope()
{
    KeptAlive& kept = tKeptAlive;
    if (kept.depth > 1)
    {
        --kept.depth;
        return;
    }
    // Releasing may destroy objects that free further handles: those are let go at once.
    kept.depth = 0;
    std::vector<Ref<Object>> objects;
    objects.swap(kept.objects);
    objects.clear();
}

void RuntimeGCHandleFree(uint32_t handle) noexcept
{
    Ref<Object> dropped;
    {
        HandleTable& t = Handles();
        std::lock_guard<std::mutex> lock(t.mutex);
        if (handle == 0 || handle >= t.slots.size() || !t.inUse[handle])
            return; // unknown or already free
        t.inUse[handle] = 0;
        dropped = std::move(t.slots[handle]);
        t.freeSlots.push_back(handle);
        --t.used;
    }
    KeptAlive& kept = tKeptAlive;
    if (kept.depth > 0 && dropped.Get() && dropped->GetRefCount() == 1)
    {
        try
        {
            kept.objects.push_back(std::move(dropped));
        }
        catch (...)
        {
            // Without room to keep it, the object goes now, as it would outside a scope.
        }
    }
}
int32_t RuntimeGCHandleCount() noexcept
{
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.used;
}

void RuntimeCollectGarbage()
{
    // Objects are freed when their last reference goes; nothing is pending here.
}

// ---- Liveness scan ------------------------------------------------------------------------------------

struct LivenessState
{
    ClassInfo* filter;
    int32_t maxCount;
    LivenessCallback callback;
    void* userData;
    std::unordered_set<Object*> visited;
    std::vector<Object*> pending;
    std::vector<Object*> batch;
};

namespace
{
Object* ReferenceIn(const void* slot, const ClassInfo* fieldClass)
{
    void* p = *static_cast<void* const*>(slot);
    if (!p)
        return nullptr;
    if (fieldClass && fieldClass->IsInterface())
        return static_cast<Interface*>(p)->InterfaceObject();
    return static_cast<Object*>(p);
}

void Push(LivenessState* s, Object* o)
{
    if (o && s->visited.insert(o).second)
        s->pending.push_back(o);
}

void ScanValue(LivenessState* s, const ClassInfo* valueClass, const unsigned char* data);

void ScanField(LivenessState* s, const FieldDef* f, const unsigned char* base)
{
    const TypeRef& t = f->type;
    const unsigned char* slot = base + f->offset;
    if (t.code == kTypeString)
        return;
    if (t.IsReference())
        Push(s, ReferenceIn(slot, t.Class()));
    else if (t.code == kTypeValueType)
        ScanValue(s, t.Class(), slot - kBoxedValueOffset);
}

void ScanValue(LivenessState* s, const ClassInfo* valueClass, const unsigned char* data)
{
    if (!valueClass || valueClass->IsEnum())
        return;
    for (const FieldDef* f : valueClass->fields)
        if (!f->IsStatic())
            ScanField(s, f, data);
}

void ScanObject(LivenessState* s, Object* o)
{
    const ClassInfo* k = o->m_Class;
    if (!k)
        return;
    if (k->IsArray())
    {
        ArrayBase* a = static_cast<ArrayBase*>(o);
        const ClassInfo* e = k->elementClass;
        if (!e || e->typeCode == kTypeString || (e->IsValueType() && e->fields.empty()))
            return;
        for (int32_t i = 0; i < a->GetLength(); ++i)
        {
            const unsigned char* slot = static_cast<const unsigned char*>(a->ElementAddress(i));
            if (e->IsValueType())
                ScanValue(s, e, slot - kBoxedValueOffset);
            else
                Push(s, ReferenceIn(slot, e));
        }
        return;
    }
    if (k->IsValueType())
    {
        ScanValue(s, k, reinterpret_cast<const unsigned char*>(o));
        return;
    }
    for (const ClassInfo* c = k; c; c = c->parent)
        for (const FieldDef* f : c->fields)
            if (!f->IsStatic())
                ScanField(s, f, reinterpret_cast<const unsigned char*>(o));
}

void Flush(LivenessState* s)
{
    if (!s->batch.empty() && s->callback)
        s->callback(s->batch.data(), static_cast<int32_t>(s->batch.size()), s->userData);
    s->batch.clear();
}

void Drain(LivenessState* s)
{
    while (!s->pending.empty())
    {
        Object* o = s->pending.back();
        s->pending.pop_back();
        if (!s->filter || (o->m_Class && o->m_Class->IsSubclassOf(s->filter, false)))
        {
            s->batch.push_back(o);
            if (s->maxCount > 0 && static_cast<int32_t>(s->batch.size()) >= s->maxCount)
                Flush(s);
        }
        ScanObject(s, o);
    }
}
} // namespace

LivenessState* LivenessCalculationBegin(ClassInfo* filter, int32_t maxCount, LivenessCallback callback, void* userData)
{
    LivenessState* s = new LivenessState();
    s->filter = filter;
    s->maxCount = maxCount;
    s->callback = callback;
    s->userData = userData;
    return s;
}
void LivenessCalculationFromRoot(Object* root, LivenessState* state)
{
    if (!state)
        return;
    Push(state, root);
    Drain(state);
}
void LivenessCalculationFromStatics(LivenessState* state)
{
    if (!state)
        return;
    for (ClassInfo* k : RuntimeAllClasses())
        for (const FieldDef* f : k->fields)
        {
            if (!f->IsStatic() || !f->staticAddress || f->type.code == kTypeString)
                continue;
            if (f->type.IsReference())
                Push(state, ReferenceIn(f->staticAddress, f->type.Class()));
            else if (f->type.code == kTypeValueType)
                ScanValue(state, f->type.Class(), static_cast<const unsigned char*>(f->staticAddress) - kBoxedValueOffset);
            Drain(state);
        }
}
void LivenessCalculationEnd(LivenessState* state)
{
    if (!state)
        return;
    Flush(state);
    delete state;
}

// ---- Threads ----------------------------------------------------------------------------------------

struct RuntimeThread
{
    std::thread::id id;
    Domain* domain;
};

namespace
{
constexpr int kMaxAttachedThreads = 64;
std::mutex g_ThreadMutex;
int g_AttachedThreads = 0;

// A thread that ends while attached is detached on its way out.
struct ThreadSlot
{
    RuntimeThread* thread = nullptr;
    ~ThreadSlot()
    {
        if (!thread)
            return;
        delete thread;
        thread = nullptr;
        std::lock_guard<std::mutex> lock(g_ThreadMutex);
        --g_AttachedThreads;
    }
};
thread_local ThreadSlot t_Slot;
} // namespace

RuntimeThread* RuntimeCurrentThread() noexcept
{
    return t_Slot.thread;
}

RuntimeThread* RuntimeThreadAttach(Domain* domain)
{
    if (t_Slot.thread)
        return t_Slot.thread;
    if (!g_Initialized.load())
    {
        RuntimeLogError("Thread attach refused: the managed runtime is not initialized");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(g_ThreadMutex);
        if (g_AttachedThreads >= kMaxAttachedThreads)
        {
            RuntimeLogError("Thread attach refused: too many threads are attached to the managed runtime");
            return nullptr;
        }
        ++g_AttachedThreads;
    }
    t_Slot.thread = new RuntimeThread{std::this_thread::get_id(), domain ? domain : &g_Domain};
    return t_Slot.thread;
}

void RuntimeThreadDetach(RuntimeThread* thread)
{
    if (!thread)
        return;
    if (thread != t_Slot.thread)
    {
        RuntimeLogError("Thread detach refused: a thread can only detach itself from the managed runtime");
        return;
    }
    delete t_Slot.thread;
    t_Slot.thread = nullptr;
    std::lock_guard<std::mutex> lock(g_ThreadMutex);
    --g_AttachedThreads;
}

} // namespace System

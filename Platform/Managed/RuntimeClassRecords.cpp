// Class records: classes, fields, methods, attributes and interfaces.
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInternal.h"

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
using namespace internal;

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
    FieldDef* f = AddField(name, offset, type, fieldSpec.flags);
    f->attributes = fieldSpec.attributes;
    return f;
}

FieldDef* ClassBuilder::AddField(const char* name, size_t offset, TypeRef type, uint32_t flags)
{
    FieldDef* f = new FieldDef();
    f->name = name;
    f->flags = (flags & kFieldAccessMask) ? flags : (flags | kFieldPrivate);
    f->flags &= ~kFieldStatic;
    // Value-type field offsets count the object header, as for a boxed value.
    f->offset = static_cast<int32_t>(offset + (m_Class->IsValueType() ? kBoxedValueOffset : 0));
    f->type = type;
    f->parent = m_Class;
    m_Class->fields.push_back(f);
    return f;
}

FieldDef* ClassBuilder::AddStaticField(const char* name, void* address, TypeRef type, const FieldSpec& fieldSpec)
{
    FieldDef* f = AddStaticField(name, address, type, fieldSpec.flags);
    f->attributes = fieldSpec.attributes;
    return f;
}

FieldDef* ClassBuilder::AddStaticField(const char* name, void* address, TypeRef type, uint32_t flags)
{
    FieldDef* f = new FieldDef();
    f->name = name;
    f->flags = ((flags & kFieldAccessMask) ? flags : (flags | kFieldPrivate)) | kFieldStatic;
    f->offset = -1;
    f->staticAddress = address;
    f->type = type;
    f->parent = m_Class;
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
    m->knownTargetThunk = thunk;
    m_Class->methods.push_back(m);
    return m;
}

MethodDef* ClassBuilder::AddMethodRecord(const char* name, MethodThunk thunk, MethodThunk knownTargetThunk,
                                         bool (*targetCheck)(const Object* target), const TypeRef& ret,
                                         const TypeRef* params, int32_t paramCount, uint32_t flags)
{
    MethodDef* m = AddMethodRecord(name, thunk, ret, std::vector<TypeRef>(params, params + paramCount), flags);
    if (knownTargetThunk != nullptr)
    {
        m->knownTargetThunk = knownTargetThunk;
        m->targetCheck = targetCheck;
    }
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
} // namespace System

// The liveness scan over reference fields from statics and handles.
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
} // namespace System

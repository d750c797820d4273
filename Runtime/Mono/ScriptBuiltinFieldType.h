#pragma once
// Fills a ScriptBuiltinFieldType from a native type with a field list
// (template<class TransferFunction> void Transfer(TransferFunction&)). Include it only where a type is
// registered: it brings in the six transfer kinds.

#include <new>

#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"

template<class T>
ScriptBuiltinFieldType MakeScriptBuiltinFieldType(const char* typeName, int32_t nativePointerOffset, bool hasReferences)
{
    static_assert(sizeof(T) <= kScriptBuiltinValueCapacity && alignof(T) <= 16, "a built-in value fits the serializer's scratch");
    ScriptBuiltinFieldType type;
    type.typeName = typeName;
    type.nativePointerOffset = nativePointerOffset;
    type.hasReferences = hasReferences;
    type.valueSize = sizeof(T);
    type.construct = [](void* value) { new (value) T(); };
    type.destroy = [](void* value) { static_cast<T*>(value)->~T(); };
    type.assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    type.write = [](void* value, WriteTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    type.read = [](void* value, ReadTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    type.readSwapped = [](void* value, SwappedReadTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    type.typeTree = [](void* value, TypeTreeBuildTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    type.tolerantRead = [](void* value, TolerantReadTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    type.remap = [](void* value, PPtrRemapTransfer& t) { static_cast<T*>(value)->Transfer(t); };
    return type;
}

#pragma once
#include <cstddef>

#include "Runtime/Serialization/DeclareSerialize.h"

// A stored type name given as a template argument: StoredObject<Camera, "Camera">.
template<std::size_t N>
struct StoredTypeName
{
    char text[N];
    constexpr StoredTypeName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

// An object's field list as a data file stores it: under its type name, the object's own
// Transfer giving the fields.
template<class T, StoredTypeName kTypeName>
struct StoredObject
{
    DECLARE_SERIALIZE_TYPE(kTypeName.text, false, true)
    T& object;
    template<class TF>
    void Transfer(TF& transfer) { object.Transfer(transfer); }
};

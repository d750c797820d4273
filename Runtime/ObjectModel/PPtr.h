#pragma once
// A reference to an object by instance ID (0 = none). Dereferencing finds the object in the registry
// and, when it is not there, loads it through the persistent manager.

#include "Runtime/ObjectModel/Object.h"

template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return Deref(m_InstanceID) == nullptr; }

    // The object of that instance ID when it is a T; null otherwise.
    static T* Deref(int instanceID) { return dynamic_object_cast<T>(DerefInstanceID(instanceID)); }

    operator T*() const { return Deref(m_InstanceID); }
    T* operator->() const { return Deref(m_InstanceID); }
    T& operator*() const { return *Deref(m_InstanceID); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    // The serialized form: "m_FileID" / "m_PathID" (the serialization module's PPtr transfer).
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int m_InstanceID;
};

template<>
inline Object* PPtr<Object>::Deref(int instanceID)
{
    return DerefInstanceID(instanceID);
}

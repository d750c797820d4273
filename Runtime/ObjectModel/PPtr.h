#pragma once
// A reference to an object by instance ID (0 = none). Dereferencing finds the object in the registry
// and, when it is not there, loads it through the persistent manager.

#include <cstdint>

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"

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

// Transfer flag: references read from a file take the objects the loader has preallocated.
constexpr uint32_t kTransferReadPreallocatedObjects = 0x800000;

// An immediate pointer (a game object's component entries, a component's game object) travels in
// the reference form of a PPtr; reading, and remapping with write-back, resolve it to the object.
template<class T, class TransferFunction>
void TransferImmediatePtr(T*& pointer, const char* name, uint32_t metaFlags, TransferFunction& transfer)
{
    PPtr<T> reference(pointer);
    transfer.Transfer(reference, name, metaFlags);
    bool resolve = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        resolve = transfer.IsWriteBack();
    if (!resolve)
        return;
    int instanceID = reference.GetInstanceID();
    Object* object = (transfer.GetFlags() & kTransferReadPreallocatedObjects) != 0 ? PreallocateObjectForRead(instanceID)
                                                                                   : DerefInstanceID(instanceID);
    pointer = dynamic_object_cast<T>(object);
}

#pragma once
// Object references in field lists: "PPtr<ClassName>" nodes holding "m_FileID" and "m_PathID".
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

// "PPtr<" + the class name + ">" for a registered class, kept for the whole run.
const char* PPtrTypeString(int classID);

template<class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return PPtrTypeString(T::kClassID); }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = true;
    template<class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

template<class T>
template<class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    int32_t instanceID = GetInstanceID();
    transfer.TransferPPtr(instanceID);
    SetInstanceID(instanceID);
}

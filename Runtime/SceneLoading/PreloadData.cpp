#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(PreloadData)

PreloadData::PreloadData(int memLabel) : NamedObject(memLabel), m_Assets(kMemSerialization) {}

PreloadData::~PreloadData() {}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    // Bundle names hold no references: the remap walk stops after the assets.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_Dependencies, "m_Dependencies");
}
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterPreloadDataClass()
{
    SetClassImplementation(ClassID_PreloadData, &PreloadData::ProduceInstance, int(sizeof(PreloadData)));
}

#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(AssetBundleManifest)

namespace
{
const int kManifestHideFlags = 61;
}

AssetBundleManifest::AssetBundleManifest(int memLabel) : NamedObject(memLabel)
{
    SetHideFlags(kManifestHideFlags);
}

AssetBundleManifest::~AssetBundleManifest() {}

template<class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    // The manifest holds no references.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_AssetBundleNames, "AssetBundleNames");
        transfer.Transfer(m_AssetBundlesWithVariant, "AssetBundlesWithVariant");
        transfer.Transfer(m_AssetBundleInfos, "AssetBundleInfos");
    }
}
IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)

void RegisterAssetBundleManifestClass()
{
    SetClassImplementation(ClassID_AssetBundleManifest, &AssetBundleManifest::ProduceInstance,
                           int(sizeof(AssetBundleManifest)));
}

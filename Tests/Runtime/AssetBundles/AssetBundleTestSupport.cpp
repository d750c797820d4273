#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/EngineEnvironment.h"

namespace
{
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterAssetBundleClass, &RegisterAssetBundleManifestClass};
        startup.lastStage = kEngineStartClasses;
    });

int IdentityToInstanceID(int, int64_t pathID)
{
    return int(pathID);
}

void IdentityToFilePathID(int instanceID, int& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = instanceID;
}
} // namespace

AssetBundle* NewTestBundle()
{
    return static_cast<AssetBundle*>(ProduceObject(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
}

void DeleteTestBundle(AssetBundle* bundle)
{
    DeleteObject(bundle);
}

IdentityReferences::IdentityReferences()
{
    SetPersistentIDConversion(&IdentityToInstanceID, &IdentityToFilePathID);
}

IdentityReferences::~IdentityReferences()
{
    SetPersistentIDConversion(nullptr, nullptr);
}

void AddEntry(AssetBundle& bundle, const char* path, int asset, int index, int size)
{
    AssetInfo info;
    info.preloadIndex = index;
    info.preloadSize = size;
    info.asset = PPtr<Object>(asset);
    bundle.m_Container.insert(AssetBundle::Container::value_type(path, info));
}

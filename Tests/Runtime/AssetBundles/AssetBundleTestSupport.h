#pragma once
// Bundles made and deleted through the object model, and object references that travel as their
// instance IDs (file 0, path ID = instance ID) so that written bytes are predictable.

#include "Runtime/AssetBundles/AssetBundle.h"

AssetBundle* NewTestBundle();
void DeleteTestBundle(AssetBundle* bundle);
// Adds a container entry for the asset with its preload slice.
void AddEntry(AssetBundle& bundle, const char* path, int asset, int index = 0, int size = 0);

struct BundleHolder
{
    AssetBundle* bundle = NewTestBundle();
    BundleHolder() = default;
    BundleHolder(const BundleHolder&) = delete;
    BundleHolder& operator=(const BundleHolder&) = delete;
    ~BundleHolder() { DeleteTestBundle(bundle); }
    AssetBundle* operator->() { return bundle; }
    AssetBundle& operator*() { return *bundle; }
};

struct IdentityReferences
{
    IdentityReferences();
    ~IdentityReferences();
};

#pragma once
// The asset load request: a script asks a loaded bundle for the asset of a name and a class. The main
// thread finds the entries and the first entry's preload slice; the loading thread expands it through
// the bundle's dependencies and loads the objects; the asset is handed out once the request is done.

#include <string>
#include <vector>

#include "Runtime/SceneLoading/LoadOperation.h"

class AssetBundle;
class Object;

class LoadAssetBundleOperation : public LoadOperation
{
public:
    // An empty name asks for the main asset. classID filters the entries' objects (their class or a
    // class derived from it). The request starts with one reference, owned by the caller; with
    // nothing to load it is done at once, otherwise the preload manager queues it.
    LoadAssetBundleOperation(AssetBundle& bundle, const std::string& name, int classID);
    ~LoadAssetBundleOperation() override;

    void Perform() override;

    Object* GetAsset();
    void GetAllAssets(std::vector<Object*>& assets);

    bool IsMainAssetRequest() const { return m_MainAssetMode; }

private:
    void GetLoadedAssets(std::vector<Object*>& out, bool firstOnly);

    // The request keeps what it needs of its bundle, so that it never reads a bundle that was
    // unloaded meanwhile: the bundle's ID, its dependency names and the assets of the entries found.
    int m_BundleID;
    std::string m_Name;
    int m_ClassID;
    bool m_MainAssetMode;
    int m_MainAsset = 0;
    std::vector<int> m_RangeAssets;
    std::vector<std::string> m_Dependencies;
};

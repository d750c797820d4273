#pragma once
// An asset source for the loading tests: http addresses served from a table (bytes or an error,
// done after a number of polls), file addresses read from disk, bundles and assets as plain game
// objects, and a log of what was asked.

#include "Game/Loading/AssetSource.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Game
{
class BundleCatalog;
}

namespace LoadingTest
{
struct Served
{
    std::string body;
    std::string error;
    int polls = 1;
    // A bundle: the names of its assets.
    std::vector<std::string> assets;
};

inline Served Body(std::string body, std::string error = std::string())
{
    Served s;
    s.body = std::move(body);
    s.error = std::move(error);
    return s;
}

class Source : public Game::AssetSource
{
public:
    System::Ref<Game::WebDownload> Download(const std::string& url) override;
    bool UsesBundles() override { return usesBundles; }
    System::Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo* type) override;
    System::Ref<Game::AssetOperation> LoadBundleAsset(const System::Ref<ZorvoEngine::Object>& bundle,
                                                      const std::string& assetName) override;
    void UnloadBundle(const System::Ref<ZorvoEngine::Object>& bundle, bool unloadLoadedObjects) override;
    System::Ref<Game::AssetOperation> UnloadUnusedAssets() override;

    void Clear();

    bool usesBundles = true;
    std::map<std::string, Served> served;                 // by address
    std::map<std::string, std::string> resources;         // path -> asset name
    std::map<std::string, System::Ref<ZorvoEngine::Object>> prefabs; // path -> the object itself
    std::map<std::string, int> loads;                     // resources loads, by path
    // Text assets (engine TextAssets with these bytes), by resources path and by bundle asset name.
    std::map<std::string, std::string> textAssets;
    std::vector<std::string> requested;                   // addresses, in order
    std::vector<std::string> unloaded;                    // bundle names
    std::map<std::string, std::vector<std::string>> bundleAssets; // live bundle name -> assets
    int unloadUnused = 0;
};

Source& TheSource();
// A live engine text asset holding the bytes.
System::Ref<ZorvoEngine::Object> MakeTextAsset(const std::string& name, const std::string& bytes);
// The address of an http file of the test server.
std::string Http(const std::string& name);
// Serves a patch list of one file under `folderBase` (the edition folder's address ending in "/";
// empty: PathUtil's current base) and writes the same list as the device's version file: the patch
// pass of a preparation then fetches nothing.
void ServeCurrentPatchList(const std::string& folderBase = std::string());
// The game's packaged and persistent folders made afresh in root (whatever it held is removed), and
// PathUtil set to them with the download base given.
void UseGameFolders(const std::string& root, const std::string& downloadBase = "http://127.0.0.1/");
// A new run folder (NewTestFolder) holding the game's folders as UseGameFolders makes them; its path.
std::string NewGameFolders(const char* stem);
// The source installed as the game's asset source serving plain objects (no bundles), the asset
// manager reset.
void InstallWithoutBundles(Source& source);
// The source emptied and installed as the game's asset source (bundles as the source says), the
// asset manager reset and the bundle status cleared.
void InstallAfresh(Source& source);
// No asset source installed, the asset manager reset and the bundle status cleared.
void Uninstall();
// The catalogue served, enciphered, at the packaged catalogue's address.
void ServePackagedCatalog(Source& source, const Game::BundleCatalog& catalog);
// A packaged catalogue of version "7" naming each asset at "res/<name>" in bundle "b".
void ServePackagedAssets(Source& source, std::initializer_list<const char*> names);
} // namespace LoadingTest

#include "Tests/Support/GameLoading/LoadingTestSource.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/Object.h"
#include "Tests/Support/TestFolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace LoadingTest
{
using namespace System;

class FakeDownload : public Game::WebDownload
{
    ZORVO_CLASS(FakeDownload, Game::WebDownload)

    bool IsDone() override { return --polls <= 0; }
    Ref<String> Error() override { return error.empty() ? nullptr : String::New(error); }
    Ref<Array<uint8_t>> Bytes() override
    {
        if (disposed)
            return nullptr;
        Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(body.size()));
        std::copy(body.begin(), body.end(), a->Data());
        return a;
    }
    Ref<ZorvoEngine::Object> AssetBundle() override
    {
        if (disposed || !error.empty() || bundleName.empty())
            return nullptr;
        TheSource().bundleAssets[bundleName] = assets;
        return Ref<ZorvoEngine::Object>(New<ZorvoEngine::GameObject>(String::New(bundleName)).Get());
    }
    void Dispose() override { disposed = true; }

    std::string body, error, bundleName;
    std::vector<std::string> assets;
    int polls = 1;
    bool disposed = false;
};
ZORVO_DEFINE_CLASS_IN(FakeDownload, "Tests", "", "LoadingTestDownload") {}

class FakeOperation : public Game::AssetOperation
{
    ZORVO_CLASS(FakeOperation, Game::AssetOperation)

    bool IsDone() override { return --polls <= 0; }
    float Progress() override { return polls <= 0 ? 1.0f : 0.5f; }
    Ref<ZorvoEngine::Object> Asset() override { return asset; }

    Ref<ZorvoEngine::Object> asset;
    int polls = 1;
};
ZORVO_DEFINE_CLASS_IN(FakeOperation, "Tests", "", "LoadingTestOperation") {}

Ref<ZorvoEngine::Object> MakeTextAsset(const std::string& name, const std::string& bytes)
{
    auto* native = static_cast<::TextAsset*>(ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0));
    native->SetText(bytes);
    native->SetName(name.c_str());
    return ZorvoEngine::CheckedCast<ZorvoEngine::Object>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

Source& TheSource()
{
    static Source source;
    return source;
}

std::string Http(const std::string& name) { return "http://127.0.0.1/" + name; }

void ServeCurrentPatchList(const std::string& folderBase)
{
    Game::BundleCatalog list;
    list.version = "1";
    list.Put("base", Game::BundleCatalogEntry("", "", "base", 1, 1));
    const std::string text = Game::BundleCatalog::ToText(list);
    const std::string base = folderBase.empty() ? Game::PathUtil::GetBaseUrl() : folderBase;
    TheSource().served[base + Game::PathUtil::kPatchFolder + Game::VersionFiles::kPatchList] = Body(text);
    std::error_code ec;
    std::filesystem::create_directories(Game::PathUtil::PersistentFolder(), ec);
    Game::PathUtil::SaveText(Game::VersionFiles::kVersionListBase, text, false);
}

void Source::Clear()
{
    usesBundles = true;
    served.clear();
    resources.clear();
    prefabs.clear();
    loads.clear();
    textAssets.clear();
    requested.clear();
    unloaded.clear();
    bundleAssets.clear();
    unloadUnused = 0;
}

Ref<Game::WebDownload> Source::Download(const std::string& url)
{
    requested.push_back(url);
    Ref<FakeDownload> d = New<FakeDownload>();
    const std::string base = url.substr(0, url.find('?'));
    if (base.rfind("file://", 0) == 0)
    {
        std::ifstream f(base.substr(7), std::ios::binary);
        auto it = served.find(base);
        if (it != served.end())
        {
            d->body = it->second.body;
            d->error = it->second.error;
            d->assets = it->second.assets;
            d->polls = it->second.polls;
        }
        else if (f)
            d->body.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        else
            d->error = "Couldn't open file " + base;
    }
    else
    {
        auto it = served.find(base);
        if (it == served.end())
            d->error = "404 Not Found";
        else
        {
            d->body = it->second.body;
            d->error = it->second.error;
            d->assets = it->second.assets;
            d->polls = it->second.polls;
        }
    }
    if (!d->assets.empty())
    {
        const std::string file = base.substr(base.find_last_of('/') + 1);
        d->bundleName = file.substr(0, file.find('.'));
    }
    return d;
}

Ref<ZorvoEngine::Object> Source::LoadResource(const std::string& path, ClassInfo*)
{
    ++loads[path];
    auto text = textAssets.find(path);
    if (text != textAssets.end())
        return MakeTextAsset(path, text->second);
    if (auto prefab = prefabs.find(path); prefab != prefabs.end())
        return prefab->second;
    auto it = resources.find(path);
    if (it == resources.end())
        return nullptr;
    return Ref<ZorvoEngine::Object>(New<ZorvoEngine::GameObject>(String::New(it->second)).Get());
}

Ref<Game::AssetOperation> Source::LoadBundleAsset(const Ref<ZorvoEngine::Object>& bundle, const std::string& assetName)
{
    if (bundle.Get() == nullptr)
        ThrowNullReferenceException();
    Ref<FakeOperation> op = New<FakeOperation>();
    const auto& assets = bundleAssets[bundle->get_name()->ToUtf8()];
    auto text = textAssets.find(assetName);
    if (std::find(assets.begin(), assets.end(), assetName) == assets.end())
        ;
    else if (text != textAssets.end())
        op->asset = MakeTextAsset(assetName, text->second);
    else
        op->asset = Ref<ZorvoEngine::Object>(New<ZorvoEngine::GameObject>(String::New(assetName)).Get());
    return op;
}

void Source::UnloadBundle(const Ref<ZorvoEngine::Object>& bundle, bool)
{
    const std::string name = bundle->get_name()->ToUtf8();
    unloaded.push_back(name);
    bundleAssets.erase(name);
}

Ref<Game::AssetOperation> Source::UnloadUnusedAssets()
{
    ++unloadUnused;
    return New<FakeOperation>();
}
void UseGameFolders(const std::string& root, const std::string& downloadBase)
{
    const std::filesystem::path folder(root);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "packaged");
    std::filesystem::create_directories(folder / "persistent");
    Game::PathUtil::SetFolders((folder / "packaged").string(), (folder / "persistent").string(), downloadBase);
}

std::string NewGameFolders(const char* stem)
{
    const std::string root = NewTestFolder(stem);
    UseGameFolders(root);
    return root;
}

void InstallWithoutBundles(Source& source)
{
    source.usesBundles = false;
    Game::AssetSource::Install(&source);
    Game::AssetMgr::ResetForTests();
}

void InstallAfresh(Source& source)
{
    source.Clear();
    Game::AssetSource::Install(&source);
    Game::AssetMgr::ResetForTests();
    Game::BundleManager::SetStatus(0);
}

void Uninstall()
{
    Game::AssetSource::Install(nullptr);
    Game::AssetMgr::ResetForTests();
    Game::BundleManager::SetStatus(0);
}

void ServePackagedCatalog(Source& source, const Game::BundleCatalog& catalog)
{
    source.served[Game::PathUtil::PackagedFileUrl(Game::BundleFiles::kCatalogFile)] =
        Body(Game::PathUtil::Encipher(Game::BundleCatalog::ToText(catalog)));
}

void ServePackagedAssets(Source& source, std::initializer_list<const char*> names)
{
    Game::BundleCatalog catalog;
    catalog.version = "7";
    for (const char* name : names)
        catalog.Add(name, Game::BundleCatalogEntry("", std::string("res/") + name, "b", 1, 100));
    ServePackagedCatalog(source, catalog);
}
} // namespace LoadingTest

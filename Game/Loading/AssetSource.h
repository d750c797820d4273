#pragma once
// What the game's loaders need of the engine: GET downloads, assets from the application's
// resources or from asset bundles, and the unloading of unused assets. The bootstrap installs the
// engine's source at start-up; tests install their own.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace System
{
struct ClassInfo;
}

namespace Game
{
// One GET download. Routines yield null each frame until IsDone.
class WebDownload : public System::Object
{
    ZORVO_CLASS(WebDownload, System::Object)

    virtual bool IsDone() = 0;
    // Null or empty when the download succeeded.
    virtual System::Ref<System::String> Error() = 0;
    virtual System::Ref<System::Array<uint8_t>> Bytes() = 0;
    // The asset bundle built from the bytes, or null.
    virtual System::Ref<ZorvoEngine::Object> AssetBundle() = 0;
    // Releases the download; later calls answer nothing.
    virtual void Dispose() = 0;

    // The bytes as UTF-8 text: a byte-order mark is skipped, invalid sequences become U+FFFD.
    System::Ref<System::String> Text();
    bool Failed();
};

// Disposes of a download when the scope holding it ends: a routine releases its request on every
// path, also when it stops early or the text cannot be read.
struct DisposeDownloadOnExit
{
    System::Ref<WebDownload> download;
    ~DisposeDownloadOnExit() { download->Dispose(); }
};

// An asynchronous engine operation: an asset load from a bundle or the unloading of unused assets.
class AssetOperation : public System::Object
{
    ZORVO_CLASS(AssetOperation, System::Object)

    virtual bool IsDone() = 0;
    virtual float Progress() = 0;
    // The loaded asset (asset loads), or null.
    virtual System::Ref<ZorvoEngine::Object> Asset() = 0;
    // What a routine waiting for the operation yields until IsDone: null (one frame) by default;
    // an engine operation, which the engine's coroutines resume only once it has finished.
    virtual System::Ref<System::Object> Wait() { return nullptr; }
};

// One GET whose body goes into a file. The main thread polls it; the transfer may run elsewhere.
class FileDownload
{
public:
    virtual ~FileDownload() = default;
    // True once the transfer has ended, well or not.
    virtual bool IsDone() = 0;
    // Empty when the body is in the file (an empty body gives an empty file).
    virtual std::string Error() = 0;
    // Body bytes written so far.
    virtual int64_t ReceivedBytes() const = 0;
    // Stops the transfer; it writes nothing more to the file afterwards.
    virtual void Abort() = 0;
};

class AssetSource
{
public:
    virtual ~AssetSource() = default;
    virtual System::Ref<WebDownload> Download(const std::string& url) = 0;
    // The body of url into the file at path. By default a Download whose bytes are written to the
    // file once it is done; the engine's source streams the body to the file on a worker thread.
    virtual std::unique_ptr<FileDownload> DownloadToFile(const std::string& url, const std::string& path);
    // Whether this platform loads its assets from asset bundles (else from the resources).
    virtual bool UsesBundles() = 0;
    // The object at that resources path whose class is or derives from `type`, or null.
    virtual System::Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo* type) = 0;
    // Loads an asset of any type from a bundle; a null bundle raises the null-reference error.
    virtual System::Ref<AssetOperation> LoadBundleAsset(const System::Ref<ZorvoEngine::Object>& bundle,
                                                        const std::string& assetName) = 0;
    virtual void UnloadBundle(const System::Ref<ZorvoEngine::Object>& bundle, bool unloadLoadedObjects) = 0;
    virtual System::Ref<AssetOperation> UnloadUnusedAssets() = 0;

    // The installed source; InvalidOperationException while none is installed.
    static AssetSource& Get();
    static bool IsInstalled() { return s_Source != nullptr; }
    static void Install(AssetSource* source) { s_Source = source; }

private:
    static inline AssetSource* s_Source = nullptr;
};
} // namespace Game

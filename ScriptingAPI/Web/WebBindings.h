#pragma once
// Script-side web requests, asset bundles with their load requests, and loading resources by path:
// the classes scripts use and the internal calls behind them.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Web/WWWForm.h"

namespace System
{
class Type;
}

namespace ZorvoEngine
{
class AssetBundle;
using HeaderDictionary = System::Dictionary<System::Ref<System::String>, System::Ref<System::String>>;
using TextArray = System::Array<System::Ref<System::String>>;

// One download; holds a reference to the engine request until it is disposed or collected.
#define ZORVO_WWW_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)
class WWW : public System::Object
{
    ZORVO_CLASS(WWW, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_WWW_FIELDS)
    ~WWW() override;

    static Ref<WWW> New(const Ref<System::String>& url);
    static Ref<WWW> New(const Ref<System::String>& url, const Bytes& body);
    static Ref<WWW> New(const Ref<System::String>& url, const Bytes& body, const Ref<HeaderDictionary>& headers);
    static Ref<WWW> New(const Ref<System::String>& url, const Ref<WWWPostForm>& form);

    void Dispose();
    bool get_isDone();
    Ref<System::String> get_error();
    Bytes get_bytes();
    Ref<System::String> get_text();
    // A new texture decoded from the received picture; GetTexture(true) makes it non-readable.
    Ref<ZorvoEngine::Object> get_texture() { return GetTexture(false); }
    Ref<ZorvoEngine::Object> GetTexture(bool markNonReadable);
    Ref<AssetBundle> get_assetBundle();
    Ref<System::String> get_responseHeadersString();
    Ref<HeaderDictionary> get_responseHeaders();
    Ref<System::Text::Encoding> ResponseTextEncoding();

    static Ref<TextArray> FlattenHeaderTable(const Ref<HeaderDictionary>& headers);
    static Ref<HeaderDictionary> ParseResponseHeaders(const Ref<System::String>& text);
    static Ref<System::Text::Encoding> get_urlEncoding();
    static Ref<System::String> EscapeUrlText(const Ref<System::String>& text) { return WWWEscaping::EscapeUrlText(text); }
    static Ref<System::String> EscapeUrlText(const Ref<System::String>& text, const Ref<System::Text::Encoding>& encoding)
    {
        return WWWEscaping::EscapeUrlText(text, encoding);
    }

    void InitWWW(const Ref<System::String>& url, const Bytes& body, const Ref<TextArray>& headers);
    void DestroyWWW(bool cancel);
};

class AssetBundleRequest : public AsyncOperation
{
    ZORVO_CLASS(AssetBundleRequest, AsyncOperation)
    Ref<ZorvoEngine::Object> get_asset();
    Ref<System::Array<Ref<ZorvoEngine::Object>>> get_allAssets();
};

// Loading a bundle from bytes in memory; the bundle is there once the operation is done.
class AssetBundleCreateRequest : public AsyncOperation
{
    ZORVO_CLASS(AssetBundleCreateRequest, AsyncOperation)
    Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};

class AssetBundle : public Object
{
    ZORVO_CLASS(AssetBundle, Object)
    // The bytes of a bundle file (a web-stream file), decoded and loaded over the next frames. Calls
    // the engine directly: scripts have no internal call of their own for it.
    static Ref<AssetBundleCreateRequest> CreateFromMemory(const Bytes& binary);
    // Null name or type: NullReferenceException; empty name: ArgumentException.
    Ref<AssetBundleRequest> LoadAssetAsync(const Ref<System::String>& name, const Ref<System::Type>& type);
    Ref<AssetBundleRequest> LoadAssetAsync_Internal(const Ref<System::String>& name, const Ref<System::Type>& type);
    void Unload(bool unloadAllLoadedObjects);
};

struct Resources
{
    static Ref<ZorvoEngine::Object> Load(const Ref<System::String>& path);
    static Ref<ZorvoEngine::Object> Load(const Ref<System::String>& path, const Ref<System::Type>& type);
    static Ref<System::Array<Ref<ZorvoEngine::Object>>> LoadAll(const Ref<System::String>& path, const Ref<System::Type>& type);
    static Ref<ZorvoEngine::Object> GetBuiltinResource(const Ref<System::Type>& type, const Ref<System::String>& path);
    static void UnloadAsset(const Ref<ZorvoEngine::Object>& asset);
    static Ref<AsyncOperation> UnloadUnusedAssets();
};

// The internal calls of these classes and the coroutine waits on web requests and operations.
void RegisterWebInternalCalls();
} // namespace ZorvoEngine

#include "ScriptingAPI/Web/WebBindings.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Text.h"
#include "Platform/Managed/Type.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;
using System::Text::Encoding;

ZORVO_DEFINE_ENGINE_CLASS(WWW)
{
    ZORVO_FIELDS(ZORVO_WWW_FIELDS)
    ZORVO_METHOD(Dispose)
    ZORVO_METHOD(get_isDone)
    ZORVO_METHOD(get_error)
    ZORVO_METHOD(get_bytes)
    ZORVO_METHOD(get_text)
    ZORVO_METHOD(get_texture)
    ZORVO_METHOD(get_assetBundle)
}
ZORVO_DEFINE_ENGINE_CLASS(AssetBundleRequest)
{
    ZORVO_METHOD(get_asset)
    ZORVO_METHOD(get_allAssets)
}
ZORVO_DEFINE_ENGINE_CLASS(AssetBundleCreateRequest)
{
    ZORVO_METHOD(get_assetBundle)
    ZORVO_METHOD(DisableCompatibilityChecks)
}
ZORVO_DEFINE_ENGINE_CLASS(AssetBundle)
{
    ZORVO_METHOD(CreateFromMemory)
    ZORVO_METHOD(LoadAssetAsync)
    ZORVO_METHOD(Unload)
}

// ---- WWW, script side ----------------------------------------------------------------------------------

namespace
{
constexpr const char* kNotFinished = "WWW is not finished downloading yet";
constexpr const char* kStatusPrefix = "Status: ";
constexpr const char* kStatusKey = "STATUS";
} // namespace

Ref<WWW> WWW::New(const Ref<String>& url) { return New(url, Bytes()); }
Ref<WWW> WWW::New(const Ref<String>& url, const Bytes& body)
{
    Ref<WWW> request = System::New<WWW>();
    request->InitWWW(url, body, nullptr);
    return request;
}
Ref<WWW> WWW::New(const Ref<String>& url, const Bytes& body, const Ref<HeaderDictionary>& headers)
{
    Ref<WWW> request = System::New<WWW>();
    request->InitWWW(url, body, FlattenHeaderTable(headers));
    return request;
}
Ref<WWW> WWW::New(const Ref<String>& url, const Ref<WWWPostForm>& form)
{
    if (form == nullptr)
        ThrowNullReferenceException();
    Ref<TextArray> headers = FlattenHeaderTable(form->get_postHeaders());
    Bytes body = form->get_postBody();
    Ref<WWW> request = System::New<WWW>();
    request->InitWWW(url, body, headers);
    return request;
}

WWW::~WWW()
{
    // The finalizer gives the reference back without cancelling: a waiting coroutine may still hold
    // the request.
    if (m_Ptr != nullptr)
        DestroyWWW(false);
}

void WWW::InitWWW(const Ref<String>& url, const Bytes& body, const Ref<TextArray>& headers)
{
    ZORVO_ICALL(void(WWW*, String*, Array<uint8_t>*, TextArray*), "ZorvoEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])")(
        this, url.Get(), body.Get(), headers.Get());
}
void WWW::DestroyWWW(bool cancel) { ZORVO_ICALL(void(WWW*, bool), "ZorvoEngine.WWW::DestroyWWW(System.Boolean)")(this, cancel); }
void WWW::Dispose() { DestroyWWW(true); }
bool WWW::get_isDone() { return ZORVO_ICALL(bool(WWW*), "ZorvoEngine.WWW::get_isDone()")(this); }
Ref<String> WWW::get_error() { return ZORVO_ICALL(Ref<String>(WWW*), "ZorvoEngine.WWW::get_error()")(this); }
Bytes WWW::get_bytes() { return ZORVO_ICALL(Bytes(WWW*), "ZorvoEngine.WWW::get_bytes()")(this); }
Ref<ZorvoEngine::Object> WWW::GetTexture(bool markNonReadable)
{
    ScriptingObjectPtr texture = ZORVO_ICALL(ScriptingObjectPtr(WWW*, bool), "ZorvoEngine.WWW::GetTexture(System.Boolean)")(this, markNonReadable);
    return Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(texture));
}
Ref<AssetBundle> WWW::get_assetBundle()
{
    return ZORVO_ICALL(Ref<AssetBundle>(WWW*), "ZorvoEngine.WWW::get_assetBundle()")(this);
}
Ref<String> WWW::get_responseHeadersString()
{
    return ZORVO_ICALL(Ref<String>(WWW*), "ZorvoEngine.WWW::get_responseHeadersString()")(this);
}

Ref<String> WWW::get_text()
{
    if (!get_isDone())
        Throw(System::New<ZorvoException>(String::New(kNotFinished)));
    Bytes bytes = get_bytes();
    if (bytes == nullptr)
        return nullptr;
    return ResponseTextEncoding()->GetString(bytes, 0, bytes->GetLength());
}

Ref<HeaderDictionary> WWW::get_responseHeaders()
{
    if (!get_isDone())
        Throw(System::New<ZorvoException>(String::New(kNotFinished)));
    return ParseResponseHeaders(get_responseHeadersString());
}

Ref<TextArray> WWW::FlattenHeaderTable(const Ref<HeaderDictionary>& headers)
{
    if (headers == nullptr)
        return nullptr;
    Ref<TextArray> flat = TextArray::New(headers->get_Count() * 2);
    int32_t i = 0;
    for (auto pair : *headers)
    {
        flat->Data()[i++] = pair.Key;
        flat->Data()[i++] = pair.Value;
    }
    return flat;
}

Ref<HeaderDictionary> WWW::ParseResponseHeaders(const Ref<String>& text)
{
    if (text == nullptr)
        ThrowArgumentException("The response header text is null.", "headerString");
    Ref<HeaderDictionary> headers = HeaderDictionary::New();
    const std::u16string_view all = text->View();
    size_t start = 0;
    bool first = true;
    while (start < all.size())
    {
        size_t end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        Ref<String> line = String::New(all.substr(start, end - start));
        start = end;
        if (start < all.size() && all[start] == u'\r')
            ++start;
        if (start < all.size() && all[start] == u'\n' && (start == 0 || all[start - 1] != u'\n'))
            ++start;
        if (first && line->StartsWith(String::New(kStatusPrefix)))
        {
            headers->set_Item(String::New(kStatusKey), line);
            first = false;
            continue;
        }
        first = false;
        const int32_t separator = line->IndexOf(String::New(": "));
        if (separator < 0)
            continue;
        headers->set_Item(line->Substring(0, separator)->ToUpper(), line->Substring(separator + 2));
    }
    return headers;
}

Ref<Encoding> WWW::get_urlEncoding() { return Encoding::get_ASCII(); }

Ref<Encoding> WWW::ResponseTextEncoding()
{
    Ref<HeaderDictionary> headers = get_responseHeaders();
    Ref<String> type;
    if (headers->TryGetValue(String::New("CONTENT-TYPE"), type) && type != nullptr)
    {
        std::string value = type->ToUtf8();
        std::string lower = value;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const size_t charset = lower.find("charset");
        const size_t equals = charset == std::string::npos ? std::string::npos : value.find('=', charset);
        if (equals != std::string::npos)
        {
            std::string name = value.substr(equals + 1);
            auto trim = [&name](const char* set) {
                const size_t b = name.find_first_not_of(set);
                name = b == std::string::npos ? std::string() : name.substr(b, name.find_last_not_of(set) - b + 1);
            };
            // Cut at the next parameter first: a quoted name followed by a parameter keeps no quote.
            const size_t semicolon = name.find(';');
            if (semicolon != std::string::npos)
                name = name.substr(0, semicolon);
            trim(" \t\r\n");
            trim("'\"");
            trim(" \t\r\n");
            try
            {
                return Encoding::GetEncoding(String::New(name));
            }
            catch (const ManagedException&)
            {
                LogString("Unsupported encoding: '" + name + "', decoding the response as UTF-8.");
            }
        }
    }
    return Encoding::get_UTF8();
}

// ---- WWW, native side ----------------------------------------------------------------------------------

namespace
{
::WWW& RequestOrThrow(WWW* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseZorvoException("WWW class has already been disposed.");
    return *static_cast<::WWW*>(self->m_Ptr);
}

void WWW_InitWWW(WWW* self, String* url, Array<uint8_t>* body, TextArray* headers)
{
    HeaderTable table;
    if (headers != nullptr)
        for (int32_t i = 0; i + 1 < headers->GetLength(); i += 2)
            table[IcallStringToUtf8(headers->Data()[i].Get())] = IcallStringToUtf8(headers->Data()[i + 1].Get());
    const std::string address = IcallStringToUtf8(url);
    const void* data = body != nullptr ? body->Data() : nullptr;
    const int32_t length = body != nullptr ? body->GetLength() : -1;
    self->m_Ptr = CreateWebRequest(address.c_str(), data, length, table, false, 0, 0, 0);
}

void WWW_DestroyWWW(WWW* self, bool cancel)
{
    ::WWW* request = static_cast<::WWW*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    if (request == nullptr)
        return;
    if (cancel)
        request->Abort();
    request->Release();
}

bool WWW_get_isDone(WWW* self) { return RequestOrThrow(self).IsDone(); }

Ref<String> WWW_get_error(WWW* self)
{
    const char* error = RequestOrThrow(self).GetError();
    return error != nullptr ? ScriptingStringNew(error) : nullptr;
}

Bytes WWW_get_bytes(WWW* self)
{
    ::WWW& request = RequestOrThrow(self);
    if (request.GetRequestKind() == 2)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    if (request.GetAccessPolicy() != 1)
        RaiseZorvoException("No valid crossdomain policy available to allow access");
    if (request.GetError() == nullptr && !request.IsTransferDone())
        return Array<uint8_t>::New(0);
    const uint32_t size = request.GetReceivedData() != nullptr ? request.GetReceivedSize() : 0;
    Bytes bytes = Array<uint8_t>::New(int32_t(size));
    if (size != 0)
        std::memcpy(bytes->Data(), request.GetReceivedData(), size);
    return bytes;
}

// A new texture of the downloaded picture (PNG or JPEG); the 8 x 8 placeholder while the transfer
// runs or when the bytes are no picture.
ScriptingObjectPtr WWW_GetTexture(WWW* self, bool markNonReadable)
{
    ::WWW& request = RequestOrThrow(self);
    if (request.GetRequestKind() == 2)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    ::Texture2D* texture = dynamic_object_cast<::Texture2D>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    const bool done = request.IsTransferDone();
    const uint8_t* data = done ? request.GetReceivedData() : nullptr;
    const size_t size = data != nullptr ? request.GetReceivedSize() : 0;
    LoadImageAndApply(*texture, data, size, false, markNonReadable);
    if (request.GetAccessPolicy() != 1)
        texture->SetIsReadable(false);
    texture->PostLoad(kPostLoadCreated);
    return GetScriptingObjectOf(texture);
}

Ref<AssetBundle> WWW_get_assetBundle(WWW* self)
{
    ::AssetBundle* bundle = ExtractAssetBundleFromWWW(RequestOrThrow(self));
    if (bundle == nullptr)
        return nullptr;
    return Ref<AssetBundle>(static_cast<AssetBundle*>(GetScriptingObjectOf(bundle)));
}

Ref<String> WWW_get_responseHeadersString(WWW* self) { return ScriptingStringNew(RequestOrThrow(self).GetResponseHeaderText().c_str()); }

// ---- Coroutine waits -----------------------------------------------------------------------------------

bool WaitForYieldedRequest(::Coroutine* coroutine, System::Object* yielded)
{
    if (!System::detail::ObjectIsInstanceOf(yielded, WWW::StaticClass()))
        return false;
    ::WWW* request = static_cast<::WWW*>(static_cast<WWW*>(yielded)->m_Ptr);
    if (request == nullptr)
    {
        ResumeCoroutineNextFrame(coroutine);
        return true;
    }
    RetainCoroutineReference(coroutine);
    WaitForWebRequest(*request, &ResumeWaitingCoroutine, coroutine->owner, coroutine, &ReleaseCoroutineReference);
    return true;
}

struct OperationWait
{
    ::Coroutine* coroutine;
    ::AsyncOperation* operation;
};

void ResumeFromOperation(::Object* behaviour, void* userData)
{
    ResumeWaitingCoroutine(behaviour, static_cast<OperationWait*>(userData)->coroutine);
}

void ReleaseOperationWait(void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    ReleaseCoroutineReference(wait->coroutine);
    wait->operation->Release();
    delete wait;
}

bool WaitForYieldedOperation(::Coroutine* coroutine, System::Object* yielded)
{
    if (!System::detail::ObjectIsInstanceOf(yielded, ZorvoEngine::AsyncOperation::StaticClass()))
        return false;
    ::AsyncOperation* operation = static_cast<::AsyncOperation*>(static_cast<ZorvoEngine::AsyncOperation*>(yielded)->m_Ptr);
    if (operation == nullptr || operation->IsDone())
    {
        ResumeCoroutineNextFrame(coroutine);
        return true;
    }
    if (operation->HasCoroutineCallback())
    {
        ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.",
                          coroutine->owner != nullptr ? coroutine->owner->GetInstanceID() : 0);
        ResumeCoroutineNextFrame(coroutine);
        return true;
    }
    RetainCoroutineReference(coroutine);
    operation->Retain();
    operation->SetCoroutineCallback(&ResumeFromOperation, coroutine->owner, new OperationWait{coroutine, operation}, &ReleaseOperationWait);
    return true;
}

// ---- Asset bundles ------------------------------------------------------------------------------------

Ref<ZorvoEngine::Object> WrapperOf(::Object* object)
{
    return object != nullptr ? Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(object))) : nullptr;
}

Ref<System::Array<Ref<ZorvoEngine::Object>>> WrapperArray(const std::vector<::Object*>& objects)
{
    Ref<System::Array<Ref<ZorvoEngine::Object>>> array = System::Array<Ref<ZorvoEngine::Object>>::New(int32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        array->Data()[i] = WrapperOf(objects[i]);
    return array;
}

LoadAssetBundleOperation& RequestOperationOrThrow(AssetBundleRequest* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<LoadAssetBundleOperation*>(self->m_Ptr);
}

::AssetBundle& BundleOrThrow(AssetBundle* self)
{
    ::AssetBundle* bundle = dynamic_object_cast<::AssetBundle>(self != nullptr ? GetCachedNativePointer(self) : nullptr);
    if (bundle == nullptr)
        RaiseNullReferenceException("%s", "");
    return *bundle;
}

Ref<AssetBundleRequest> AssetBundle_LoadAssetAsync_Internal(AssetBundle* self, String* name, Type* type)
{
    ::AssetBundle& bundle = BundleOrThrow(self);
    const int classID = type != nullptr ? ScriptingClassToClassID(type->GetClassInfo()) : ClassID_Object;
    LoadAssetBundleOperation* operation = new LoadAssetBundleOperation(bundle, IcallStringToUtf8(name), classID < 0 ? ClassID_Object : classID);
    // The script handle owns the request's first reference.
    Ref<AssetBundleRequest> handle = System::NewUninitialized<AssetBundleRequest>();
    handle->m_Ptr = static_cast<::AsyncOperation*>(operation);
    return handle;
}

::AssetBundleCreateRequest& CreateRequestOrThrow(AssetBundleCreateRequest* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AssetBundleCreateRequest*>(static_cast<::AsyncOperation*>(self->m_Ptr));
}

Ref<AssetBundle> AssetBundleCreateRequest_get_assetBundle(AssetBundleCreateRequest* self)
{
    ::AssetBundle* bundle = CreateRequestOrThrow(self).GetAssetBundle();
    return bundle != nullptr ? Ref<AssetBundle>(static_cast<AssetBundle*>(GetScriptingObjectOf(bundle))) : nullptr;
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(AssetBundleCreateRequest* self) { CreateRequestOrThrow(self).DisableCompatibilityChecks(); }

void AssetBundle_Unload(AssetBundle* self, bool unloadAllLoadedObjects) { UnloadAssetBundle(BundleOrThrow(self), unloadAllLoadedObjects); }

Ref<ZorvoEngine::Object> AssetBundleRequest_get_asset(AssetBundleRequest* self) { return WrapperOf(RequestOperationOrThrow(self).GetAsset()); }

Ref<System::Array<Ref<ZorvoEngine::Object>>> AssetBundleRequest_get_allAssets(AssetBundleRequest* self)
{
    std::vector<::Object*> assets;
    RequestOperationOrThrow(self).GetAllAssets(assets);
    return WrapperArray(assets);
}

// ---- Resources ---------------------------------------------------------------------------------------

ScriptingClass ClassOfTypeOrThrow(Type* type)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    return type->GetClassInfo();
}

Ref<ZorvoEngine::Object> Resources_Load(String* path, Type* type)
{
    ScriptingClass klass = ClassOfTypeOrThrow(type);
    ScriptingObjectPtr result = ResourcesLoad(IcallStringToUtf8(path), klass);
    return Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(result));
}

Ref<System::Array<Ref<ZorvoEngine::Object>>> Resources_LoadAll(String* path, Type* type)
{
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    ScriptingClass klass = ClassOfTypeOrThrow(type);
    std::vector<int> ids;
    ResourcesLoadAll(IcallStringToUtf8(path), klass, ids);
    std::vector<::Object*> objects;
    for (int id : ids)
        objects.push_back(FindObjectInRegistry(id));
    return WrapperArray(objects);
}

Ref<ZorvoEngine::Object> Resources_GetBuiltinResource(Type* type, String* path)
{
    ScriptingClass klass = ClassOfTypeOrThrow(type);
    const std::string name = IcallStringToUtf8(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    const int classID = ScriptingClassToClassID(klass);
    ::Object* resource = GetBuiltinResourceManager().GetResource(classID, name.c_str());
    Ref<ZorvoEngine::Object> wrapper = WrapperOf(resource);
    if (wrapper == nullptr || !ScriptingClassIsSubclassOf(wrapper->GetClass(), klass))
        return nullptr;
    return wrapper;
}

void Resources_UnloadAsset(ZorvoEngine::Object* asset)
{
    ResourcesUnloadAsset(asset != nullptr ? GetCachedNativePointer(asset) : nullptr);
}

Ref<ZorvoEngine::AsyncOperation> Resources_UnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(true);
    // The handle takes over the reference the creation gave the caller.
    Ref<ZorvoEngine::AsyncOperation> handle = System::NewUninitialized<ZorvoEngine::AsyncOperation>();
    handle->m_Ptr = static_cast<::AsyncOperation*>(operation);
    return handle;
}
} // namespace

// ---- Asset bundles and resources, script side -----------------------------------------------------------

Ref<AssetBundleCreateRequest> AssetBundle::CreateFromMemory(const Bytes& binary)
{
    if (binary == nullptr)
        Throw(System::New<NullReferenceException>(String::New("The bundle bytes are null.")));
    ::AssetBundleCreateRequest* operation = new ::AssetBundleCreateRequest(binary->Data(), size_t(binary->GetLength()));
    // The script handle owns the operation's first reference.
    Ref<AssetBundleCreateRequest> handle = System::NewUninitialized<AssetBundleCreateRequest>();
    handle->m_Ptr = static_cast<::AsyncOperation*>(operation);
    return handle;
}
Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    return ZORVO_ICALL(Ref<AssetBundle>(AssetBundleCreateRequest*), "ZorvoEngine.AssetBundleCreateRequest::get_assetBundle()")(this);
}
void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    ZORVO_ICALL(void(AssetBundleCreateRequest*), "ZorvoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()")(this);
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync(const Ref<String>& name, const Ref<Type>& type)
{
    if (name == nullptr)
        Throw(System::New<NullReferenceException>(String::New("The asset name is null.")));
    if (name->Length() == 0)
        ThrowArgumentException("The asset name is empty.", "name");
    if (type == nullptr)
        Throw(System::New<NullReferenceException>(String::New("The asset type is null.")));
    return LoadAssetAsync_Internal(name, type);
}
Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync_Internal(const Ref<String>& name, const Ref<Type>& type)
{
    return ZORVO_ICALL(Ref<AssetBundleRequest>(AssetBundle*, String*, Type*),
                       "ZorvoEngine.AssetBundle::LoadAssetAsync_Internal(System.String,System.Type)")(this, name.Get(), type.Get());
}
void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    ZORVO_ICALL(void(AssetBundle*, bool), "ZorvoEngine.AssetBundle::Unload(System.Boolean)")(this, unloadAllLoadedObjects);
}
Ref<ZorvoEngine::Object> AssetBundleRequest::get_asset()
{
    return ZORVO_ICALL(Ref<ZorvoEngine::Object>(AssetBundleRequest*), "ZorvoEngine.AssetBundleRequest::get_asset()")(this);
}
Ref<System::Array<Ref<ZorvoEngine::Object>>> AssetBundleRequest::get_allAssets()
{
    return ZORVO_ICALL(Ref<System::Array<Ref<ZorvoEngine::Object>>>(AssetBundleRequest*),
                       "ZorvoEngine.AssetBundleRequest::get_allAssets()")(this);
}

Ref<ZorvoEngine::Object> Resources::Load(const Ref<String>& path) { return Load(path, Type::Of(ZorvoEngine::Object::StaticClass())); }
Ref<ZorvoEngine::Object> Resources::Load(const Ref<String>& path, const Ref<Type>& type)
{
    return ZORVO_ICALL(Ref<ZorvoEngine::Object>(String*, Type*), "ZorvoEngine.Resources::Load(System.String,System.Type)")(path.Get(), type.Get());
}
Ref<System::Array<Ref<ZorvoEngine::Object>>> Resources::LoadAll(const Ref<String>& path, const Ref<Type>& type)
{
    return ZORVO_ICALL(Ref<System::Array<Ref<ZorvoEngine::Object>>>(String*, Type*),
                       "ZorvoEngine.Resources::LoadAll(System.String,System.Type)")(path.Get(), type.Get());
}
Ref<ZorvoEngine::Object> Resources::GetBuiltinResource(const Ref<Type>& type, const Ref<String>& path)
{
    return ZORVO_ICALL(Ref<ZorvoEngine::Object>(Type*, String*), "ZorvoEngine.Resources::GetBuiltinResource(System.Type,System.String)")(
        type.Get(), path.Get());
}
void Resources::UnloadAsset(const Ref<ZorvoEngine::Object>& asset)
{
    ZORVO_ICALL(void(ZorvoEngine::Object*), "ZorvoEngine.Resources::UnloadAsset(ZorvoEngine.Object)")(asset.Get());
}
Ref<ZorvoEngine::AsyncOperation> Resources::UnloadUnusedAssets()
{
    return ZORVO_ICALL(Ref<ZorvoEngine::AsyncOperation>(), "ZorvoEngine.Resources::UnloadUnusedAssets()")();
}

void RegisterWebInternalCalls()
{
    WWW::StaticClass();
    AssetBundle::StaticClass();
    AssetBundleRequest::StaticClass();
    AssetBundleCreateRequest::StaticClass();
    WWWPostForm::StaticClass();
    WWWEscaper::StaticClass();
    RegisterTypedInternalCall("ZorvoEngine.WWW::InitWWW", &WWW_InitWWW);
    RegisterTypedInternalCall("ZorvoEngine.WWW::DestroyWWW", &WWW_DestroyWWW);
    RegisterTypedInternalCall("ZorvoEngine.WWW::get_isDone", &WWW_get_isDone);
    RegisterTypedInternalCall("ZorvoEngine.WWW::get_error", &WWW_get_error);
    RegisterTypedInternalCall("ZorvoEngine.WWW::get_bytes", &WWW_get_bytes);
    RegisterTypedInternalCall("ZorvoEngine.WWW::GetTexture", &WWW_GetTexture);
    RegisterTypedInternalCall("ZorvoEngine.WWW::get_assetBundle", &WWW_get_assetBundle);
    RegisterTypedInternalCall("ZorvoEngine.WWW::get_responseHeadersString", &WWW_get_responseHeadersString);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundle::LoadAssetAsync_Internal", &AssetBundle_LoadAssetAsync_Internal);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundle::Unload", &AssetBundle_Unload);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundleCreateRequest::get_assetBundle", &AssetBundleCreateRequest_get_assetBundle);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                              &AssetBundleCreateRequest_DisableCompatibilityChecks);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundleRequest::get_asset", &AssetBundleRequest_get_asset);
    RegisterTypedInternalCall("ZorvoEngine.AssetBundleRequest::get_allAssets", &AssetBundleRequest_get_allAssets);
    RegisterTypedInternalCall("ZorvoEngine.Resources::Load", &Resources_Load);
    RegisterTypedInternalCall("ZorvoEngine.Resources::LoadAll", &Resources_LoadAll);
    RegisterTypedInternalCall("ZorvoEngine.Resources::GetBuiltinResource", &Resources_GetBuiltinResource);
    RegisterTypedInternalCall("ZorvoEngine.Resources::UnloadAsset", &Resources_UnloadAsset);
    RegisterTypedInternalCall("ZorvoEngine.Resources::UnloadUnusedAssets", &Resources_UnloadUnusedAssets);
    AddCoroutineYieldHandler(&WaitForYieldedRequest);
    AddCoroutineYieldHandler(&WaitForYieldedOperation);
}
} // namespace ZorvoEngine

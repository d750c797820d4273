#include "Game/Loading/TextureLoader.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Box.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/RawImage.h"

#include <algorithm>

namespace Game
{
using ZorvoEngine::Texture;
using ZorvoEngine::UI::RawImage;

GAME_DEFINE_CLASS(TexturePair) { ZORVO_FIELDS(GAME_TEXTURE_PAIR_FIELDS) }
GAME_DEFINE_CLASS(TextureLoader)
{
    ZORVO_METHOD_NAMED(OnUpdate, "Update");
    ZORVO_STATIC_FIELD(s_BaseMaterial, Private)
}

Ref<Material> TextureLoader::s_BaseMaterial;

namespace
{
// Every image served so far.
std::vector<Ref<RawImage>> s_Images;
// The material copies built for images and not destroyed yet.
std::vector<System::WeakRef<Material>> s_Copies;

Ref<String> PicText(const char* s) { return String::New(s); }
Ref<String> PicText(const std::string& s) { return String::New(s); }

Ref<Texture> MainTextureOf(const Ref<Material>& material)
{
    if (IsDead(material.Get()))
        return nullptr;
    return System::As<Texture>(material->GetTexture(PicText(TextureLoader::kMainTextureProperty)));
}

// A copy that no listed image shows any more is destroyed: a load that replaces an image's copy, a
// released pair and an image gone before its picture arrived would otherwise leave one copy behind
// each time, which a window that loads its pictures on every opening piles up for good.
void ReleaseCopyIfUnshown(const Ref<Material>& material)
{
    if (IsDead(material.Get()))
        return;
    for (const Ref<RawImage>& image : s_Images)
        if (!IsDead(image.Get()) && image->get_material().Get() == material.Get())
            return;
    bool copy = false;
    std::erase_if(s_Copies, [&](const System::WeakRef<Material>& weak) {
        const Ref<Material> built = weak.Lock();
        if (IsDead(built.Get()))
            return true;
        if (built.Get() != material.Get())
            return false;
        copy = true;
        return true;
    });
    if (copy)
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(material.Get()));
}

// Cached entries tell the loader when they go.
struct PairReleaseListener final : CacheEntryListener<std::string, TexturePair>
{
    void OnEntryReleased(CacheEntry<std::string, TexturePair>& entry) override { TextureLoader::OnPairReleased(entry); }
};
PairReleaseListener& ReleaseListener()
{
    static PairReleaseListener listener;
    return listener;
}
} // namespace

Ref<Material> TextureLoader::GetBaseMaterial() { return s_BaseMaterial; }
const std::vector<Ref<RawImage>>& TextureLoader::Images() { return s_Images; }

int32_t TextureLoader::BudgetOf(int32_t memoryClass)
{
    switch (memoryClass)
    {
    case 2: return kBudgetMid;
    case 3: return kBudgetHigh;
    default: return kBudgetLow;
    }
}

void TextureLoader::InitCache()
{
    s_Images.clear();
    SetBudget(BudgetOf(s_MemoryClass ? s_MemoryClass() : 1));
}

Ref<TextureLoader> TextureLoader::GetCache()
{
    if (IsDead(s_Instance.Get()))
    {
        s_Instance = RootComponent<TextureLoader>();
        s_Instance->InitCache();
        s_BaseMaterial = System::As<Material>(AssetSource::Get().LoadResource(kBaseMaterialPath, Material::StaticClass()));
        if (IsDead(s_BaseMaterial.Get()))
            s_BaseMaterial = nullptr;
    }
    return s_Instance;
}

Ref<Material> TextureLoader::BuildMaterial(const Ref<TexturePair>& pair)
{
    // Without the base material (missing from the package) there is nothing to copy: no material.
    if (IsDead(s_BaseMaterial.Get()) || IsDead(pair.Get()))
        return nullptr;
    Ref<Material> material = System::New<Material>(s_BaseMaterial);
    Ref<Texture> color = pair->colorTexture;
    if (!IsDead(color.Get()))
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(material.Get()), color->get_name());
    material->SetTexture(PicText(kMainTextureProperty), Ref<ZorvoEngine::Object>(color.Get()));
    material->SetTexture(PicText(kAlphaTextureProperty), Ref<ZorvoEngine::Object>(pair->alphaTexture.Get()));
    s_Copies.push_back(System::WeakRef<Material>(material));
    return material;
}

void TextureLoader::ApplyToImage(const Ref<Material>& material, const Ref<ZorvoEngine::Object>& component, bool visible)
{
    Ref<RawImage> image = System::As<RawImage>(component);
    if (IsDead(image.Get()))
    {
        ReleaseCopyIfUnshown(material);
        return;
    }
    if (std::find(s_Images.begin(), s_Images.end(), image) == s_Images.end())
        s_Images.push_back(image);
    if (material.Get() == nullptr)
        return;
    const Ref<Material> previous = System::As<Material>(image->get_material());
    image->set_texture(MainTextureOf(material));
    image->set_material(material);
    image->get_gameObject()->SetActive(visible);
    if (previous.Get() != material.Get())
        ReleaseCopyIfUnshown(previous);
}

void TextureLoader::OnPairReleased(CacheEntry<std::string, TexturePair>& entry)
{
    if (!entry.HasAsset())
        return;
    Ref<Texture> released = entry.asset->colorTexture;
    std::vector<Ref<Material>> dropped;
    for (const Ref<RawImage>& image : s_Images)
    {
        if (IsDead(image.Get()))
            continue;
        Ref<Material> material = System::As<Material>(image->get_material());
        Ref<Texture> shown = MainTextureOf(material);
        if (shown.Get() == nullptr || shown.Get() != released.Get())
            continue;
        image->set_material(s_BaseMaterial);
        image->set_texture(MainTextureOf(s_BaseMaterial));
        dropped.push_back(material);
    }
    for (const Ref<Material>& material : dropped)
        ReleaseCopyIfUnshown(material);
}

CoroutineHandle TextureLoader::LoadToImage(const Ref<String>& name, const Ref<RawImage>& image, bool visible, Done onDone)
{
    // The windows' tests read the call.
    RecordCall("TextureLoader", "LoadToImage", name, visible);
    return StartImageLoad(name, image, visible, std::move(onDone), kFromStore, true);
}

CoroutineHandle TextureLoader::LoadToHiddenImage(const Ref<String>& name, const Ref<RawImage>& image, bool visible, Done onDone)
{
    return StartImageLoad(name, image, visible, std::move(onDone), kFromPackage, false);
}

CoroutineHandle TextureLoader::StartImageLoad(const Ref<String>& name, const Ref<RawImage>& image, bool visible, Done onDone,
                                              int32_t sourceKind, bool keepVisibleWhenShown)
{
    const std::string key = name ? name->ToUtf8() : std::string();
    GAME_LOG1(PicText("Picture {0}"), PicText(key));
    if (!IsDead(image.Get()))
    {
        bool show = false;
        if (keepVisibleWhenShown)
        {
            Ref<Texture> shown = System::As<Texture>(image->get_mainTexture());
            show = !IsDead(shown.Get()) && shown->get_name()->ToUtf8().find(key) != std::string::npos;
        }
        image->get_gameObject()->SetActive(show);
    }
    ImageApplyCallback callback = [](const Ref<Material>& material, const Ref<ZorvoEngine::Object>& target, bool v) {
        ApplyToImage(material, target, v);
    };
    return CoroutineMgr::Start(ImageLoadRoutine(key, std::move(callback), image, visible, std::move(onDone), sourceKind));
}

Ref<System::IEnumerator> TextureLoader::ImageLoadRoutine(std::string name, ImageApplyCallback callback, Ref<RawImage> image,
                                                         bool visible, Done onDone, int32_t sourceKind)
{
    Handle holder;
    Ref<TextureLoader> cache = GetCache();
    CoroutineHandle load =
        CoroutineMgr::Start(cache->Load(name, kLoadMode, &holder, &ReleaseListener(), System::Box<int32_t>(sourceKind)));
    // Polled rather than waited on: a load parked behind another load of the same name ends from
    // inside that load's step.
    while (load.IsRunning())
        co_yield nullptr;
    if (holder.entry == nullptr || !holder.entry->HasAsset())
        co_return;
    Ref<TexturePair> pair = holder.entry->asset;
    // The picture is on the image now: the cache may let the pair go when it is over its budget,
    // and tells the loader then (one listener per entry is enough).
    auto& listeners = holder.entry->listeners;
    if (std::count(listeners.begin(), listeners.end(), &ReleaseListener()) > 1)
        holder.entry->RemoveListener(&ReleaseListener());
    if (!IsDead(cache.Get()))
        cache->Release(name);
    if (callback)
        callback(BuildMaterial(pair), Ref<ZorvoEngine::Object>(image.Get()), visible);
    if (onDone)
        onDone();
}

Ref<System::IEnumerator> TextureLoader::StartLoad(const std::string& key, Record* record, const Ref<System::Object>& userData)
{
    // The user data is the source kind: a boxed 32-bit integer (another boxed type is a cast error).
    int32_t kind = 0;
    if (dynamic_cast<System::BoxedValue*>(userData.Get()) != nullptr)
        kind = System::Unbox<int32_t>(userData);
    return PairLoadRoutine(key, record, kind);
}

Ref<System::IEnumerator> TextureLoader::PairLoadRoutine(std::string key, Record* record, int32_t sourceKind)
{
    record->loaded = false;
    Ref<AssetRequest> request;
    std::string path;
    Ref<TexturePair> pair;
    if (sourceKind == kFromPackage)
    {
        request = System::New<AssetRequest>();
        record->unloadMode = 1;
        path = String::Format(PicText(kBuiltinFormat), PicText(key))->ToUtf8();
        pair = System::As<TexturePair>(AssetSource::Get().LoadResource(path, TexturePair::StaticClass()));
    }
    else if (sourceKind == kFromStore)
    {
        request = System::New<AssetRequest>();
        record->unloadMode = 2;
        path = String::Format(PicText(kDownloadFormat), PicText(key))->ToUtf8();
        if (s_MaterialPreparation)
            co_yield CoroutineMgr::Start(s_MaterialPreparation()).Coroutine();
        co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<TexturePair>(path, request)).Coroutine();
        pair = System::As<TexturePair>(request->Asset());
    }
    if (!IsDead(pair.Get()))
    {
        record->loaded = true;
        record->asset = pair;
    }
    else
    {
        record->asset = nullptr;
        record->unloadMode = 0;
        GAME_LOG1(PicText("Picture not loaded: {0}"), PicText(path));
    }
    if (request.Get() != nullptr)
        request->Release();
}

int32_t TextureLoader::GetSize(const std::string&, const Ref<TexturePair>& pair)
{
    if (IsDead(pair.Get()) || IsDead(pair->colorTexture.Get()))
        return 0;
    return pair->colorTexture->get_width() * pair->colorTexture->get_height();
}

Ref<System::IEnumerator> TextureLoader::CreateReleaseAllRoutine()
{
    if (!IsDead(s_Instance.Get()))
        s_Instance->Clear();
    s_Images.clear();
    co_yield CoroutineMgr::Start(AssetMgr::CreateUnloadRoutine()).Coroutine();
}

void TextureLoader::ResetForTests()
{
    if (!IsDead(s_Instance.Get()))
        s_Instance->Clear();
    s_Instance = nullptr;
    s_BaseMaterial = nullptr;
    s_Images.clear();
    s_Copies.clear();
}
} // namespace Game

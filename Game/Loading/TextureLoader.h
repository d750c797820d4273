#pragma once
// Window pictures as colour and alpha texture pairs: loaded by name from the game's resource store
// or from the package resources into a cache whose pixel budget follows the device's memory class,
// shown through a copy of the base material that carries both textures. The loader remembers every
// image it served; when the cache lets a pair go, images still showing it fall back to the base
// material.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/AssetCache.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <functional>
#include <string>
#include <vector>

namespace Game
{
#define GAME_TEXTURE_PAIR_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::Texture>, colorTexture, Public)                                   \
    F(System::Ref<ZorvoEngine::Texture>, alphaTexture, Public)
class TexturePair final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(TexturePair, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_TEXTURE_PAIR_FIELDS)
};

class TextureLoader;
using TexturePairCache = AssetCache<std::string, TexturePair>;

class TextureLoader final : public TexturePairCache
{
    using Base = TexturePairCache;
    ZORVO_CLASS(TextureLoader, Base)

public:
    using Done = std::function<void()>;
    using ImageApplyCallback = std::function<void(const System::Ref<ZorvoEngine::Material>&,
                                                  const System::Ref<ZorvoEngine::Object>&, bool)>;

    // Pixel budgets by memory class (low, middle, high).
    static constexpr int32_t kBudgetLow = 3 * (1 << 20) + 100;
    static constexpr int32_t kBudgetMid = 4 * (1 << 20) + 100;
    static constexpr int32_t kBudgetHigh = 5 * (1 << 20) + 100;
    // Source kinds of a load (the cache's user data).
    static constexpr int32_t kFromStore = 1;
    static constexpr int32_t kFromPackage = 2;
    // The cache's load mode for pictures.
    static constexpr int32_t kLoadMode = 2;
    static constexpr const char* kDownloadFormat = "UI/Pictures/{0}";
    static constexpr const char* kBuiltinFormat = "UI/BuiltinPictures/{0}";
    static constexpr const char* kBaseMaterialPath = "UI/Materials/PicturePair";
    static constexpr const char* kMainTextureProperty = "_MainTex";
    static constexpr const char* kAlphaTextureProperty = "_AlphaTex";

    // Loads the picture from the resource store into the image. While it loads the image stays
    // visible only when it already shows a texture whose name contains the name (visible set), and
    // onDone runs once the picture is shown. Answers the routine's runner.
    static CoroutineHandle LoadToImage(const System::Ref<System::String>& name,
                                       const System::Ref<ZorvoEngine::UI::RawImage>& image, bool visible, Done onDone);
    // The same from the package resources; the image is hidden until the picture arrives.
    static CoroutineHandle LoadToHiddenImage(const System::Ref<System::String>& name,
                                             const System::Ref<ZorvoEngine::UI::RawImage>& image, bool visible, Done onDone);

    static System::Ref<TextureLoader> GetCache();
    static System::Ref<ZorvoEngine::Material> GetBaseMaterial();
    // A copy of the base material named after the colour texture, with both textures set.
    static System::Ref<ZorvoEngine::Material> BuildMaterial(const System::Ref<TexturePair>& pair);
    static void ApplyToImage(const System::Ref<ZorvoEngine::Material>& material,
                             const System::Ref<ZorvoEngine::Object>& image, bool visible);
    // Images still showing the released pair go back to the base material.
    static void OnPairReleased(CacheEntry<std::string, TexturePair>& entry);
    // Empties the cache, forgets the images and unloads unused assets.
    static System::Ref<System::IEnumerator> CreateReleaseAllRoutine();
    static const std::vector<System::Ref<ZorvoEngine::UI::RawImage>>& Images();

    // What sits above the loaders: the device's memory class and the shared materials' preparation.
    static void SetMemoryClassSource(std::function<int32_t()> source) { s_MemoryClass = std::move(source); }
    static void SetMaterialPreparation(std::function<System::Ref<System::IEnumerator>()> prepare)
    {
        s_MaterialPreparation = std::move(prepare);
    }
    static int32_t BudgetOf(int32_t memoryClass);

    System::Ref<System::IEnumerator> StartLoad(const std::string& key, Record* record,
                                               const System::Ref<System::Object>& userData) override;
    int32_t GetSize(const std::string& key, const System::Ref<TexturePair>& pair) override;
    void OnUpdate() { Update(); }

    // Tests: forgets the component, the base material and the images.
    static void ResetForTests();

private:
    void InitCache();
    static CoroutineHandle StartImageLoad(const System::Ref<System::String>& name,
                                          const System::Ref<ZorvoEngine::UI::RawImage>& image, bool visible, Done onDone,
                                          int32_t sourceKind, bool keepVisibleWhenShown);
    static System::Ref<System::IEnumerator> ImageLoadRoutine(std::string name, ImageApplyCallback callback,
                                                             System::Ref<ZorvoEngine::UI::RawImage> image, bool visible,
                                                             Done onDone, int32_t sourceKind);
    static System::Ref<System::IEnumerator> PairLoadRoutine(std::string key, Record* record, int32_t sourceKind);

    static inline System::Ref<TextureLoader> s_Instance;
    // The material the pictures' copies start from: a static field of the class, so that unloading
    // unused assets (a map entry does) keeps it.
    static System::Ref<ZorvoEngine::Material> s_BaseMaterial;
    static inline Hook<int32_t()> s_MemoryClass{"TextureLoader", "MemoryClass"};
    static inline Hook<System::Ref<System::IEnumerator>()> s_MaterialPreparation{"TextureLoader", "MaterialPreparation"};
};
} // namespace Game

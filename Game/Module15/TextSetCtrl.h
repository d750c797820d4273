#pragma once
// The cache of the eight shared materials, loaded once by resource name and handed out by kind.
// Users run the preload routine and wait for it, then take their kind's template material.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"

#include <array>
#include <cstdint>

namespace Game
{
// Each value's name is the resource name of its material.
enum class MaterialKind : int32_t
{
    SceneOpaque = 0,
    SceneTransparent = 1,
    SceneShadow = 2,
    SceneOutline = 3,
    SceneFade = 4,
    ModelSkin = 101,
    ModelSkinAlternate = 102,
    LoaderDefault = 201,
};

class TextSetCtrl final : public Singleton<TextSetCtrl>
{
    ZORVO_CLASS(TextSetCtrl, Singleton<TextSetCtrl>)

public:
    static constexpr int32_t kCount = 8;
    static const std::array<MaterialKind, kCount> kKinds;
    static const char* NameOf(MaterialKind kind);

    void Init() override;
    // Loads, one after the other, every name not in the cache yet.
    System::Ref<System::IEnumerator> CreatePreloadRoutine();
    // Null when the kind's material is not loaded (or loaded as something else).
    System::Ref<ZorvoEngine::Material> Get(MaterialKind kind);
    // Keeps a material loaded some other way as its kind's (one already kept is replaced).
    void Put(MaterialKind kind, const System::Ref<ZorvoEngine::Material>& material);

private:
    System::Ref<System::IEnumerator> PreloadRoutine();

    // A static root, so that the cached materials stay loaded while the unused assets go.
    static inline System::Ref<System::Dictionary<System::Ref<System::String>, System::Ref<ZorvoEngine::Material>>> s_Materials;
};
} // namespace Game

#pragma once
// The UI's sprites by name: at start-up the loader loads the UI atlases (six preload-only ones one
// after the other, then seven whose sprites it registers, all at once) into a table that every
// window reads through UIManager.GetSprite.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <string>

namespace ZorvoEngine
{
class Sprite;
} // namespace ZorvoEngine

namespace Game
{
// A script data asset holding an array of sprites.
#define GAME_SPRITE_ATLAS_ASSET_FIELDS(F) F(System::Ref<System::Array<System::Ref<ZorvoEngine::Sprite>>>, sprites, Public)
class SpriteAtlasAsset final : public ZorvoEngine::ScriptableObject
{
    ZORVO_CLASS(SpriteAtlasAsset, ZorvoEngine::ScriptableObject)
    ZORVO_DECLARE_FIELDS(GAME_SPRITE_ATLAS_ASSET_FIELDS)
};

class UISpriteLoader final : public GameBehaviour
{
    ZORVO_CLASS(UISpriteLoader, GameBehaviour)

public:
    static constexpr int32_t kAtlasCount = 13;
    static constexpr uint32_t kSortKeyMatchLimit = 100000;

    void Awake();
    void OnDestroy();
    // The atlas routine: ends once all thirteen atlases have been counted, loaded or not.
    System::Ref<System::IEnumerator> LoadAll();
    // A preload-only atlas: loaded (its bundle stays as the loader keeps it), counted.
    System::Ref<System::IEnumerator> LoadAtlas(std::string name);
    // A registering atlas: its sprites join the table under their names (a name already there keeps
    // its first sprite and is logged), then counted.
    System::Ref<System::IEnumerator> LoadAtlasSprites(std::string name);

    static float GetProgress() { return s_LoadedCount / static_cast<float>(kAtlasCount); }
    static float LoadedCount() { return s_LoadedCount; }
    // Null for a null or empty name (no log); logged and null for a name not in the table.
    static System::Ref<ZorvoEngine::Sprite> FindSprite(const System::Ref<System::String>& name);
    // The names that start with the prefix, by the number they carry (1, 2, 10 ...).
    static System::Ref<System::Array<System::Ref<System::String>>> GetSpriteNamesWithPrefix(
        const System::Ref<System::String>& prefix);
    // The name without its non-digits, as a number (FormatException when no digit is left).
    static int32_t SortKey(const System::Ref<System::String>& name);
    static void AddSprite(const System::Ref<ZorvoEngine::Sprite>& sprite);
    static int32_t SpriteCount();
    static void ResetTable();

private:
    static inline System::Ref<System::Dictionary<System::Ref<System::String>, System::Ref<ZorvoEngine::Sprite>>> s_Table;
    static inline float s_LoadedCount = 0;
};
} // namespace Game

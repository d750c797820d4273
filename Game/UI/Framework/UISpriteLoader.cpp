#include "Game/UI/Framework/UISpriteLoader.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/Regex/Regex.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"

#include <algorithm>
#include <vector>

namespace Game
{
using System::Ref;
using ZorvoEngine::Sprite;

ZORVO_DEFINE_CLASS_IN(SpriteAtlasAsset, "Assembly-CSharp.dll", "", "SpriteAtlasAsset")
{
    ZORVO_FIELDS(GAME_SPRITE_ATLAS_ASSET_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(UISpriteLoader, "Assembly-CSharp.dll", "", "UISpriteLoader")
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(OnDestroy);
    // The sprite table holds its sprites (and so their textures) while the unused assets go.
    ZORVO_STATIC_FIELD(s_Table, Private)
}

namespace
{
constexpr const char* kResidentFirst[4] = {"ui_shared", "ui_fonts", "ui_common", "ui_icons"};
constexpr const char* kResidentSecond[2] = {"ui_frames", "ui_effects"};
constexpr const char* kPreloadAtlases[6] = {"UIAtlas01", "UIAtlas02", "UIAtlas03", "UIAtlas04", "UIAtlas05", "UIAtlas06"};
constexpr const char* kSpriteAtlases[7] = {"UIAtlas07", "UIAtlas08", "UIAtlas09", "UIAtlas10",
                                           "UIAtlas11", "UIAtlas12", "UIAtlas13"};

using Table = System::Dictionary<Ref<System::String>, Ref<Sprite>>;

const Ref<System::Text::RegularExpressions::Regex>& NonDigits()
{
    static auto* pattern = new Ref<System::Text::RegularExpressions::Regex>(System::Text::RegularExpressions::Regex::New(
        System::String::New(u"\\D+"), System::Text::RegularExpressions::RegexOptions::None,
        UISpriteLoader::kSortKeyMatchLimit));
    return *pattern;
}

void LogSpriteText(const std::string& text) { LogMessage(text.c_str(), 0, "", 0, kModeWarning, 0); }
} // namespace

void UISpriteLoader::ResetTable()
{
    s_Table = System::New<Table>();
    s_LoadedCount = 0;
}

void UISpriteLoader::Awake() { ResetTable(); }

void UISpriteLoader::OnDestroy()
{
    s_Table = System::New<Table>();
    GAME_LOG1(System::String::New("UISpriteLoader: sprite table emptied ({0})"), s_Table->get_Count());
}

int32_t UISpriteLoader::SpriteCount() { return s_Table.Get() ? s_Table->get_Count() : 0; }

void UISpriteLoader::AddSprite(const Ref<Sprite>& sprite)
{
    if (!s_Table.Get())
        s_Table = System::New<Table>();
    Ref<System::String> name = sprite->get_name();
    if (s_Table->ContainsKey(name))
    {
        LogSpriteText("UISpriteLoader: the sprite name " + name->ToUtf8() + " is in two atlases; the first is kept");
        return;
    }
    s_Table->Add(name, sprite);
}

Ref<System::IEnumerator> UISpriteLoader::LoadAll()
{
    for (const char* bundle : kResidentFirst)
        ResourceLoader::KeepResident(bundle);
    for (int i = 0; i < 4; ++i)
        co_yield LoadAtlas(kPreloadAtlases[i]);
    for (const char* bundle : kResidentSecond)
        ResourceLoader::KeepResident(bundle);
    for (int i = 4; i < 6; ++i)
        co_yield LoadAtlas(kPreloadAtlases[i]);
    for (const char* atlas : kSpriteAtlases)
        CoroutineMgr::Start(LoadAtlasSprites(atlas), [](CoroutineEx&, EndState end) {
            // An atlas whose routine failed still counts, so that the wait below ends.
            if (end != EndState::Finished)
                s_LoadedCount += 1;
        });
    while (s_LoadedCount < static_cast<float>(kAtlasCount))
        co_yield nullptr;
}

Ref<System::IEnumerator> UISpriteLoader::LoadAtlas(std::string name)
{
    Ref<AssetRequest> request = System::New<AssetRequest>();
    co_yield ResourceLoader::CreateLoadRoutine<SpriteAtlasAsset>(name, request);
    s_LoadedCount += 1;
}

Ref<System::IEnumerator> UISpriteLoader::LoadAtlasSprites(std::string name)
{
    Ref<AssetRequest> request = System::New<AssetRequest>();
    co_yield ResourceLoader::CreateLoadRoutine<SpriteAtlasAsset>(name, request);
    if (Ref<ZorvoEngine::Object> asset = request->Asset(); asset)
    {
        Ref<SpriteAtlasAsset> atlas = System::As<SpriteAtlasAsset>(asset);
        if (!atlas.Get())
            System::ThrowNullReferenceException();
        if (atlas->sprites.Get())
            for (int32_t i = 0; i < atlas->sprites->GetLength(); ++i)
                if (Ref<Sprite> sprite = (*atlas->sprites)[i]; sprite)
                    AddSprite(sprite);
    }
    request->Release();
    s_LoadedCount += 1;
}

Ref<Sprite> UISpriteLoader::FindSprite(const Ref<System::String>& name)
{
    if (System::String::IsNullOrEmpty(name))
        return nullptr;
    Ref<Sprite> sprite;
    if (!s_Table.Get() || !s_Table->TryGetValue(name, sprite))
    {
        GAME_LOG2(System::String::Concat(System::String::New("UISpriteLoader: no sprite "), name));
        return nullptr;
    }
    return sprite;
}

int32_t UISpriteLoader::SortKey(const Ref<System::String>& name)
{
    Ref<System::String> digits = NonDigits()->Replace(name, System::String::Empty());
    if (!digits.Get())
        return 0;
    return static_cast<int32_t>(System::Number::ParseInt64(digits->View(), INT32_MIN, INT32_MAX));
}

Ref<System::Array<Ref<System::String>>> UISpriteLoader::GetSpriteNamesWithPrefix(const Ref<System::String>& prefix)
{
    std::vector<std::pair<int32_t, Ref<System::String>>> keyed;
    if (s_Table.Get())
        for (auto pair : *s_Table)
            if (pair.Key->StartsWith(prefix))
                keyed.emplace_back(SortKey(pair.Key), pair.Key);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Ref<System::Array<Ref<System::String>>> names = System::Array<Ref<System::String>>::New(static_cast<int32_t>(keyed.size()));
    for (size_t i = 0; i < keyed.size(); ++i)
        (*names)[static_cast<int32_t>(i)] = keyed[i].second;
    return names;
}
} // namespace Game

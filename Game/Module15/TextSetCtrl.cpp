#include "Game/Module15/TextSetCtrl.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(TextSetCtrl)
{
    ZORVO_STATIC_FIELD(s_Materials, Private)
}

const std::array<MaterialKind, TextSetCtrl::kCount> TextSetCtrl::kKinds = {
    MaterialKind::SceneOpaque, MaterialKind::SceneTransparent, MaterialKind::SceneShadow,        MaterialKind::SceneOutline,
    MaterialKind::SceneFade,   MaterialKind::ModelSkin,        MaterialKind::ModelSkinAlternate, MaterialKind::LoaderDefault,
};

const char* TextSetCtrl::NameOf(MaterialKind kind)
{
    switch (kind)
    {
    case MaterialKind::SceneOpaque: return "SceneOpaque";
    case MaterialKind::SceneTransparent: return "SceneTransparent";
    case MaterialKind::SceneShadow: return "SceneShadow";
    case MaterialKind::SceneOutline: return "SceneOutline";
    case MaterialKind::SceneFade: return "SceneFade";
    case MaterialKind::ModelSkin: return "ModelSkin";
    case MaterialKind::ModelSkinAlternate: return "ModelSkinAlternate";
    case MaterialKind::LoaderDefault: return "LoaderDefault";
    }
    return "";
}

void TextSetCtrl::Init() { s_Materials = System::New<System::Dictionary<Ref<String>, Ref<ZorvoEngine::Material>>>(); }

Ref<System::IEnumerator> TextSetCtrl::CreatePreloadRoutine() { return PreloadRoutine(); }

Ref<System::IEnumerator> TextSetCtrl::PreloadRoutine()
{
    Ref<TextSetCtrl> self(this);
    Ref<AssetRequest> request = System::New<AssetRequest>();
    for (MaterialKind kind : kKinds)
    {
        const Ref<String> name = String::New(NameOf(kind));
        if (s_Materials->ContainsKey(name))
            continue;
        CoroutineHandle load = CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::Material>(NameOf(kind), request));
        Ref<ZorvoEngine::Coroutine> wait = load.Coroutine();
        co_yield wait;
        Ref<ZorvoEngine::Object> asset = request->Asset();
        if (asset && !s_Materials->ContainsKey(name))
            s_Materials->Add(name, System::As<ZorvoEngine::Material>(asset));
        request->Release();
    }
}

Ref<ZorvoEngine::Material> TextSetCtrl::Get(MaterialKind kind)
{
    Ref<ZorvoEngine::Material> material;
    s_Materials->TryGetValue(String::New(NameOf(kind)), material);
    return material;
}

void TextSetCtrl::Put(MaterialKind kind, const Ref<ZorvoEngine::Material>& material)
{
    const Ref<String> name = String::New(NameOf(kind));
    s_Materials->Remove(name);
    if (material)
        s_Materials->Add(name, material);
}
} // namespace Game

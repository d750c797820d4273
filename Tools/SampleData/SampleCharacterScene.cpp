#include "Tools/SampleData/SampleCharacterScene.h"

#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Records/FeatureRecords.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Web/WebBindings.h"
#include "Tools/SampleData/SampleCharacterModel.h"

#include <string>

namespace
{
using System::Ref;
using System::String;

// Model 1 of animation set 1.
constexpr uint16_t kSampleModelId = 1;
constexpr int16_t kSampleAnimationSet = 1;

Ref<ZorvoEngine::Object> LoadCharacterAsset(const char* name)
{
    return ZorvoEngine::Resources::Load(String::New(std::string(kSampleCharacterFolder) + "/" + name));
}

void LogCharacterError(const std::string& text) { ZorvoEngine::Debug::LogError(String::New(text.c_str())); }
} // namespace

bool CreateSampleCharacterModel()
{
    using Game::CharacterModelManager;
    const Ref<ZorvoEngine::Object> part = LoadCharacterAsset("Part1");
    if (Game::IsDead(part.Get()))
        return false;
    const Ref<ZorvoEngine::Object> texture = LoadCharacterAsset("Texture1");
    const Ref<ZorvoEngine::Object> animator = LoadCharacterAsset("Animator1");
    const Ref<ZorvoEngine::Material> skin = System::As<ZorvoEngine::Material>(LoadCharacterAsset("ModelSkin"));
    const Ref<Game::SkeletonPoseAsset> pose = System::As<Game::SkeletonPoseAsset>(LoadCharacterAsset("Pose1"));
    if (Game::IsDead(pose.Get()))
    {
        LogCharacterError("The sample character's pose asset did not load.");
        return false;
    }
    CharacterModelManager::PartCache()[CharacterModelManager::PartPath(kSampleModelId)] = part;
    CharacterModelManager::TextureCache()[CharacterModelManager::TexturePath(kSampleModelId)] = texture;
    CharacterModelManager::AnimatorCache()[CharacterModelManager::AnimatorPath(kSampleAnimationSet)] = animator;
    Game::TextSetCtrl::Instance()->Put(Game::MaterialKind::ModelSkin, skin);

    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    info->BodyKind = 1;
    info->DisplayId = kSampleModelId;
    info->ModelId = static_cast<uint16_t>(kSampleAnimationSet);
    info->Scale = 1;
    const Ref<Game::CharacterModel> model = CharacterModelManager::Instance()->CreateModel(info, false);
    if (Game::IsDead(model.Get()))
    {
        LogCharacterError("The sample character model could not be built.");
        return false;
    }
    const Ref<Game::TransformArray> bones = pose->GetBones(model->get_gameObject());
    if (bones.Get() == nullptr)
    {
        LogCharacterError("The sample character's bones do not match its pose.");
        CharacterModelManager::Instance()->ReleaseModel(model);
        return false;
    }
    pose->ApplyPose(bones);

    const Ref<ZorvoEngine::Transform> t = model->CachedTransform();
    t->set_position(ZorvoEngine::Vector3{2.55f, -2.45f, 8});
    t->set_localScale(ZorvoEngine::Vector3{0.8f, 0.8f, 0.8f});
    model->get_gameObject()->SetActive(true);
    model->skinnedRenderer->set_enabled(true);
    ZorvoEngine::Debug::Log(String::New(("The game character model " + std::to_string(kSampleModelId) + " stands at bind pose on " +
                                         std::to_string(bones->GetLength()) + " pooled bones.")
                                            .c_str()));
    return true;
}

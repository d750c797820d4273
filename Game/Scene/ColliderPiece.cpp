#include "Game/Scene/ColliderPiece.h"

#include "Game/Characters/SceneTags.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameGeometry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(ColliderPiece) {}

namespace
{
void TagIfDefined(const Ref<ZorvoEngine::GameObject>& go, const char* tag)
{
    try
    {
        go->set_tag(System::String::New(tag));
    }
    catch (const System::ManagedException&)
    {
        // The project's tag list does not define it: the piece keeps its tag.
    }
}
} // namespace

Ref<ZorvoEngine::GameObject> ColliderPiece::CreateTemplate()
{
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(kTemplateName));
    Ref<ColliderPiece> piece = go->AddComponent<ColliderPiece>();
    piece->shape = go->AddComponent<ZorvoEngine::BoxCollider>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(go.Get()));
    go->SetActive(false);
    return go;
}

void ColliderPiece::SetPosition(float x, float y, float z) { CachedTransform()->set_position(Vector3{x, y, z}); }

void ColliderPiece::Reset()
{
    Ref<ZorvoEngine::Transform> t = CachedTransform();
    t->set_localPosition(Vector3{1, 1, 1});
    t->set_localRotation(Quaternion{0, 0, 0, 1});
    t->set_localScale(Vector3{1, 1, 1});
    TagIfDefined(get_gameObject(), SceneTags::kDefault);
    get_gameObject()->set_layer(0);
}

void ColliderPiece::Setup(bool ground, Vector3 position, Vector3 euler, Vector3 scale)
{
    Ref<ZorvoEngine::Transform> t = CachedTransform();
    t->set_localPosition(position);
    t->set_localRotation(Quaternion::FromEulerDegreesVector(euler));
    t->set_localScale(scale);
    if (!ground)
        return;
    TagIfDefined(get_gameObject(), GameUtil::kGroundPointTag);
    get_gameObject()->set_layer(kGroundLayer);
}
} // namespace Game

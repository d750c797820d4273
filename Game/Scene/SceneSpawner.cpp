#include "Game/Scene/SceneSpawner.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/GameGeometry.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <string>

namespace Game
{
GAME_DEFINE_CLASS(SpawnRequest) {}
GAME_DEFINE_CLASS(ActorSpawnRequest) {}
GAME_DEFINE_CLASS(SpawnHandler) {}
GAME_DEFINE_CLASS(ActorSpawnHandler) {}
GAME_DEFINE_SEAM(SceneSpawner)

void SpawnRequest::Ctor(Ref<EffectDisplayInfo> requestData, int32_t requestNumber, Callback onDone, Vector3 at, Quaternion turn)
{
    data = std::move(requestData);
    number = requestNumber;
    callback = std::move(onDone);
    position = at;
    rotation = turn;
}

SpawnRequest::Callback SpawnHandler::CompletionCallback()
{
    // Weak: a request whose routine was stopped stays in the set and must not keep its handler alive.
    System::WeakRef<SpawnHandler> self(this);
    return [self](const Ref<SpawnRequest>& request) {
        if (Ref<SpawnHandler> handler = self.Lock())
            handler->OnSpawned(request);
        else
            SceneSpawner::Instance()->ReleaseRequestModel(request);
    };
}

void SpawnHandler::OnSpawned(const Ref<SpawnRequest>& request)
{
    if (!request)
        return;
    const auto it = std::find_if(m_Active.begin(), m_Active.end(), [&](const Ref<SpawnRequest>& r) { return r.Get() == request.Get(); });
    if (it != m_Active.end())
    {
        m_Active.erase(it);
        if (IsOwnType(*request) && request->state != SpawnRequest::kIdle)
        {
            request->state = SpawnRequest::kDelivered;
            Deliver(request);
            return;
        }
    }
    SceneSpawner::Instance()->ReleaseRequestModel(request);
}

CoroutineHandle SpawnHandler::Spawn(int32_t kind, const Ref<SpawnRequest>& request, const Ref<GameObject>& parent)
{
    m_Active.push_back(request);
    request->state = SpawnRequest::kSpawning;
    return SceneSpawner::Instance()->StartSpawn(kind, request, parent);
}

Ref<SpawnRequest> SpawnHandler::CreateRequest(Ref<EffectDisplayInfo> data, int32_t number, Vector3 position, Quaternion rotation)
{
    return System::New<SpawnRequest>(std::move(data), number, CompletionCallback(), position, rotation);
}

void SpawnHandler::CancelAll()
{
    for (const Ref<SpawnRequest>& request : std::vector<Ref<SpawnRequest>>(m_Active))
        request->Cancel();
}

Ref<ActorSpawnRequest> ActorSpawnHandler::CreateActorRequest(Ref<EffectDisplayInfo> data, int32_t number, int32_t valueA, int32_t actorId,
                                                            Vector3 position, Quaternion rotation)
{
    Ref<ActorSpawnRequest> request = System::New<ActorSpawnRequest>();
    request->Ctor(std::move(data), number, CompletionCallback(), position, rotation);
    request->valueA = valueA;
    request->actorId = actorId;
    return request;
}

CoroutineHandle ActorSpawnHandler::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, int32_t number, const Ref<GameObject>& parent,
                                         int32_t valueA, int32_t actorId, Vector3 position, Quaternion rotation)
{
    return SpawnHandler::Spawn(kind, CreateActorRequest(std::move(data), number, valueA, actorId, position, rotation), parent);
}

Hook<bool()>& SceneSpawner::SpawnFlagSource()
{
    static Hook<bool()> source{"SceneSpawner", "SpawnFlagSource",
                               "nothing the game runs sets the battle effects' spawn flag, so player characters load active"};
    return source;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kSpawnFlagSourceMade = (SceneSpawner::SpawnFlagSource(), true);

namespace
{
struct KindInfo
{
    const char* tag;
    uint8_t roleByte;
    enum Position : uint8_t
    {
        kTaggedGround,
        kGroundRadius,
        kAsRequested,
    } position;
};

constexpr KindInfo kKinds[SceneSpawner::kKindCount] = {
    {nullptr, 0, KindInfo::kAsRequested},          {SceneTags::kSecond, 1, KindInfo::kTaggedGround},
    {SceneTags::kActor, 2, KindInfo::kGroundRadius}, {SceneTags::kActor, 2, KindInfo::kGroundRadius},
    {SceneTags::kSecond, 1, KindInfo::kAsRequested}, {SceneTags::kActor, 2, KindInfo::kGroundRadius},
    {SceneTags::kDefault, 0, KindInfo::kGroundRadius}, {SceneTags::kActor, 2, KindInfo::kGroundRadius},
};

// A tag the project's list does not define is left unset (logged once per tag).
void SetTagIfDefined(const Ref<GameObject>& go, const char* tag)
{
    try
    {
        go->set_tag(System::String::New(tag));
    }
    catch (const System::ManagedException&)
    {
        static std::vector<std::string> reported;
        if (std::find(reported.begin(), reported.end(), tag) == reported.end())
        {
            reported.emplace_back(tag);
            LogString(std::string("SceneSpawner: tag ") + tag + " is not defined; models keep their tag");
        }
    }
}

// Handed back when the routine ends without reaching its callback (a stopped runner).
struct ModelGuard
{
    Ref<SpawnRequest> request;
    bool done = false;
    ~ModelGuard()
    {
        if (!done && request && SceneSpawner::HasInstance())
            SceneSpawner::Instance()->ReleaseRequestModel(request);
    }
};
} // namespace

void SceneSpawner::Ensure()
{
    if (!IsDead(m_Root.Get()) && !IsDead(m_TemplateModel.Get()) && m_Pool)
        return;
    Awake();
}

void SceneSpawner::Awake()
{
    m_Pool.reset();
    if (IsDead(m_Object.Get()))
    {
        m_Object = System::New<GameObject>(System::String::New(kName));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(m_Object.Get()));
    }
    if (IsDead(m_Root.Get()))
    {
        m_Root = System::New<GameObject>(System::String::New(kRootName));
        Ref<ZorvoEngine::Transform> t = m_Root->get_transform();
        t->set_localPosition(Vector3{0, 0, 0});
        t->set_localRotation(Quaternion{0, 0, 0, 1});
        t->set_localScale(Vector3{1, 1, 1});
        t->SetParent(m_Object->get_transform(), false);
    }
    if (!IsDead(m_TemplateObject.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(m_TemplateObject.Get()));
    m_TemplateObject = ActorModel::CreateModelObject();
    Ref<ZorvoEngine::Transform> t = m_TemplateObject->get_transform();
    t->SetParent(m_Root->get_transform(), false);
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localRotation(Quaternion{0, 0, 0, 1});
    t->set_localScale(Vector3{1, 1, 1});
    m_TemplateModel = m_TemplateObject->GetComponent<ActorModel>();
    m_Pool = std::make_unique<PrefabPool<ActorModel>>(m_Root->get_transform(), kMaxPooled, Ref<ZorvoEngine::Object>(m_TemplateObject.Get()),
                                                      Vector3{0, 0, 0}, Quaternion{0, 0, 0, 1});
}

void SceneSpawner::OnRelease()
{
    m_Pool.reset();
    if (!IsDead(m_Object.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(m_Object.Get()));
}

Ref<GameObject> SceneSpawner::GetRoot()
{
    Ensure();
    return m_Root;
}

Ref<ActorModel> SceneSpawner::GetTemplateModel()
{
    Ensure();
    return m_TemplateModel;
}

int32_t SceneSpawner::PooledCount()
{
    Ensure();
    return m_Pool->Count();
}

CoroutineHandle SceneSpawner::StartSpawn(int32_t kind, const Ref<SpawnRequest>& request, Ref<GameObject> parent)
{
    if (kind < 0 || kind >= kKindCount || !request)
    {
        LogString("SceneSpawner: no spawn routine for kind " + std::to_string(kind));
        return {};
    }
    Ensure();
    if (IsDead(parent.Get()))
        parent = m_Root;
    return CoroutineMgr::Start(Routine(kind, request, std::move(parent)));
}

Ref<ActorModel> SceneSpawner::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, const Ref<GameObject>& parent, Vector3 position,
                                    Quaternion rotation)
{
    Ref<SpawnRequest> request = System::New<SpawnRequest>(std::move(data), 1, nullptr, position, rotation);
    StartSpawn(kind, request, parent);
    return request->model;
}

void SceneSpawner::ReleaseModel(const Ref<ActorModel>& model)
{
    if (IsDead(model.Get()) || !m_Pool || model.Get() == m_TemplateModel.Get())
        return;
    if (IsDead(m_Root.Get()))
        return;
    m_Pool->Release(model);
}

void SceneSpawner::ReleaseRequestModel(const Ref<SpawnRequest>& request)
{
    if (request && !IsDead(request->model.Get()))
        ReleaseModel(request->model);
}

Ref<System::IEnumerator> SceneSpawner::Routine(int32_t kind, Ref<SpawnRequest> request, Ref<GameObject> parent)
{
    Ref<SceneSpawner> self(this);
    if (kind == 0)
    {
        request->model = m_TemplateModel;
        if (request->callback)
            request->callback(request);
        co_return;
    }
    ModelGuard guard{request};
    const KindInfo& info = kKinds[kind];
    Ref<ActorModel> model = m_Pool->Get();
    request->model = model;
    Ref<GameObject> go = model->get_gameObject();
    SetTagIfDefined(go, info.tag);
    const Ref<EffectDisplayInfo>& data = request->data;
    if (kind == 6)
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(go.Get()), data && data->Name ? data->Name : System::String::New(""));
    else
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(go.Get()),
                                         System::String::New(std::string(info.tag) + "_" + std::to_string(data ? data->ActorId : 0)));
    model->roleByte = info.roleByte;
    model->modelFlag = kind == 3 ? 1 : 0;
    if (kind == 1)
        model->ownPlayer = data && static_cast<uint32_t>(data->ActorId) == PlayerData::Instance()->GetPlayerId();
    if (kind == 4)
    {
        model->displayByteA = 1;
        model->displayByteB = 0;
    }
    if (kind == 6)
        go->set_layer(kModelLayer);
    model->displayInfo = data;
    Ref<ZorvoEngine::Transform> t = model->CachedTransform();
    t->SetParent(parent->get_transform(), true);
    Vector3 at = request->position;
    if (info.position == KindInfo::kTaggedGround)
    {
        at = GameUtil::FindTaggedGroundPoint(at);
    }
    else if (info.position == KindInfo::kGroundRadius)
    {
        const float radius = data ? std::min(data->FadeSeconds, data->DurationSeconds * 0.5f) : 0.0f;
        at = GameUtil::GetGroundPoint(at, radius);
    }
    t->set_position(at);
    t->set_localRotation(request->rotation);
    t->set_localScale(Vector3{1, 1, 1});

    // The loader bytes: kind 1 (not the effect system's spawn flag, 2 for the own player else 1),
    // kind 2 (0, 0), the others (1, 0).
    bool active = kind != 2;
    bool withPlate = false;
    if (kind == 1)
    {
        active = !(SpawnFlagSource() && SpawnFlagSource()());
        withPlate = true;
    }
    model->GetOrAddAvatar();
    Ref<ZorvoEngine::Coroutine> wait = CoroutineMgr::Start(model->LoadAvatar(active, withPlate)).Coroutine();
    if (wait)
        co_yield wait;
    guard.done = true;
    if (request->callback)
        request->callback(request);
}
} // namespace Game

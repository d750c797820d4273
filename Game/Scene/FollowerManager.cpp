#include "Game/Scene/FollowerManager.h"

#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(FollowerComponent)
{
    ZORVO_METHOD(Update);
}
GAME_DEFINE_CLASS(FollowerSpawnRequest) {}
GAME_DEFINE_CLASS(FollowerSpawnHandler) {}
GAME_DEFINE_SEAM(FollowerManager)

namespace
{
void TraceFollowers([[maybe_unused]] const std::string& line)
{
#if !defined(NDEBUG)
    LogString("FollowerManager: " + line);
#endif
}
} // namespace

void FollowerComponent::Init(int32_t kind, Ref<ActorModel> followerModel, int32_t followerNumber)
{
    followerKind = kind;
    model = std::move(followerModel);
    number = followerNumber;
    m_Own = IsDead(model.Get()) ? nullptr : model->CachedTransform();
}

void FollowerComponent::SetOwnerModel(Ref<ActorModel> owner)
{
    ownerModel = std::move(owner);
    m_Owner = IsDead(ownerModel.Get()) ? nullptr : ownerModel->CachedTransform();
}

void FollowerComponent::SetAttachedObject(Ref<System::Object> object)
{
    attachedObject = std::move(object);
    // Head displays are not there yet: nothing shows the attached object's name.
    TraceFollowers("follower " + std::to_string(number) + " has no head display to name");
}

Ref<System::Object> FollowerComponent::AttachedOrModel() const { return number == -1 ? Ref<System::Object>(model) : attachedObject; }

void FollowerComponent::SetModelData(const Ref<EffectDisplayInfo>& data)
{
    if (!IsDead(model.Get()))
        model->displayInfo = data;
}

Vector3 FollowerComponent::GetPosition() { return IsDead(model.Get()) ? Vector3{0, 0, 0} : model->CachedTransform()->get_position(); }

float FollowerComponent::FadeTime() const { return IsDead(model.Get()) ? 0.0f : model->GetInfoFadeTime(); }

bool FollowerComponent::IsVisible() const { return !IsDead(model.Get()) && model->get_gameObject()->get_activeSelf(); }

void FollowerComponent::SetVisible(bool visible)
{
    if (!IsDead(model.Get()))
        model->SetVisible(visible);
}

void FollowerComponent::Release()
{
    if (followerKind != 0 && !IsDead(model.Get()))
    {
        const Ref<ActorModel> keep = model;
        model = nullptr;
        SceneSpawner::Instance()->ReleaseModel(keep);
    }
    model = nullptr;
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(this));
}

void FollowerComponent::Update()
{
    if (IsDead(ownerModel.Get()) || IsDead(model.Get()) || !m_Own || !m_Owner)
        return;
    if (model->GetMoveSpeed() != ownerModel->GetMoveSpeed())
        model->SetMoveSpeed(ownerModel->GetMoveSpeed());
    const Vector3 own = m_Own->get_position();
    const Vector3 target = m_Owner->get_position();
    const float d = (target - own).get_length();
    if (d > kPlaceDistance)
    {
        model->Place(0, -1, target);
        return;
    }
    // Each frame's step goes no farther than the follower's distance from its leader (or the point
    // it closes on), so that a long frame does not carry it into or past the leader.
    if (d > kNearDistance)
    {
        const Vector3 direction = target - own;
        model->SetVelocity(direction.x, direction.y, direction.z, d - kNearDistance);
        return;
    }
    if (!ownerModel->IsMoving())
        return;
    lerpPoint = Vector3::Lerp(own, target, kNearLerp);
    const Vector3 direction = lerpPoint - own;
    model->SetVelocity(direction.x, direction.y, direction.z, direction.get_length());
}

int32_t FollowerPart::GetOrder() { return m_Follower->number; }
void FollowerPart::SetVisible(bool visible) { m_Follower->SetVisible(visible); }
Ref<ActorModel> FollowerPart::GetModel() { return m_Follower->model; }
void FollowerPart::AttachTo(const Ref<ActorModel>& anchor) { m_Follower->SetOwnerModel(anchor); }
void FollowerPart::SetOwnerModel(const Ref<ActorModel>& owner) { m_Follower->SetOwnerModel(owner); }
int32_t FollowerPart::GetKind() { return m_Follower->followerKind; }
void FollowerPart::Dispose()
{
    if (!IsDead(m_Follower.Get()))
        FollowerManager::Instance()->Remove(m_Follower);
}
void FollowerPart::Detach() { m_Follower->SetOwnerModel(nullptr); }

CoroutineHandle FollowerSpawnHandler::Spawn(int32_t kind, Ref<EffectDisplayInfo> data, int32_t number, const Ref<ZorvoEngine::GameObject>& parent,
                                            int32_t followerKind, int32_t followerNumber, int32_t index, const Ref<System::Object>& owner,
                                            FollowerSpawnRequest::Completion completion, Vector3 position, Quaternion rotation)
{
    Ref<FollowerSpawnRequest> request = System::New<FollowerSpawnRequest>();
    request->Ctor(std::move(data), number, CompletionCallback(), position, rotation);
    request->followerKind = followerKind;
    request->followerNumber = followerNumber;
    request->index = index;
    request->owner = System::WeakRef<System::Object>(owner);
    request->completion = std::move(completion);
    return SpawnHandler::Spawn(kind, request, parent);
}

void FollowerManager::Init()
{
    m_Handler = NewOwnedSpawnHandler<FollowerSpawnHandler>(this, &FollowerManager::OnFollowerSpawned);
}

void FollowerManager::OnRelease()
{
    if (m_Handler)
        m_Handler->CancelAll();
    if (!IsDead(m_Object.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(m_Object.Get()));
}

Ref<ZorvoEngine::GameObject> FollowerManager::GetObject()
{
    if (IsDead(m_Object.Get()))
    {
        m_Object = System::New<ZorvoEngine::GameObject>(System::String::New(kName));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(m_Object.Get()));
    }
    return m_Object;
}

void FollowerManager::SpawnFollower(const Ref<System::Object>& owner, Ref<EffectDisplayInfo> data, int32_t followerKind, int32_t number,
                                    FollowerSpawnRequest::Completion callback, int32_t index)
{
    auto* contract = dynamic_cast<IFollowerOwner*>(owner.Get());
    const Vector3 position = contract != nullptr ? contract->GetOwnerPosition() : Vector3{0, 0, 0};
    m_Handler->Spawn(kSpawnKind, std::move(data), 1, GetObject(), followerKind, number, index, owner, std::move(callback), position,
                     Quaternion{0, 0, 0, 1});
}

void FollowerManager::OnFollowerSpawned(const Ref<FollowerSpawnRequest>& request)
{
    const Ref<System::Object> ownerObject = request->owner.Lock();
    auto* owner = dynamic_cast<IFollowerOwner*>(ownerObject.Get());
    const Ref<ActorModel> model = request->model;
    if (IsDead(model.Get()))
        return;
    model->get_gameObject()->set_layer(SceneSpawner::kModelLayer);
    const Ref<FollowerComponent> follower = Attach(owner, model, request->followerKind, request->followerNumber);
    if (request->completion)
        request->completion(owner, follower);
}

Ref<FollowerComponent> FollowerManager::Attach(IFollowerOwner* owner, const Ref<ActorModel>& model, int32_t followerKind, int32_t number)
{
    Ref<FollowerComponent> follower = model->get_gameObject()->AddComponent<FollowerComponent>();
    follower->Init(followerKind, model, number);
    m_Followers.push_back(follower);
    if (owner != nullptr)
    {
        const Ref<ActorModel> ownerModel = owner->GetOwnerModel();
        if (!IsDead(ownerModel.Get()))
            model->SetMoveSpeed(ownerModel->GetMoveSpeed());
        owner->AddFollower(follower);
    }
    return follower;
}

void FollowerManager::Remove(const Ref<FollowerComponent>& follower)
{
    if (!follower)
        return;
    const auto it = std::find_if(m_Followers.begin(), m_Followers.end(), [&](const Ref<FollowerComponent>& f) { return f.Get() == follower.Get(); });
    if (it == m_Followers.end())
        TraceFollowers("removing a follower that is not listed");
    else
        m_Followers.erase(it);
    follower->Release();
}

void FollowerManager::AddIfMissing(const Ref<FollowerComponent>& follower)
{
    if (follower && std::none_of(m_Followers.begin(), m_Followers.end(), [&](const Ref<FollowerComponent>& f) { return f.Get() == follower.Get(); }))
        m_Followers.push_back(follower);
}

void FollowerManager::RemoveIfPresent(const Ref<FollowerComponent>& follower)
{
    const auto it = std::find_if(m_Followers.begin(), m_Followers.end(), [&](const Ref<FollowerComponent>& f) { return f.Get() == follower.Get(); });
    if (it != m_Followers.end())
        m_Followers.erase(it);
}

void FollowerManager::HideAll()
{
    for (const Ref<FollowerComponent>& follower : std::vector<Ref<FollowerComponent>>(m_Followers))
        if (!IsDead(follower.Get()) && follower->IsVisible())
            follower->SetVisible(false);
}

void FollowerManager::ShowAll()
{
    for (const Ref<FollowerComponent>& follower : std::vector<Ref<FollowerComponent>>(m_Followers))
        if (!IsDead(follower.Get()))
            follower->SetVisible(true);
}

void FollowerManager::ReleaseAll()
{
    m_Handler->CancelAll();
    for (size_t i = m_Followers.size(); i-- > 0;)
    {
        const Ref<FollowerComponent> follower = m_Followers[i];
        if (!IsDead(follower.Get()))
            follower->Release();
        if (i < m_Followers.size())
            m_Followers.erase(m_Followers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    m_Followers.clear();
}
} // namespace Game

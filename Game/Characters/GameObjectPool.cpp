#include "Game/Characters/GameObjectPool.h"

#include <memory>

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>
#include <utility>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Material;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(GameObjectPool) { ZORVO_METHOD(OnDestroy); }

namespace
{
// The colour a released or reset model's material goes back to.
constexpr Color kDefaultModelColour{1, 1, 1, 1};

Ref<GameObjectPool>& TheInstance()
{
    static Ref<GameObjectPool> instance;
    return instance;
}


Ref<String> EntryName(int32_t index) { return String::New(std::string(GameObjectPool::kEntryPrefix) + std::to_string(index)); }

bool IsBlack(Color c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 1.0f; }

// Exactly black: strength 1 and black; any other colour: strength 4 and that colour.
void SetStrengthAndColour(GameObjectPool::Entry* e, const char16_t* strength, const char16_t* colourName, Color colour)
{
    if (e == nullptr || IsDead(e->material.Get()))
        return;
    e->material->SetFloat(S(strength), IsBlack(colour) ? 1.0f : 4.0f);
    e->material->SetColor(S(colourName), colour);
}

IActorAnimator* AnimatorOf(GameObjectPool::Entry& entry)
{
    if (IsDead(entry.model.Get()) || IsDead(entry.model->avatar.Get()))
        return nullptr;
    IActorAnimator* animator = entry.model->avatar->GetAnimator();
    return animator != nullptr && animator->IsAlive() ? animator : nullptr;
}

GameObjectPool::Entry* InUse(int32_t index)
{
    GameObjectPool::Entry* e = GameObjectPool::GetEntry(index);
    return e != nullptr && e->inUse ? e : nullptr;
}
} // namespace

// ---- the pool ----

GameObjectPool* GameObjectPool::Instance()
{
    Ref<GameObjectPool>& instance = TheInstance();
    if (IsDead(instance.Get()))
    {
        instance = GlobalRoot::Root()->AddComponent<GameObjectPool>();
        instance->entries.assign(kCount, Entry{});
        instance->pending.assign(kCount, PendingLoad{});
    }
    return instance.Get();
}

void GameObjectPool::OnDestroy()
{
    if (TheInstance().Get() == this)
        TheInstance() = nullptr;
}

bool GameObjectPool::IsValid(int32_t index)
{
    GameObjectPool* pool = Instance();
    return index >= 0 && index < static_cast<int32_t>(pool->entries.size());
}

GameObjectPool::Entry* GameObjectPool::GetEntry(int32_t index)
{
    return IsValid(index) ? &Instance()->entries[static_cast<size_t>(index)] : nullptr;
}

GameObjectPool::PendingLoad* GameObjectPool::GetPending(int32_t index)
{
    return IsValid(index) ? &Instance()->pending[static_cast<size_t>(index)] : nullptr;
}

void GameObjectPool::Create(int32_t index)
{
    Entry& e = *GetEntry(index);
    if (!IsDead(e.holder.Get()))
        return;
    e.holder = System::New<GameObject>(EntryName(index));
    e.holder->set_layer(kEntryLayer);
    SetParent(e, Instance()->CachedTransform());
}

void GameObjectPool::SetParent(Entry& entry, const Ref<Transform>& parent)
{
    if (IsDead(entry.holder.Get()))
        return;
    Ref<Transform> t = entry.holder->get_transform();
    t->SetParent(parent);
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localEulerAngles(Vector3{0, 0, 0});
    t->set_localScale(Vector3{1, 1, 1});
}

Ref<ActorAvatar> GameObjectPool::GetModel(Entry& entry)
{
    if (!IsDead(entry.model.Get()))
        return entry.model->GetOrAddAvatar();
    Ref<ActorModel> model = entry.holder->GetComponent<ActorModel>();
    if (IsDead(model.Get()))
        model = entry.holder->AddComponent<ActorModel>();
    entry.model = model;
    Ref<ActorAvatar> avatar = model->GetOrAddAvatar();
    model->avatar = avatar;
    model->modelFlag = 1;
    // A slot's model has no character controller: it stays where its holder is put (a window's place
    // at any height), its locomotion only turns it. The stand-in motor of scene characters would hold
    // it on the ground plane at height 0.
    auto still = std::make_shared<FlatGroundMotor>(model->CachedTransform());
    still->enabled = false;
    model->controller = still;
    return avatar;
}

bool GameObjectPool::CacheMaterial(Entry& entry)
{
    if (IsDead(entry.model.Get()) || IsDead(entry.model->avatar.Get()))
        return false;
    Ref<CharacterModel> body = entry.model->avatar->GetModel();
    if (IsDead(body.Get()))
        return false;
    Ref<ZorvoEngine::Renderer> renderer = Ref<ZorvoEngine::Renderer>(body->skinnedRenderer.Get());
    if (IsDead(renderer.Get()))
        renderer = body->meshRenderer;
    if (IsDead(renderer.Get()))
        return false;
    entry.material = System::As<Material>(renderer->get_sharedMaterial());
    return true;
}

// ---- loading ----

void GameObjectPool::PendingLoad::Set(const Ref<Transform>& p, const Ref<EffectDisplayInfo>& d)
{
    set = true;
    parent = p;
    data = d;
}

void GameObjectPool::PendingLoad::Clear()
{
    set = false;
    parent = nullptr;
    data = nullptr;
}

void GameObjectPool::PendingLoad::Start(int32_t index)
{
    CoroutineMgr::Start(LoadRoutine(index, parent, data, false));
    Clear();
}

Ref<System::IEnumerator> GameObjectPool::LoadRoutine(int32_t index, Ref<Transform> parent, Ref<EffectDisplayInfo> data,
                                                     bool show)
{
    if (!parent || !data || !IsValid(index))
        co_return;
    Create(index);
    {
        Entry& e = *GetEntry(index);
        e.created = true;
        e.loading = true;
        e.hidden = false;
        if (e.busy)
        {
            GetPending(index)->Set(parent, data);
            co_return;
        }
        e.holder->SetActive(false);
        e.busy = true;
    }
    co_yield nullptr;
    {
        // Entries move between slots (MoveEntry): look the slot up again after every wait.
        Entry& e = *GetEntry(index);
        Ref<ActorAvatar> avatar = GetModel(e);
        Ref<EffectDisplayInfo> shown = avatar->GetDisplayInfo();
        const bool same = avatar->IsLoaded() && shown && (shown.Get() == data.Get() || shown->SameAppearance(data));
        if (!same)
        {
            Ref<ZorvoEngine::Coroutine> load =
                CoroutineMgr::Start(avatar->LoadModel(e.model->CachedTransform(), data, 0, false, !show)).Coroutine();
            if (load)
                co_yield load;
        }
    }
    Entry& e = *GetEntry(index);
    e.inUse = true;
    e.busy = false;
    e.parent = parent;
    SetParent(e, parent);
    if (!CacheMaterial(e))
        GAME_LOG1(String::New("Model slot without a renderer under " +
                              (IsDead(parent.Get()) ? std::string() : parent->get_name()->ToUtf8())));
    e.loading = false;
    PendingLoad* parked = GetPending(index);
    if (parked->set)
        parked->Start(index);
}

Ref<System::IEnumerator> GameObjectPool::CreateSpawnRoutine(int32_t index, Ref<Transform> parent, Ref<EffectDisplayInfo> data,
                                                            SpawnCallback callback, bool show)
{
    if (!data || !IsValid(index))
        co_return;
    data->ValueI = kSpawnValue;
    // A slot's model draws on its holder's layer, the UI's, which the windows' camera shows.
    data->Value12 = kEntryLayer;
    uint32_t turn = 0;
    {
        // A request for a busy slot joins the running load (it is parked behind it); one for an
        // idle slot from another place takes the slot over from every spawn still waiting on it.
        Entry& e = *GetEntry(index);
        if (!e.busy && e.askedBy.Get() != parent.Get())
            ++e.takeovers;
        e.askedBy = parent;
        turn = e.takeovers;
    }
    auto takenOver = [index, turn] {
        Entry* e = GetEntry(index);
        return e == nullptr || e->takeovers != turn;
    };
    CoroutineMgr::Start(LoadRoutine(index, parent, data, true));
    Ref<System::Func<bool>> ready = System::Func<bool>::New([index, show, takenOver] {
        if (takenOver())
            return true;
        Entry* e = GetEntry(index);
        if (e == nullptr || e->loading)
            return false;
        if (IsDead(e->model.Get()) || IsDead(e->model->avatar.Get()) || !e->model->avatar->IsLoaded())
            return false;
        if (!IsDead(e->holder.Get()))
            e->holder->SetActive(show && !e->hidden);
        return true;
    });
    co_yield MiscUtil::WaitForCondition(ready);
    if (takenOver())
        co_return;
    SetEntryTint(index, Color{0, 0, 0, 1});
    Entry* e = GetEntry(index);
    if (e == nullptr)
        co_return;
    if (callback)
        callback(index, e->holder);
    e = GetEntry(index);
    if (e == nullptr)
        co_return;
    if (e->inUse && !IsDead(e->holder.Get()) && Placed().Installed())
        Placed()(e->holder);
    if (!e->inUse)
        Release(*e);
}

Hook<void(const Ref<GameObject>&)>& GameObjectPool::Placed()
{
    static Hook<void(const Ref<GameObject>&)> placed{"GameObjectPool", "Placed", "a run without the UI keeps its models where their callers put them"};
    return placed;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kPlacedMade = (GameObjectPool::Placed(), true);

// ---- operations ----

void GameObjectPool::SetEntryLocalPosition(int32_t index, float x, float y, float z)
{
    if (Entry* e = InUse(index); e != nullptr && !IsDead(e->holder.Get()))
        e->holder->get_transform()->set_localPosition(Vector3{x, y, z});
}

void GameObjectPool::SetEntryLocalEuler(int32_t index, float x, float y, float z)
{
    if (Entry* e = InUse(index); e != nullptr && !IsDead(e->holder.Get()))
        e->holder->get_transform()->set_localEulerAngles(Vector3{x, y, z});
}

void GameObjectPool::SetEntryColor(int32_t index, Color colour)
{
    if (Entry* e = InUse(index); e != nullptr && !IsDead(e->material.Get()))
        e->material->SetColor(S(kColourProperty), colour);
}

void GameObjectPool::SetEntryTint(int32_t index, Color colour) { SetStrengthAndColour(InUse(index), kTintStrengthProperty, kTintProperty, colour); }

void GameObjectPool::SetEntryOutline(int32_t index, Color colour)
{
    SetStrengthAndColour(InUse(index), kOutlineWidthProperty, kOutlineColourProperty, colour);
}

void GameObjectPool::PlayEntryAnimByKind(int32_t index, int32_t kind)
{
    if (Entry* e = InUse(index))
        if (IActorAnimator* animator = AnimatorOf(*e))
            animator->ApplyActionKind(kind);
}

void GameObjectPool::Rename(Entry& entry, int32_t index)
{
    if (!IsDead(entry.holder.Get()))
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(entry.holder.Get()), EntryName(index));
}

void GameObjectPool::MoveEntry(int32_t a, int32_t b)
{
    Entry* ea = InUse(a);
    Entry* eb = GetEntry(b);
    if (ea == nullptr || eb == nullptr || a == b)
        return;
    std::swap(*ea, *eb);
    Rename(*eb, b);
}

void GameObjectPool::SwapEntries(int32_t a, int32_t b)
{
    Entry* ea = InUse(a);
    Entry* eb = InUse(b);
    if (ea == nullptr || eb == nullptr || a == b)
        return;
    std::swap(*ea, *eb);
    Rename(*ea, a);
    Rename(*eb, b);
}

void GameObjectPool::ShowAt(int32_t index)
{
    Entry* e = GetEntry(index);
    if (e == nullptr)
        return;
    e->hidden = false;
    if (IsDead(e->holder.Get()))
        return;
    e->holder->SetActive(true);
    SetParent(*e, e->parent);
    HandOnShown(*e);
}

void GameObjectPool::HandOnComingToShow()
{
    for (int32_t index = 0; index < kCount; ++index)
    {
        Entry* e = GetEntry(index);
        if (e == nullptr)
            continue;
        const bool shown = e->inUse && !IsDead(e->holder.Get()) && e->holder->get_activeInHierarchy();
        if (shown && !e->shownLast && Placed().Installed())
            Placed()(e->holder);
        e->shownLast = shown;
    }
}

void GameObjectPool::HandOnShown(Entry& entry)
{
    // A model spawned hidden had no size to be placed by: it is handed on again once it shows.
    if (entry.inUse && !IsDead(entry.holder.Get()) && Placed().Installed())
        Placed()(entry.holder);
}

void GameObjectPool::ActivateAt(int32_t index)
{
    Entry* e = InUse(index);
    if (e == nullptr || IsDead(e->holder.Get()))
        return;
    e->hidden = false;
    e->holder->SetActive(true);
    HandOnShown(*e);
}

void GameObjectPool::ResetAnimator(Entry& entry, float speed)
{
    IActorAnimator* animator = AnimatorOf(entry);
    if (animator == nullptr)
        return;
    animator->SetSpeed(speed);
    if (animator->HasController())
        animator->SetFloat(GameConstants::kAnimFloatA, 0.0f);
}

void GameObjectPool::Release(Entry& entry)
{
    entry.hidden = true;
    if (IsDead(entry.holder.Get()))
        return;
    ResetAnimator(entry, 0.5f);
    if (!IsDead(entry.material.Get()))
        entry.material->SetColor(S(kColourProperty), kDefaultModelColour);
    SetParent(entry, Instance()->CachedTransform());
    entry.holder->SetActive(false);
}

void GameObjectPool::ReleaseAt(int32_t index)
{
    if (Entry* e = GetEntry(index))
        Release(*e);
}

void GameObjectPool::ReleaseAll()
{
    for (int32_t i = 0; i < kCount; ++i)
        ReleaseAt(i);
}

void GameObjectPool::Reset(Entry& entry)
{
    entry.inUse = false;
    entry.hidden = false;
    entry.busy = false;
    entry.parent = nullptr;
    if (!IsDead(entry.holder.Get()))
    {
        SetParent(entry, Instance()->CachedTransform());
        entry.holder->SetActive(false);
        if (!IsDead(entry.material.Get()))
            entry.material->SetColor(S(kColourProperty), kDefaultModelColour);
        ResetAnimator(entry, 1.0f);
    }
    if (entry.created && !IsDead(entry.model.Get()))
        entry.model->ResetForPool();
}

void GameObjectPool::ResetEntries()
{
    for (int32_t i = 0; i < kCount; ++i)
    {
        if (!IsValid(i))
            continue;
        GetPending(i)->Clear();
        Reset(*GetEntry(i));
    }
}
} // namespace Game

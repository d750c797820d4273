#include "Game/Characters/Afterimage.h"

#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Material;
using ZorvoEngine::SkinnedMeshRenderer;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(GhostTrail)
{
    ZORVO_METHOD(Start);
    ZORVO_METHOD(LateUpdate);
    ZORVO_METHOD(OnDestroy);
}
GAME_DEFINE_CLASS(AfterimageTrail)
{
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnDestroy);
}

namespace
{
Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }
Ref<String> S(const std::string& text) { return String::New(text); }

void DestroyObject(const System::Object* o)
{
    if (!IsDead(o))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(const_cast<System::Object*>(o))));
}

Ref<GameObject> CloneModel(const FigureBody& body, const Ref<Transform>& parent)
{
    Ref<GameObject> clone =
        System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(body.modelObject.Get())));
    clone->get_transform()->set_parent(parent);
    return clone;
}

void FreezeAnimator(const Ref<GameObject>& clone)
{
    Ref<ZorvoEngine::Animator> animator = clone->GetComponent<ZorvoEngine::Animator>();
    if (!IsDead(animator.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(animator.Get()), false);
}

void DestroyEntries(std::vector<GhostEntry>& entries)
{
    for (GhostEntry& e : entries)
    {
        if (!IsDead(e.renderer.Get()))
            DestroyObject(e.renderer->get_sharedMaterial().Get());
        DestroyObject(e.ghost.Get());
    }
    entries.clear();
}

Vector3 Negate(Vector3 v) { return Vector3{-v.x, -v.y, -v.z}; }

// A ghost at the figure's place less the offset, turned as the figure, its bones in the body's
// pose moved by the same offset.
void PlaceGhostBehind(const Ref<ActorModel>& target, const FigureBody& body, const GhostEntry& entry, Vector3 offset)
{
    Ref<Transform> t = target->CachedTransform();
    Ref<Transform> ghost = entry.ghost->get_transform();
    const Vector3 p = t->get_position();
    ghost->set_position(Vector3{p.x - offset.x, p.y - offset.y, p.z - offset.z});
    ghost->set_rotation(t->get_rotation());
    if (!IsDead(entry.renderer.Get()) && body.IsComplete() && !IsDead(entry.renderer->get_rootBone().Get()))
        Afterimage::CopyPose(body.renderer->get_rootBone(), entry.renderer->get_rootBone(), Negate(offset));
}
} // namespace

FigureBody FigureBody::Of(ActorModel* figure)
{
    FigureBody body;
    if (IsDead(figure) || IsDead(figure->avatar.Get()))
        return body;
    Ref<CharacterModel> model = figure->avatar->GetModel();
    if (IsDead(model.Get()))
        return body;
    body.modelObject = model->CachedGameObject();
    body.renderer = model->skinnedRenderer;
    return body;
}

bool FigureBody::IsComplete() const
{
    return !IsDead(modelObject.Get()) && !IsDead(renderer.Get()) && !IsDead(renderer->get_rootBone().Get());
}

namespace Afterimage
{
Ref<Material> CreateMaterial(Color colour)
{
    Ref<ZorvoEngine::Shader> shader = ZorvoEngine::Shader::Find(S(kShaderName));
    if (IsDead(shader.Get()))
    {
        GAME_LOG1(String::New("Afterimage: the ghost shader is missing"));
        return nullptr;
    }
    Ref<Material> material = System::New<Material>(shader);
    SetColour(material, colour);
    return material;
}

void SetColour(const Ref<Material>& material, Color colour)
{
    if (!IsDead(material.Get()))
        material->SetColor(S(kColourProperty), colour);
}

void CopyPose(const Ref<Transform>& source, const Ref<Transform>& copy, Vector3 d)
{
    const int32_t n = source->get_childCount();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<Transform> c = source->GetChild(i);
        Ref<String> name = c->get_name();
        Ref<Transform> match;
        for (int32_t j = 0; j < copy->get_childCount() && !match; ++j)
        {
            Ref<Transform> candidate = copy->GetChild(j);
            if (String::Equals(candidate->get_name(), name))
                match = candidate;
        }
        if (!match)
            continue;
        const Vector3 p = c->get_position();
        match->set_position(Vector3{p.x + d.x, p.y + d.y, p.z + d.z});
        match->set_rotation(c->get_rotation());
        match->set_localScale(c->get_localScale());
        CopyPose(c, match, d);
    }
}
} // namespace Afterimage

// ---- GhostTrail ----

Ref<GhostTrail> GhostTrail::Create(const Ref<ActorModel>& target, int32_t count, float spacing, float r, float g, float b,
                                   float a)
{
    return CreateForBody(target, FigureBody::Of(target.Get()), count, spacing, Color{r, g, b, a});
}

Ref<GhostTrail> GhostTrail::CreateForBody(const Ref<ActorModel>& target, const FigureBody& body, int32_t count,
                                          float spacing, Color colour)
{
    Ref<GameObject> object =
        System::New<GameObject>(S(target->get_gameObject()->get_name()->ToUtf8() + Afterimage::kGhostTrailSuffix));
    Ref<GhostTrail> trail = object->AddComponent<GhostTrail>();
    trail->target = target;
    trail->body = body;
    trail->count = count;
    trail->spacing = spacing;
    trail->colour = colour;
    return trail;
}

void GhostTrail::Start()
{
    material = Afterimage::CreateMaterial(colour);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<GameObject> clone = CloneModel(body, CachedTransform());
        FreezeAnimator(clone);
        Ref<SkinnedMeshRenderer> renderer = clone->GetComponentInSelfOrChildren<SkinnedMeshRenderer>();
        if (!IsDead(renderer.Get()))
            renderer->set_sharedMaterial(Ref<ZorvoEngine::Object>(material.Get()));
        ghosts.push_back(GhostEntry{clone, renderer});
    }
}

void GhostTrail::LateUpdate()
{
    if (IsDead(target.Get()))
        return;
    const Vector3 forward = target->CachedTransform()->get_forward();
    for (size_t i = 0; i < ghosts.size(); ++i)
    {
        const float k = static_cast<float>(i + 1) * spacing;
        PlaceGhost(ghosts[i], Vector3{forward.x * k, forward.y * k, forward.z * k});
    }
}

void GhostTrail::PlaceGhost(const GhostEntry& entry, Vector3 offset) { PlaceGhostBehind(target, body, entry, offset); }

void GhostTrail::OnDestroy()
{
    DestroyEntries(ghosts);
    DestroyObject(material.Get());
}

// ---- AfterimageTrail ----

Ref<AfterimageTrail> AfterimageTrail::Create(const Ref<ActorModel>& target, float interval, float hold, float fade,
                                             float r, float g, float b, float a)
{
    return CreateForBody(target, FigureBody::Of(target.Get()), interval, hold, fade, Color{r, g, b, a});
}

Ref<AfterimageTrail> AfterimageTrail::CreateForBody(const Ref<ActorModel>& target, const FigureBody& body, float interval,
                                                    float hold, float fade, Color colour)
{
    if (IsDead(target.Get()) || !body.IsComplete())
        return nullptr;
    std::string name;
    if (target->displayInfo && target->displayInfo->Name)
        name = target->displayInfo->Name->ToUtf8();
    Ref<GameObject> object = System::New<GameObject>(S(name + Afterimage::kAfterimageSuffix));
    Ref<AfterimageTrail> trail = object->AddComponent<AfterimageTrail>();
    trail->target = target;
    trail->body = body;
    trail->interval = interval;
    trail->hold = hold;
    trail->fade = fade;
    trail->colour = colour;
    trail->material = Afterimage::CreateMaterial(colour);
    trail->Spawn();
    return trail;
}

void AfterimageTrail::Restart(float newInterval, float newHold, float newFade, float r, float g, float b, float a)
{
    timer = 0;
    interval = newInterval;
    hold = newHold;
    fade = newFade;
    colour = Color{r, g, b, a};
    for (GhostEntry& e : free)
        if (!IsDead(e.renderer.Get()))
            Afterimage::SetColour(System::As<Material>(e.renderer->get_sharedMaterial()), colour);
    stopped = false;
    Spawn();
}

void AfterimageTrail::Spawn()
{
    GhostEntry entry = TakeGhost();
    PlaceGhost(entry, Vector3{0, 0, 0});
    active.push_back(entry);
    ages.push_back(0.0f);
}

GhostEntry AfterimageTrail::TakeGhost()
{
    if (free.empty())
        CreateGhost();
    GhostEntry entry = free.front();
    entry.ghost->SetActive(true);
    if (!IsDead(entry.renderer.Get()))
        Afterimage::SetColour(System::As<Material>(entry.renderer->get_sharedMaterial()), colour);
    free.erase(free.begin());
    return entry;
}

void AfterimageTrail::CreateGhost()
{
    Ref<GameObject> clone = CloneModel(body, CachedTransform());
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), S(std::string(Afterimage::kAfterimageSuffix)));
    Ref<Transform> t = clone->get_transform();
    Ref<Transform> dropped = t->Find(S(std::string(Afterimage::kDroppedChild)));
    if (!IsDead(dropped.Get()))
    {
        // Out of the hierarchy at once, so the copy never shows it (destruction waits for the frame end).
        dropped->get_gameObject()->SetActive(false);
        dropped->set_parent(nullptr);
        DestroyObject(dropped->get_gameObject().Get());
    }
    for (int32_t i = 0; i < t->get_childCount(); ++i)
    {
        Ref<Transform> child = t->GetChild(i);
        const std::string name = child->get_name()->ToUtf8();
        if (name.substr(0, name.find('_')) == Afterimage::kHiddenPiece)
            child->get_gameObject()->SetActive(false);
    }
    FreezeAnimator(clone);
    Ref<SkinnedMeshRenderer> renderer = clone->GetComponentInSelfOrChildren<SkinnedMeshRenderer>();
    if (!IsDead(renderer.Get()) && !IsDead(material.Get()))
    {
        Ref<Material> copy = System::New<Material>(material);
        Afterimage::SetColour(copy, colour);
        renderer->set_sharedMaterial(Ref<ZorvoEngine::Object>(copy.Get()));
    }
    free.push_back(GhostEntry{clone, renderer});
}

void AfterimageTrail::PlaceGhost(const GhostEntry& entry, Vector3 offset) { PlaceGhostBehind(target, body, entry, offset); }

void AfterimageTrail::ReturnGhost(const GhostEntry& entry)
{
    entry.ghost->SetActive(false);
    free.push_back(entry);
}

void AfterimageTrail::Step(float dt)
{
    if (IsDead(target.Get()))
    {
        DestroyObject(CachedGameObject().Get());
        return;
    }
    for (size_t i = 0; i < active.size();)
    {
        const float age = ages[i];
        if (age > hold + fade)
        {
            ReturnGhost(active[i]);
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            ages.erase(ages.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ages[i] = age + dt;
        if (age >= hold && !IsDead(active[i].renderer.Get()))
        {
            // fade 0 would divide by zero: the copy goes transparent at once instead.
            const float left = fade > 0.0f ? 1.0f - (ages[i] - hold) / fade : 0.0f;
            Afterimage::SetColour(System::As<Material>(active[i].renderer->get_sharedMaterial()),
                                  Color{colour.r, colour.g, colour.b, colour.a * left});
        }
        ++i;
    }
    if (stopped)
        return;
    if (timer > interval && interval != 0.0f)
    {
        Spawn();
        timer = 0;
    }
    else
        timer += dt;
}

void AfterimageTrail::Update() { Step(GameClock::DeltaTime()); }

void AfterimageTrail::OnDestroy()
{
    DestroyEntries(free);
    DestroyEntries(active);
    ages.clear();
    DestroyObject(material.Get());
}
} // namespace Game

// Afterimages and ghost trails: the copies of the model object, their colours over hold and fade,
// reuse through the free list, the pose copied by bone name, and the clean-up with the figure.
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/Afterimage.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"

#include <gtest/gtest.h>

namespace
{
const bool gAfterimageClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                          BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

using Game::AfterimageTrail;
using Game::FigureBody;
using Game::GhostTrail;
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name, Vector3 local = {0, 0, 0})
{
    Ref<GameObject> child = System::New<GameObject>(String::New(name));
    child->get_transform()->SetParent(parent->get_transform(), false);
    child->get_transform()->set_localPosition(local);
    return child;
}

Color ColourOf(const Game::GhostEntry& e)
{
    return System::As<ZorvoEngine::Material>(e.renderer->get_sharedMaterial())
        ->GetColor(String::New(std::u16string_view(Game::Afterimage::kColourProperty)));
}

class AfterimageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        BehaviourTest::StubShader("Hidden/GhostColor", R"(_MultiplyColor ("Colour", Color) = (1,1,1,1))");
        figure = System::New<GameObject>(String::New("Figure"));
        actor = figure->AddComponent<Game::ActorModel>();
        actor->avatar = actor->GetOrAddAvatar();
        // The model object: a skinned renderer whose root bone carries Spine -> Head, an attachment
        // the copies lose and an effect child they hide.
        body.modelObject = System::New<GameObject>(String::New("Body"));
        body.renderer = body.modelObject->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
        Ref<GameObject> hips = Child(body.modelObject, "Hips");
        spine = Child(hips, "Spine", {0, 1, 0});
        Child(spine, "Head", {0, 0.5f, 0});
        Child(body.modelObject, Game::Afterimage::kDroppedChild);
        Child(body.modelObject, "Effect_Glow");
        body.renderer->set_rootBone(hips->get_transform());
    }
    void TearDown() override
    {
        for (const Ref<GameObject>& o : {figure, body.modelObject, trailObject})
            if (!Game::IsDead(o.Get()))
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(o.Get()));
        BehaviourTest::Frames(2);
    }
    Ref<AfterimageTrail> MakeTrail(float interval, float hold, float fade, Color colour = {1, 1, 1, 1})
    {
        Ref<AfterimageTrail> trail = AfterimageTrail::CreateForBody(actor, body, interval, hold, fade, colour);
        if (trail)
            trailObject = trail->get_gameObject();
        return trail;
    }

    Ref<GameObject> figure, spine, trailObject;
    Ref<Game::ActorModel> actor;
    FigureBody body;
};
} // namespace

TEST_F(AfterimageTest, AStoppedTrailShowsOneAfterimageThatHoldsFadesAndReturns)
{
    figure->get_transform()->set_position({3, 0, 4});
    Ref<AfterimageTrail> trail = MakeTrail(1.0f, 0.2f, 0.8f);
    ASSERT_TRUE(trail);
    trail->Stop();
    ASSERT_EQ(trail->active.size(), 1u);
    const Game::GhostEntry ghost = trail->active[0];
    const Vector3 p = ghost.ghost->get_transform()->get_position();
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.z, 4.0f);
    // The copy's bones stand where the figure's do; the attachment is gone, effect children hidden.
    Ref<ZorvoEngine::Transform> copySpine = ghost.renderer->get_rootBone()->Find(String::New("Spine"));
    ASSERT_TRUE(copySpine);
    EXPECT_EQ(copySpine->get_position().y, spine->get_transform()->get_position().y);
    EXPECT_FALSE(ghost.ghost->get_transform()->Find(String::New("Effect_Glow"))->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(ghost.ghost->get_transform()->Find(String::New(Game::Afterimage::kDroppedChild)));

    float alphaAtHold = -1, alphaAtSixTenths = -1;
    int returnedAt = 0;
    figure->get_transform()->set_position({10, 0, 10}); // the figure moves on; the afterimage stays
    for (int frame = 1; frame <= 14 && returnedAt == 0; ++frame)
    {
        BehaviourTest::Frame(0.1);
        if (frame == 2)
            alphaAtHold = ColourOf(ghost).a;
        if (frame == 6)
            alphaAtSixTenths = ColourOf(ghost).a;
        if (trail->active.empty())
            returnedAt = frame;
    }
    EXPECT_EQ(alphaAtHold, 1.0f);
    EXPECT_NEAR(alphaAtSixTenths, 0.5f, 1e-4f);
    EXPECT_GE(returnedAt, 11); // age past 1.0 s
    EXPECT_LE(returnedAt, 12);
    EXPECT_EQ(ghost.ghost->get_transform()->get_position().x, 3.0f);
    ASSERT_EQ(trail->free.size(), 1u);
    EXPECT_FALSE(trail->free[0].ghost->get_activeSelf());
    EXPECT_TRUE(trail->ages.empty());
}

TEST_F(AfterimageTest, IntervalsRestartAndReuse)
{
    struct Case
    {
        const char* name;
        float interval;
        size_t afterTwoSeconds; // afterimages made in twenty 0.1 s steps (hold + fade 10 s); a new
                                // one needs the timer past the interval, then it restarts from 0
    };
    const Case cases[] = {{"interval 0: only the first", 0.0f, 1}, {"interval 0.5: every seventh 0.1 s step", 0.5f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<AfterimageTrail> trail = MakeTrail(c.interval, 5.0f, 5.0f);
        ASSERT_TRUE(trail);
        BehaviourTest::Frames(0);
        for (int i = 0; i < 20; ++i)
            trail->Step(0.1f);
        EXPECT_EQ(trail->active.size(), c.afterTwoSeconds);
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(trailObject.Get()));
        BehaviourTest::Frames(1);
    }

    // A restart recolours the free copies and spawns one in the new colour, reusing a free copy.
    Ref<AfterimageTrail> trail = MakeTrail(0.0f, 0.1f, 0.1f, {1, 0, 0, 1});
    trail->Stop();
    for (int i = 0; i < 5; ++i)
        trail->Step(0.1f);
    ASSERT_EQ(trail->free.size(), 1u);
    const Ref<GameObject> first = trail->free[0].ghost;
    trail->Restart(0.0f, 0.1f, 0.1f, 0, 0, 1, 1);
    EXPECT_FALSE(trail->stopped);
    ASSERT_EQ(trail->active.size(), 1u);
    EXPECT_EQ(trail->active[0].ghost.Get(), first.Get());
    const Color c = ColourOf(trail->active[0]);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.b, 1.0f);
}

TEST_F(AfterimageTest, NoTrailForAnIncompleteModelAndNoneLeftAfterTheFigure)
{
    FigureBody incomplete = body;
    incomplete.renderer->set_rootBone(nullptr);
    EXPECT_FALSE(AfterimageTrail::CreateForBody(actor, incomplete, 1, 1, 1, {1, 1, 1, 1}));
    EXPECT_FALSE(AfterimageTrail::Create(actor, 1, 1, 1, 1, 1, 1, 1)); // the figure has no loaded model
    body.renderer->set_rootBone(body.modelObject->get_transform()->Find(String::New("Hips")));

    Ref<AfterimageTrail> trail = MakeTrail(0.5f, 1, 1);
    ASSERT_TRUE(trail);
    const Ref<GameObject> copy = trail->active[0].ghost;
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(figure.Get()));
    BehaviourTest::Frames(3);
    EXPECT_TRUE(Game::IsDead(trailObject.Get()));
    EXPECT_TRUE(Game::IsDead(copy.Get()));
}

TEST_F(AfterimageTest, GhostsFollowBehindTheFigureInItsPose)
{
    figure->get_transform()->set_position({0, 0, 2});
    Ref<GhostTrail> trail = GhostTrail::CreateForBody(actor, body, 2, 0.5f, {0, 1, 0, 0.5f});
    trailObject = trail->get_gameObject();
    EXPECT_EQ(trailObject->get_name()->ToUtf8(), std::string("Figure") + Game::Afterimage::kGhostTrailSuffix);
    BehaviourTest::Frames(2); // Start, then LateUpdate
    ASSERT_EQ(trail->ghosts.size(), 2u);
    spine->get_transform()->set_localPosition({0, 2, 0});
    trail->LateUpdate();
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Game::GhostEntry& g = trail->ghosts[i];
        const float behind = 0.5f * static_cast<float>(i + 1);
        EXPECT_NEAR(g.ghost->get_transform()->get_position().z, 2.0f - behind, 1e-5f);
        Ref<ZorvoEngine::Transform> copySpine = g.renderer->get_rootBone()->Find(String::New("Spine"));
        EXPECT_NEAR(copySpine->get_position().y, 2.0f, 1e-5f);
        EXPECT_NEAR(copySpine->get_position().z, spine->get_transform()->get_position().z - behind, 1e-5f);
        EXPECT_EQ(ColourOf(g).g, 1.0f);
    }
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(trailObject.Get()));
    const Ref<GameObject> ghost = trail->ghosts[0].ghost;
    BehaviourTest::Frames(2);
    EXPECT_TRUE(Game::IsDead(ghost.Get()));
}

TEST_F(AfterimageTest, PlacingWithKindOneLeavesOneAfterimageAtTheStart)
{
    // Without a loaded model there is no flash; the figure is placed all the same.
    actor->Place(1, 0, {5, 0, 5});
    EXPECT_FALSE(actor->targetMarker);
    EXPECT_EQ(actor->CachedTransform()->get_position().x, 5.0f);

    // A flash the figure holds is restarted with the placement's timings, then stopped.
    Ref<AfterimageTrail> flash = MakeTrail(3.0f, 3.0f, 3.0f, {0, 0, 0, 1});
    flash->Stop();
    actor->targetMarker = trailObject;
    actor->Place(1, 90000, {9, 0, 1});
    EXPECT_TRUE(flash->stopped);
    ASSERT_EQ(flash->active.size(), 2u);
    EXPECT_EQ(flash->active[1].ghost->get_transform()->get_position().x, 5.0f);
    EXPECT_EQ(actor->CachedTransform()->get_position().x, 9.0f);
    EXPECT_EQ(flash->interval, 1.0f);
    EXPECT_EQ(flash->hold, 0.2f);
    EXPECT_EQ(flash->fade, 0.8f);
    EXPECT_EQ(ColourOf(flash->active[1]).r, 1.0f);
}

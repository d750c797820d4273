// The behaviour base's caches, component singletons and the persistent root, on real game objects.
#include "Game/Behaviour/GameBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include <algorithm>

using System::Ref;
using ZorvoEngine::GameObject;

namespace BehaviourScripts
{
class Plain : public Game::GameBehaviour
{
    ZORVO_CLASS(Plain, Game::GameBehaviour)
};

// A component singleton that counts its Init and OnRelease calls.
class Counted : public Game::MonoSingleton<Counted>
{
    ZORVO_CLASS(Counted, Game::MonoSingleton<Counted>)
    static inline int inits = 0, releases = 0;
    void Init() override { ++inits; }
    void OnRelease() override { ++releases; }
};

class Found : public Game::MonoSingleton<Found>
{
    ZORVO_CLASS(Found, Game::MonoSingleton<Found>)
    static inline int inits = 0;
    void Init() override { ++inits; }
};

class Added : public Game::MonoSingleton<Added>
{
    ZORVO_CLASS(Added, Game::MonoSingleton<Added>)
};

// A component singleton whose Init lets go of it, then asks for the singleton again.
class LetGo : public Game::MonoSingleton<LetGo>
{
    ZORVO_CLASS(LetGo, Game::MonoSingleton<LetGo>)
    static inline const LetGo* initialised = nullptr;
    void Init() override
    {
        initialised = this;
        Destroy();
        Instance();
    }
};
} // namespace BehaviourScripts

ZORVO_DEFINE_CLASS_IN(BehaviourScripts::Plain, "Assembly-CSharp.dll", "", "Plain") {}
ZORVO_DEFINE_CLASS_IN(BehaviourScripts::Counted, "Assembly-CSharp.dll", "", "Counted") {}
ZORVO_DEFINE_CLASS_IN(BehaviourScripts::Found, "Assembly-CSharp.dll", "", "Found") {}
ZORVO_DEFINE_CLASS_IN(BehaviourScripts::Added, "Assembly-CSharp.dll", "", "Added") {}
ZORVO_DEFINE_CLASS_IN(BehaviourScripts::LetGo, "Assembly-CSharp.dll", "", "LetGo") {}

namespace
{
using namespace BehaviourScripts;

Ref<GameObject> MakeObject(const char* name)
{
    return System::New<GameObject>(System::String::New(name));
}

void DestroyNow(const Ref<GameObject>& go)
{
    if (::Object* native = GetCachedNativePointer(go.Get()))
        DestroyObjectChecked(native);
}

bool KeptThroughLoads(const Ref<GameObject>& go)
{
    const std::vector<int>& ids = GetSceneManager().GetDontDestroyOnLoadIDs();
    return std::find(ids.begin(), ids.end(), go->GetInstanceID()) != ids.end();
}
} // namespace

TEST(GameBehaviour, CachesAreFilledLazilyAndRefetchedWhenDead)
{
    Ref<GameObject> go = MakeObject("Cached");
    Ref<Plain> plain = go->AddComponent<Plain>();
    ASSERT_TRUE(plain.Get());
    Ref<ZorvoEngine::GameObject> first = plain->CachedGameObject();
    EXPECT_EQ(first.Get(), go.Get());
    EXPECT_EQ(plain->CachedGameObject().Get(), first.Get());
    Ref<ZorvoEngine::Transform> t = plain->CachedTransform();
    EXPECT_EQ(t.Get(), go->get_transform().Get());
    EXPECT_EQ(plain->CachedTransform().Get(), t.Get());
    t->set_position(ZorvoEngine::Vector3{1, 2, 3});
    const ZorvoEngine::Vector3 p = Game::TransformRead::Position(plain.Get());
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.z, 3);
    EXPECT_EQ(Game::TransformRead::LocalRotation(plain.Get()).w, 1);
    DestroyNow(go);
    EXPECT_TRUE(Game::IsDead(go.Get()));
}

TEST(MonoSingleton, CreatesOnceKeepsThroughLoadsAndNeverCreatesAgain)
{
    // An auto-created singleton is never created again in a process.
    ZORVO_RUN_IN_FRESH_PROCESS();
    EXPECT_FALSE(Counted::HasInstance());
    Ref<Counted> made = Counted::Instance();
    ASSERT_TRUE(made.Get());
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_TRUE(Counted::AutoCreated());
    EXPECT_EQ(made->CachedGameObject()->get_name()->ToUtf8(), "Counted");
    // Auto-created singletons outlive scene loads.
    EXPECT_TRUE(KeptThroughLoads(made->CachedGameObject()));
    EXPECT_EQ(Counted::Instance().Get(), made.Get());
    EXPECT_EQ(Counted::inits, 1);

    // Destroy: OnRelease once, then the cache is empty; a second Destroy does nothing.
    Ref<GameObject> go = made->CachedGameObject();
    Counted::Destroy();
    EXPECT_EQ(Counted::releases, 1);
    EXPECT_FALSE(Counted::HasInstance());
    Counted::Destroy();
    EXPECT_EQ(Counted::releases, 1);
    DestroyNow(go);

    // Nothing loaded: no second creation.
    EXPECT_EQ(Counted::Instance().Get(), nullptr);
    // One loaded: found, without Init.
    Ref<GameObject> other = MakeObject("Other");
    Ref<Counted> placed = other->AddComponent<Counted>();
    EXPECT_EQ(Counted::Instance().Get(), placed.Get());
    EXPECT_EQ(Counted::inits, 1);
    // One the engine destroyed is not handed out, though a reference to it is still held.
    DestroyNow(other);
    ASSERT_TRUE(placed.Get());
    EXPECT_EQ(Counted::Instance().Get(), nullptr);
    EXPECT_FALSE(Counted::HasInstance());
}

TEST(MonoSingleton, TheOneCreatedIsTheAnswerThoughItsInitLetsGoAndAsksAgain)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    Ref<LetGo> made = LetGo::Instance();
    ASSERT_TRUE(made.Get());
    EXPECT_EQ(made.Get(), LetGo::initialised);
}

TEST(MonoSingleton, FoundComponentIsUsedWithoutInit)
{
    Ref<GameObject> go = MakeObject("Holder");
    Ref<Found> placed = go->AddComponent<Found>();
    EXPECT_EQ(Found::Instance().Get(), placed.Get());
    EXPECT_EQ(Found::inits, 0);
    EXPECT_FALSE(Found::AutoCreated());
    DestroyNow(go);
    EXPECT_FALSE(Found::HasInstance());
}

TEST(MonoSingleton, GetOrAddAndGetRoot)
{
    Ref<GameObject> go = MakeObject("Carrier");
    Ref<Added> existing = go->AddComponent<Added>();
    EXPECT_EQ(Added::GetOrAdd(go).Get(), existing.Get());
    DestroyNow(go);

    Ref<GameObject> bare = MakeObject("Bare");
    Ref<Added> added = Added::GetOrAdd(bare);
    ASSERT_TRUE(added.Get());
    EXPECT_EQ(bare->GetComponent<Added>().Get(), added.Get());
    DestroyNow(bare);

    // A root found by name is not marked; a created one is.
    Ref<GameObject> named = MakeObject("SomeRoot");
    EXPECT_EQ(Added::GetRoot(System::String::New("SomeRoot")).Get(), named.Get());
    EXPECT_FALSE(KeptThroughLoads(named));
    DestroyNow(named);
    Ref<GameObject> created = Added::GetRoot(System::String::New("FreshRoot"));
    ASSERT_TRUE(created.Get());
    EXPECT_TRUE(KeptThroughLoads(created));
    DestroyNow(created);
}

TEST(GlobalRoot, RootIsKeptAndRootComponentIsGetOrAdd)
{
    Ref<GameObject> root = Game::GlobalRoot::Root();
    ASSERT_TRUE(root.Get());
    EXPECT_EQ(root->get_name()->ToUtf8(), Game::GlobalRoot::kRootName);
    EXPECT_TRUE(KeptThroughLoads(root));
    EXPECT_EQ(Game::GlobalRoot::Root().Get(), root.Get());
    Ref<Plain> first = Game::RootComponent<Plain>();
    EXPECT_EQ(Game::RootComponent<Plain>().Get(), first.Get());
    EXPECT_EQ(first->CachedGameObject().Get(), root.Get());
}

// Prefab pools (filled up front, named instances, spawn and despawn hooks, full pools destroying)
// and the component lookups by name, child name and get-or-add.
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Platform/Managed/ClassInfo.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace PoolScripts
{
class Marker : public Game::GameBehaviour, public Game::IPoolable
{
    ZORVO_CLASS(Marker, Game::GameBehaviour)
    void OnSpawn() override { ++spawns; }
    void OnDespawn() override { ++despawns; }
    void Init(const System::Ref<ZorvoEngine::GameObject>&, int32_t value) { initValue = value; }
    int32_t spawns = 0, despawns = 0, initValue = 0;
};
class Listener : public Game::GameBehaviour, public Game::IPoolable
{
    ZORVO_CLASS(Listener, Game::GameBehaviour)
    void OnSpawn() override {}
    void OnDespawn() override { ++despawns; }
    int32_t despawns = 0;
};
} // namespace PoolScripts
ZORVO_DEFINE_CLASS_IN(PoolScripts::Marker, "Assembly-CSharp.dll", "", "PoolTestMarker") {}
ZORVO_DEFINE_CLASS_IN(PoolScripts::Listener, "Assembly-CSharp.dll", "", "PoolTestListener") {}

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using PoolScripts::Marker;

Ref<GameObject> PoolTestObject(const char* name) { return System::New<GameObject>(String::New(name)); }
std::string PoolTestName(const Ref<Marker>& m) { return m->get_gameObject()->get_name()->ToUtf8(); }

TEST(PrefabPool, FillsUpFrontHandsOutTheLastAndDestroysIntoAFullPool)
{
    Ref<GameObject> prefab = PoolTestObject("Spark");
    prefab->AddComponent<Marker>();
    prefab->AddComponent<PoolScripts::Listener>();
    Ref<GameObject> root = PoolTestObject("PoolRoot");
    Game::PrefabPool<Marker> pool(root->get_transform(), 3, Ref<ZorvoEngine::Object>(prefab.Get()), ZorvoEngine::Vector3{},
                                  ZorvoEngine::Quaternion{0, 0, 0, 1});
    EXPECT_EQ(pool.Count(), 3);

    Ref<Marker> a = pool.Get();
    EXPECT_EQ(PoolTestName(a), "Spark_3");
    EXPECT_TRUE(a->get_gameObject()->get_activeSelf());
    EXPECT_EQ(a->spawns, 1);
    EXPECT_EQ(a->despawns, 1); // released once while filling
    EXPECT_EQ(a->get_transform()->get_parent().Get(), root->get_transform().Get());
    Ref<Marker> b = pool.Get();
    Ref<Marker> c = pool.Get();
    EXPECT_EQ(PoolTestName(c), "Spark_1");
    Ref<Marker> d = pool.Get(); // the pool is empty: a new clone under the root
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(d->get_gameObject()->get_activeSelf());
    EXPECT_EQ(d->get_transform()->get_parent().Get(), root->get_transform().Get());

    for (const Ref<Marker>& m : {a, b, c})
        pool.Release(m);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_FALSE(a->get_gameObject()->get_activeSelf());
    Ref<PoolScripts::Listener> listener = d->get_gameObject()->GetComponent<PoolScripts::Listener>();
    pool.Release(d); // full: told, then destroyed at the end of the frame
    EXPECT_EQ(d->despawns, 1);
    EXPECT_EQ(listener->despawns, 1);
    BehaviourTest::Frame();
    EXPECT_TRUE(Game::IsDead(d.Get()));
    pool.Clear();
    BehaviourTest::Frame();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(Game::IsDead(a.Get()));
}

TEST(GameGeneric, LookupsByNameChildAndGetOrAdd)
{
    Ref<GameObject> parent = PoolTestObject("GenericParent");
    Ref<GameObject> first = PoolTestObject("Twin");
    Ref<GameObject> second = PoolTestObject("Twin");
    first->get_transform()->SetParent(parent->get_transform(), false);
    second->get_transform()->SetParent(parent->get_transform(), false);
    Ref<Marker> m1 = first->AddComponent<Marker>();
    second->AddComponent<Marker>();

    EXPECT_EQ(Game::GameGeneric::FindChildComponent<Marker>(parent, "Twin").Get(), m1.Get());
    EXPECT_EQ(Game::GameGeneric::FindChildComponent<Marker>(nullptr, "Twin").Get(), nullptr);
    EXPECT_EQ(Game::GameGeneric::FindChildComponent<Marker>(parent, "Nobody").Get(), nullptr);
    Ref<Marker> own = parent->AddComponent<Marker>();
    EXPECT_EQ(Game::GameGeneric::FindChildComponent<Marker>(parent, "GenericParent").Get(), own.Get());

    EXPECT_EQ(Game::GameGeneric::FindComponent<Marker>("No such object").Get(), nullptr);
    EXPECT_EQ(Game::GameGeneric::FindComponent<Marker>("GenericParent").Get(), own.Get());
    EXPECT_EQ(Game::GameGeneric::FindNamedComponent<Marker>("GenericParent").Get(), own.Get());

    EXPECT_EQ(Game::GameGeneric::GetOrAddComponent<Marker>(parent).Get(), own.Get());
    Ref<GameObject> bare = PoolTestObject("Bare");
    Ref<Marker> added = Game::GameGeneric::GetOrAddInit<Marker>(bare, 42);
    EXPECT_EQ(added->initValue, 42);
    EXPECT_EQ(Game::GameGeneric::GetOrAddComponent<Marker>(bare).Get(), added.Get());
    EXPECT_THROW(Game::GameGeneric::GetOrAddComponent<Marker>(nullptr), System::ManagedException);
    EXPECT_EQ(Game::GameGeneric::RootComponent<Marker>().Get(), Game::GameGeneric::RootComponent<Marker>().Get());
}
} // namespace

// The instance pool: fresh clones where the pool says and without a parent, returned instances
// reused last-first under the root, second returns ignored, and clearing only what is pooled.
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/InstancePool.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

Ref<GameObject> InstancePoolTestObject(const char* name) { return System::New<GameObject>(String::New(name)); }

TEST(InstancePool, ClonesFreshInstancesAndReusesReturnedOnesLastFirst)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> prefab = InstancePoolTestObject("Bone");
    Ref<GameObject> root = InstancePoolTestObject("BonePool");
    Game::InstancePool pool(prefab, root->get_transform(), ZorvoEngine::Vector3{1, 2, 3},
                            ZorvoEngine::Quaternion{0, 0.70710677f, 0, 0.70710677f});
    EXPECT_FALSE(prefab->get_activeSelf());

    Ref<GameObject> a = pool.Get();
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_EQ(a->get_transform()->get_parent().Get(), nullptr);
    const ZorvoEngine::Vector3 p = a->get_transform()->get_position();
    EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(a->get_transform()->get_rotation().y, 0.70710677f, 1e-6f);
    Ref<GameObject> b = pool.Get();
    EXPECT_NE(a.Get(), b.Get());

    pool.Release(a);
    pool.Release(b);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_EQ(a->get_transform()->get_parent().Get(), root->get_transform().Get());
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Get().Get(), b.Get());
    Ref<GameObject> again = pool.Get();
    EXPECT_EQ(again.Get(), a.Get());
    EXPECT_TRUE(again->get_activeSelf());
    EXPECT_EQ(again->get_transform()->get_parent().Get(), root->get_transform().Get());
}

TEST(InstancePool, ASecondReturnIsIgnoredSoNoInstanceIsHandedOutTwice)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> root = InstancePoolTestObject("BonePool");
    Game::InstancePool pool(InstancePoolTestObject("Bone"), root->get_transform(), ZorvoEngine::Vector3{},
                            ZorvoEngine::Quaternion{0, 0, 0, 1});
    Ref<GameObject> a = pool.Get();
    LogCapture log;
    pool.Release(a);
    pool.Release(a);
    pool.Release(nullptr);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_TRUE(log.Contains("An object went back to its instance pool twice; the second return is ignored."));
    EXPECT_TRUE(log.Contains("A missing object cannot go back to its instance pool."));
    EXPECT_EQ(pool.Get().Get(), a.Get());
    EXPECT_NE(pool.Get().Get(), a.Get());
}

TEST(InstancePool, ClearDestroysPooledInstancesOnly)
{
    BehaviourTest::StartEngine();
    Ref<GameObject> root = InstancePoolTestObject("BonePool");
    Game::InstancePool pool(InstancePoolTestObject("Bone"), root->get_transform(), ZorvoEngine::Vector3{},
                            ZorvoEngine::Quaternion{0, 0, 0, 1});
    Ref<GameObject> pooled = pool.Get();
    Ref<GameObject> out = pool.Get();
    pool.Release(pooled);
    pool.Clear();
    BehaviourTest::Frame();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(Game::IsDead(pooled.Get()));
    EXPECT_FALSE(Game::IsDead(out.Get()));
    EXPECT_NE(pool.Get().Get(), pooled.Get());
}
} // namespace

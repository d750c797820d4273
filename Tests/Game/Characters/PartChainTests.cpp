// The part chain of a scene actor: linking in order value behind the owner, finding, visibility,
// speed, removal and disposal, on real actor models with recording part units.
#include "Game/Characters/PartChain.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Game::ActorModel;
using Game::PartChain;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

Ref<ActorModel> NewModel(const char* name, std::vector<Ref<GameObject>>& objects)
{
    objects.push_back(System::New<GameObject>(String::New(name)));
    return objects.back()->AddComponent<ActorModel>();
}

class RecordingPart final : public Game::ActorPart
{
public:
    RecordingPart(int32_t kind, int32_t order, Ref<ActorModel> model) : kind(kind), order(order), model(std::move(model)) {}
    int32_t GetOrder() override { return order; }
    void SetVisible(bool value) override { visible = value; }
    Ref<ActorModel> GetModel() override { return model; }
    void AttachTo(const Ref<ActorModel>& value) override { anchor = value; ++attaches; }
    void SetOwnerModel(const Ref<ActorModel>& value) override { owner = value; }
    int32_t GetKind() override { return kind; }
    void Dispose() override { ++disposes; }
    void Detach() override
    {
        ++detaches;
        anchor = nullptr;
    }

    int32_t kind;
    int32_t order;
    Ref<ActorModel> model;
    Ref<ActorModel> anchor;
    Ref<ActorModel> owner;
    bool visible = true;
    int attaches = 0;
    int disposes = 0;
    int detaches = 0;
};

class PartChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        owner = NewModel("Owner", objects);
    }
    void TearDown() override
    {
        for (const auto& object : objects)
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
        BehaviourTest::Frames(1);
    }
    std::shared_ptr<RecordingPart> Part(int32_t kind, int32_t order)
    {
        return std::make_shared<RecordingPart>(kind, order, NewModel("Part", objects));
    }

    std::vector<Ref<GameObject>> objects;
    Ref<ActorModel> owner;
};

TEST_F(PartChainTest, PartsAreLinkedBehindTheOwnerInOrderValue)
{
    PartChain chain(1.5f, owner);
    const auto second = Part(3, 2);
    const auto first = Part(3, 1);
    chain.Add(second);
    EXPECT_EQ(second->anchor.Get(), owner.Get());
    chain.Add(first);
    EXPECT_EQ(first->anchor.Get(), owner.Get());
    EXPECT_EQ(second->anchor.Get(), first->model.Get());
    ASSERT_EQ(chain.Parts().size(), 2u);
    EXPECT_EQ(chain.Parts()[0], first);

    // A part held already is not added twice, the chain is only relinked.
    chain.Add(first);
    EXPECT_EQ(chain.Parts().size(), 2u);
    EXPECT_EQ(chain.GetValue(), 1.5f);
}

TEST_F(PartChainTest, FindMatchesKindAndOrderOrAnyOrder)
{
    PartChain chain(0, owner);
    const auto other = Part(2, 1);
    const auto one = Part(3, 1);
    const auto two = Part(3, 2);
    chain.Add(two);
    chain.Add(other);
    chain.Add(one);
    EXPECT_EQ(chain.Find(3, 2), two);
    EXPECT_EQ(chain.Find(3, 1), one);
    EXPECT_EQ(chain.Find(2, -1), other);
    EXPECT_NE(chain.Find(3, -1), nullptr);
    EXPECT_EQ(chain.Find(3, -1)->GetKind(), 3);
    EXPECT_EQ(chain.Find(3, 5), nullptr);
    EXPECT_EQ(chain.Find(4, -1), nullptr);
}

TEST_F(PartChainTest, RemoveDetachesAndRelinksTheRest)
{
    PartChain chain(0, owner);
    const auto one = Part(3, 1);
    const auto two = Part(3, 2);
    chain.Add(one);
    chain.Add(two);
    chain.Remove(one);
    EXPECT_EQ(one->detaches, 1);
    EXPECT_EQ(two->anchor.Get(), owner.Get());
    ASSERT_EQ(chain.Parts().size(), 1u);

    // A part that is not held is neither detached nor relinked.
    const int attaches = two->attaches;
    chain.Remove(one);
    EXPECT_EQ(one->detaches, 1);
    EXPECT_EQ(two->attaches, attaches);

    // Empty entries are dropped on relinking.
    chain.Add(nullptr);
    EXPECT_EQ(chain.Parts().size(), 1u);
}

TEST_F(PartChainTest, VisibilitySpeedAndClearReachEveryPart)
{
    PartChain chain(0, owner);
    const auto one = Part(3, 1);
    const auto two = Part(3, 2);
    chain.Add(one);
    chain.Add(two);
    chain.SetVisible(false);
    EXPECT_FALSE(one->visible);
    EXPECT_FALSE(two->visible);
    chain.SetMoveSpeed(11);
    EXPECT_EQ(one->model->moveSpeed, 11);
    EXPECT_EQ(two->model->moveSpeed, 11);

    // A part whose model is gone keeps the rest going.
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(one->model->get_gameObject().Get()));
    chain.SetMoveSpeed(9);
    EXPECT_EQ(two->model->moveSpeed, 9);

    chain.Clear();
    EXPECT_EQ(one->disposes, 1);
    EXPECT_EQ(two->disposes, 1);
    EXPECT_TRUE(chain.Parts().empty());
}

TEST_F(PartChainTest, OwnerPositionIsZeroOnceTheOwnerIsGone)
{
    PartChain chain(0, owner);
    owner->CachedTransform()->set_position(ZorvoEngine::Vector3{1, 2, 3});
    EXPECT_EQ(chain.GetOwnerPosition().z, 3);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(owner->get_gameObject().Get()));
    const ZorvoEngine::Vector3 position = chain.GetOwnerPosition();
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    EXPECT_EQ(position.z, 0);
}
} // namespace

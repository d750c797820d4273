// The reference-counted asset cache over a test cache whose loads make game objects a few frames
// later: shared loads, kinds, trimming, disposal, Clear and failed or stopped loads.
#include "Game/Behaviour/AssetCache.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using System::Ref;
using ZorvoEngine::GameObject;
using BehaviourTest::Frame;
using BehaviourTest::Frames;

namespace CacheScripts
{
using ObjectCacheBase = Game::AssetCache<std::string, GameObject>;

// Keys: "none" has no load, "bad..." fails in its second step, anything else loads a game object
// after two frames (unload mode from the key's last digit when it is one).
class ObjectCache : public ObjectCacheBase
{
    ZORVO_CLASS(ObjectCache, ObjectCacheBase)

    static inline int starts = 0;
    static inline int sizeEach = 1;

    Ref<System::IEnumerator> StartLoad(const std::string& key, Record* record, const Ref<System::Object>&) override
    {
        if (key == "none")
            return nullptr;
        ++starts;
        return LoadObject(key, record);
    }
    int32_t GetSize(const std::string&, const Ref<GameObject>&) override { return sizeEach; }

    static Ref<System::IEnumerator> LoadObject(std::string key, Record* record)
    {
        co_yield nullptr;
        if (key.rfind("bad", 0) == 0)
            System::ThrowInvalidOperationException("load broke");
        co_yield nullptr;
        record->asset = System::New<GameObject>(System::String::New(key));
        const char last = key.back();
        record->unloadMode = (last >= '0' && last <= '2') ? last - '0' : 0;
        record->loaded = true;
    }
};

class BaseCache : public Game::AssetCache<int, GameObject>
{
    using Base = Game::AssetCache<int, GameObject>;
    ZORVO_CLASS(BaseCache, Base)
};
} // namespace CacheScripts

ZORVO_DEFINE_CLASS_IN(CacheScripts::ObjectCache, "Assembly-CSharp.dll", "", "ObjectCache") {}
ZORVO_DEFINE_CLASS_IN(CacheScripts::BaseCache, "Assembly-CSharp.dll", "", "BaseCache") {}

namespace
{
using namespace CacheScripts;
using Game::CoroutineMgr;
using Game::EndState;
using Entry = ObjectCache::Entry;
using Handle = ObjectCache::Handle;

struct RecordingListener : Game::CacheEntryListener<std::string, GameObject>
{
    std::vector<std::string> released;
    std::vector<bool> assetAliveThen;
    void OnEntryReleased(Entry& entry) override
    {
        released.push_back(entry.key);
        assetAliveThen.push_back(entry.HasAsset());
    }
};

class AssetCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = System::New<GameObject>(System::String::New("CacheHost"));
        cache = host->AddComponent<ObjectCache>();
        ObjectCache::starts = 0;
        ObjectCache::sizeEach = 1;
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Frames(2);
        cache->Clear();
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(host.Get()));
    }
    // Loads the key to its end.
    Entry* LoadNow(const std::string& key, int kind, RecordingListener* listener = nullptr)
    {
        Handle h;
        CoroutineMgr::Start(cache->Load(key, kind, &h, listener, nullptr));
        Frames(5);
        return h.entry;
    }
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i)
            cache->Update();
    }

    Ref<GameObject> host;
    Ref<ObjectCache> cache;
};
} // namespace

TEST_F(AssetCacheTest, ConcurrentLoadsOfOneKeyShareOneLoad)
{
    Handle a, b;
    std::vector<EndState> ends;
    auto record = [&](Game::CoroutineEx&, EndState s) { ends.push_back(s); };
    CoroutineMgr::Start(cache->Load("tree", 4, &a, nullptr, nullptr), record);
    CoroutineMgr::Start(cache->Load("tree", 4, &b, nullptr, nullptr), record);
    EXPECT_TRUE(cache->IsPending("tree"));
    Frames(6);
    EXPECT_EQ(ObjectCache::starts, 1);
    ASSERT_NE(a.entry, nullptr);
    EXPECT_EQ(a.entry, b.entry);
    EXPECT_TRUE(a.entry->HasAsset());
    EXPECT_EQ(a.entry->references, 2);
    EXPECT_FALSE(cache->IsPending("tree"));
    EXPECT_EQ(ends, (std::vector<EndState>{EndState::Finished, EndState::Finished}));

    // A cached key completes inside the start and adds a reference.
    Handle c;
    std::vector<EndState> quick;
    CoroutineMgr::Start(cache->Load("tree", 4, &c, nullptr, nullptr), [&](Game::CoroutineEx&, EndState s) { quick.push_back(s); });
    EXPECT_EQ(quick, std::vector<EndState>{EndState::Finished});
    EXPECT_EQ(c.entry, a.entry);
    EXPECT_EQ(a.entry->references, 3);
}

TEST_F(AssetCacheTest, LoadsWithoutARoutineGiveTheEmptyEntry)
{
    Entry* none = LoadNow("none", 4);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->HasAsset());
    EXPECT_EQ(cache->Count(), 0);

    Ref<GameObject> other = System::New<GameObject>(System::String::New("BaseHost"));
    Ref<BaseCache> base = other->AddComponent<BaseCache>();
    BaseCache::Handle h;
    CoroutineMgr::Start(base->Load(7, 1, &h, nullptr, nullptr));
    ASSERT_NE(h.entry, nullptr);
    EXPECT_FALSE(h.entry->HasAsset());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(other.Get()));
}

TEST_F(AssetCacheTest, FailedOrStoppedLoadsUnregisterTheKeyAndWakeTheirWaiters)
{
    for (const char* how : {"fails", "stopped"})
    {
        SCOPED_TRACE(how);
        const bool fail = std::string(how) == "fails";
        const std::string key = fail ? "bad-model" : "slow-model";
        Handle first, waiter;
        Game::CoroutineHandle loading = CoroutineMgr::Start(cache->Load(key, 4, &first, nullptr, nullptr));
        CoroutineMgr::Start(cache->Load(key, 4, &waiter, nullptr, nullptr));
        {
            LogCapture log;
            if (!fail)
                loading.Stop();
            Frames(5);
        }
        EXPECT_FALSE(cache->IsPending(key));
        ASSERT_NE(waiter.entry, nullptr);
        EXPECT_FALSE(waiter.entry->HasAsset());
        EXPECT_EQ(CoroutineMgr::RunningCount(), 0);
        // The key can be loaded again.
        const int before = ObjectCache::starts;
        LoadNow(key, 4);
        EXPECT_EQ(ObjectCache::starts, before + 1);
    }
}

TEST_F(AssetCacheTest, KindsMoveBetweenListsAndOnlyStrengthen)
{
    Entry* e = LoadNow("rock", 4);
    ASSERT_TRUE(e && e->HasAsset());
    EXPECT_EQ(cache->KindList(4).First()->Value, e);
    Entry* got = nullptr;
    ASSERT_TRUE(cache->Acquire("rock", 4, got));
    EXPECT_EQ(e->kind, 4);
    ASSERT_TRUE(cache->Acquire("rock", 2, got));
    EXPECT_EQ(e->kind, 2);
    ASSERT_TRUE(cache->Acquire("rock", 4, got));
    EXPECT_EQ(e->kind, 2);
    ASSERT_TRUE(cache->Acquire("rock", 1, got));
    EXPECT_EQ(e->kind, 1);
    EXPECT_EQ(cache->KindList(1).First()->Value, e);
    EXPECT_FALSE(cache->KindList(4).IsNode(cache->KindList(4).First()));
    EXPECT_EQ(e->references, 5);
    EXPECT_FALSE(cache->Acquire("absent", 1, got));
    cache->Release("absent");
    cache->Touch("absent");
}

TEST_F(AssetCacheTest, TrimmingWaitsForTheThirtiethUpdateAndTheBudget)
{
    cache->SetBudget(1);
    Entry* a = LoadNow("a0", 4);
    Entry* b = LoadNow("b0", 1);
    Entry* held = LoadNow("held0", 4);
    ASSERT_TRUE(a && b && held);
    cache->Release("a0");
    cache->Release("b0");
    EXPECT_EQ(cache->TotalSize(), 3);
    Updates(29);
    EXPECT_EQ(cache->Count(), 3);
    // The 30th update: unreferenced entries go, kind 4 first, until the size is within the budget.
    Updates(1);
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_EQ(cache->Find("a0"), nullptr);
    EXPECT_EQ(cache->Find("b0"), nullptr);
    EXPECT_NE(cache->Find("held0"), nullptr);

    // Within the budget nothing goes, however stale.
    Updates(90);
    EXPECT_NE(cache->Find("held0"), nullptr);
    // Over it, a held entry is never taken as stale.
    ObjectCache::sizeEach = 5;
    Updates(90);
    EXPECT_NE(cache->Find("held0"), nullptr);
    ObjectCache::sizeEach = 1;
}

TEST_F(AssetCacheTest, StaleEntriesOfKindsFourAndTwoGoButKindOneStays)
{
    Entry* strong = LoadNow("strong0", 1);
    Entry* weak = LoadNow("weak0", 4);
    Entry* fresh = LoadNow("fresh0", 2);
    ASSERT_TRUE(strong && weak && fresh);
    // Make them unreferenced but keep them off the front: the unreferenced rule stops at once on
    // a referenced front entry, so hold an extra entry at the front of every list.
    Entry* pin4 = LoadNow("pin4", 4);
    Entry* pin1 = LoadNow("pin1", 1);
    ASSERT_TRUE(pin4 && pin1);
    cache->KindList(4).MoveToFirst(pin4->node);
    cache->KindList(1).MoveToFirst(pin1->node);
    strong->references = weak->references = 0;
    Updates(29);
    cache->Touch("fresh0");
    cache->SetBudget(0);
    Updates(31);
    // The unreferenced rule stopped at the held front entries; the stale rule passed over them.
    EXPECT_EQ(cache->Find("weak0"), nullptr);
    EXPECT_NE(cache->Find("strong0"), nullptr);
    EXPECT_NE(cache->Find("pin4"), nullptr);
    EXPECT_NE(cache->Find("pin1"), nullptr);
}

TEST_F(AssetCacheTest, EvictionTellsListenersThenFreesTheAssetByItsMode)
{
    RecordingListener listener;
    Entry* destroyed = LoadNow("gone2", 4, &listener);
    Entry* kept = LoadNow("kept0", 4, &listener);
    ASSERT_TRUE(destroyed && kept);
    Ref<GameObject> destroyedAsset = destroyed->asset;
    Ref<GameObject> keptAsset = kept->asset;
    cache->Release("gone2");
    cache->Release("kept0");
    cache->SetBudget(0);
    Updates(30);
    EXPECT_EQ(cache->Count(), 0);
    // A release puts the entry at the front, so the last released goes first.
    EXPECT_EQ(listener.released, (std::vector<std::string>{"kept0", "gone2"}));
    EXPECT_EQ(listener.assetAliveThen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(Game::IsDead(destroyedAsset.Get()));
    EXPECT_FALSE(Game::IsDead(keptAsset.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(keptAsset.Get()));
    EXPECT_EQ(cache->TotalSize(), 0);
}

TEST_F(AssetCacheTest, UnloadModeOneGoesToTheEnginesResourceUnloading)
{
    Entry* unloaded = LoadNow("unloaded1", 4, nullptr);
    ASSERT_NE(unloaded, nullptr);
    Ref<GameObject> asset = unloaded->asset;
    cache->Release("unloaded1");
    cache->SetBudget(0);
    LogCapture log;
    Updates(30);
    EXPECT_EQ(cache->Count(), 0);
    // The engine unloads single assets only; a game object is refused and left alive.
    EXPECT_TRUE(log.ContainsSubstring("UnloadAsset may only be used on individual assets"));
    EXPECT_FALSE(Game::IsDead(asset.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(asset.Get()));
}

TEST_F(AssetCacheTest, ClearEvictsEveryEntryHeldOrNot)
{
    RecordingListener listener;
    LoadNow("one2", 1, &listener);
    LoadNow("two2", 2, &listener);
    Entry* four = LoadNow("four2", 4, &listener);
    ASSERT_NE(four, nullptr);
    Ref<GameObject> asset = four->asset;
    cache->Release("two2");
    cache->Clear();
    EXPECT_EQ(cache->Count(), 0);
    EXPECT_EQ(cache->TotalSize(), 0);
    EXPECT_EQ(listener.released.size(), 3u);
    EXPECT_TRUE(Game::IsDead(asset.Get()));
    for (int kind : {1, 2, 4})
        EXPECT_FALSE(cache->KindList(kind).IsNode(cache->KindList(kind).First()));
}

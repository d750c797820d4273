#pragma once
// A reference-counted cache of loaded assets, by key. Entries count the requests that hold them,
// remember the frame of their last use and belong to one of three kinds (1 strongest, then 2, then
// 4). Every 30 updates, while the total size is above the budget, unreferenced entries are evicted
// from the front of the kind lists (kind 4 first), then entries unused for 30 frames (kinds 4 and 2
// only). Concurrent loads of one key share one load: later requests park on its wait gate.
//
// A derived component supplies the load (StartLoad) and the size of an asset (GetSize). Derived
// classes name the base through an alias: using Base = AssetCache<K, A>; ZORVO_CLASS(Derived, Base).

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/Containers.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Game
{
// Unloads an asset from memory through the engine's resources (Resources.UnloadAsset).
void UnloadCachedAsset(const System::Ref<ZorvoEngine::Object>& asset);

template<class TKey, class TAsset>
class AssetCache;

template<class TKey, class TAsset>
struct CacheEntry;

// Told when an entry is disposed (evicted or cleared), before its asset goes.
template<class TKey, class TAsset>
class CacheEntryListener
{
public:
    virtual ~CacheEntryListener() = default;
    virtual void OnEntryReleased(CacheEntry<TKey, TAsset>& entry) = 0;
};

namespace CacheUnload
{
constexpr int32_t kNone = 0;
constexpr int32_t kUnload = 1;  // unloaded from memory
constexpr int32_t kDestroy = 2; // destroyed, assets allowed
} // namespace CacheUnload

template<class TKey, class TAsset>
struct CacheEntry
{
    using Listener = CacheEntryListener<TKey, TAsset>;
    using Node = typename PooledLinkedList<CacheEntry*>::Node;

    int32_t references = 0;
    int32_t lastUsedFrame = 0;
    int32_t kind = 0;
    int32_t unloadMode = 0;
    Node* node = nullptr;
    TKey key{};
    System::Ref<TAsset> asset;
    std::vector<Listener*> listeners;

    void AddListener(Listener* l) { listeners.push_back(l); }
    void RemoveListener(Listener* l)
    {
        auto it = std::find(listeners.begin(), listeners.end(), l);
        if (it != listeners.end())
            listeners.erase(it);
    }
    bool HasAsset() const { return !IsDead(asset.Get()); }
};

// What a load gives: the entry (the cache's empty entry when the load failed).
template<class TKey, class TAsset>
struct CacheHandle
{
    CacheEntry<TKey, TAsset>* entry = nullptr;
};

template<class TAsset>
struct CacheLoadRecord
{
    System::Ref<TAsset> asset;
    int32_t unloadMode = 0;
    bool loaded = false;
    void Reset() { *this = CacheLoadRecord{}; }
};

template<class TKey, class TAsset>
class AssetCache : public GameBehaviour
{
public:
    using Entry = CacheEntry<TKey, TAsset>;
    using Listener = CacheEntryListener<TKey, TAsset>;
    using Handle = CacheHandle<TKey, TAsset>;
    using Record = CacheLoadRecord<TAsset>;
    using List = PooledLinkedList<Entry*>;
    static constexpr int32_t kTrimInterval = 30;
    static constexpr int32_t kStaleFrames = 30;

    ~AssetCache() override { ClearAll(false); }

    int32_t Budget() const { return m_Budget; }
    void SetBudget(int32_t budget) { m_Budget = budget; }
    int32_t TotalSize() const { return m_TotalSize; }
    int32_t FrameCount() const { return m_FrameCount; }
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
    bool IsPending(const TKey& key) const { return m_Pending.count(key) != 0; }
    Entry* Find(const TKey& key)
    {
        auto it = m_Entries.find(key);
        return it == m_Entries.end() ? nullptr : it->second;
    }

    // The loading routine of the asset: it fills the record (asset, unload mode, loaded). Null: no load.
    virtual System::Ref<System::IEnumerator> StartLoad(const TKey&, Record*, const System::Ref<System::Object>&) { return nullptr; }
    virtual int32_t GetSize(const TKey&, const System::Ref<TAsset>&) { return 1; }

    // Takes a cached entry: kind rule, one more reference, used now.
    bool Acquire(const TKey& key, int32_t kind, Entry*& entry, Listener* listener = nullptr)
    {
        entry = Find(key);
        if (!entry)
            return false;
        if (kind == 1 || (kind == 2 && entry->kind == 4))
            entry->kind = kind;
        ++entry->references;
        entry->lastUsedFrame = m_FrameCount;
        if (listener)
            entry->AddListener(listener);
        if (List* list = ListOf(kind); list && entry->node)
            list->MoveToLast(entry->node);
        return true;
    }

    // The load routine: start it with CoroutineMgr, wait for it, then read the handle's entry.
    System::Ref<System::IEnumerator> Load(TKey key, int32_t kind, Handle* handle, Listener* listener,
                                          System::Ref<System::Object> userData)
    {
        handle->entry = nullptr;
        Entry* found = nullptr;
        if (Acquire(key, kind, found, listener))
        {
            handle->entry = found;
            co_return;
        }
        if (auto pending = m_Pending.find(key); pending != m_Pending.end())
        {
            co_yield pending->second;
            handle->entry = Acquire(key, kind, found, listener) ? found : &m_Empty;
            co_return;
        }
        Record* record = TakeRecord();
        System::Ref<System::IEnumerator> routine = StartLoad(key, record, userData);
        if (!routine)
        {
            handle->entry = &m_Empty;
            GiveRecord(record);
            co_return;
        }
        System::Ref<WaitGate> gate = TakeGate();
        m_Pending[key] = gate;
        // A load that fails or is stopped never comes back here: the guard unregisters the key and
        // wakes the waiters when the routine's frame goes.
        PendingGuard guard{this, key, gate, record};
        co_yield routine;
        if (record->loaded)
        {
            Entry* entry = TakeEntry();
            entry->kind = kind;
            entry->unloadMode = record->unloadMode;
            entry->references = 1;
            entry->lastUsedFrame = m_FrameCount;
            entry->key = key;
            entry->asset = record->asset;
            m_TotalSize += GetSize(key, entry->asset);
            if (listener)
                entry->AddListener(listener);
            if (List* list = ListOf(kind))
                entry->node = list->AddLast(entry);
            m_Entries[key] = entry;
            handle->entry = entry;
        }
        else
            handle->entry = &m_Empty;
        m_Pending.erase(key);
        guard.record = nullptr;
        GiveRecord(record);
        co_yield nullptr;
        guard.Finish();
    }

    void Release(const TKey& key, Listener* listener = nullptr)
    {
        Entry* entry = Find(key);
        if (!entry)
            return;
        --entry->references;
        entry->lastUsedFrame = m_FrameCount;
        if (listener)
            entry->RemoveListener(listener);
        if (entry->references <= 0)
            if (List* list = ListOf(entry->kind); list && entry->node)
                list->MoveToFirst(entry->node);
    }

    void Touch(const TKey& key)
    {
        Entry* entry = Find(key);
        if (!entry)
            return;
        entry->lastUsedFrame = m_FrameCount;
        if (List* list = ListOf(entry->kind); list && entry->node)
            list->MoveToLast(entry->node);
    }

    void Update()
    {
        ++m_FrameCount;
        if (++m_UpdateCount < kTrimInterval)
            return;
        m_UpdateCount = 0;
        if (m_TotalSize <= m_Budget)
            return;
        for (List* list : {&m_Kind4, &m_Kind2, &m_Kind1})
        {
            if (m_TotalSize <= m_Budget)
                break;
            TrimUnreferenced(*list);
        }
        if (m_TotalSize > m_Budget)
            TrimStale(m_Kind4);
        if (m_TotalSize > m_Budget)
            TrimStale(m_Kind2);
    }

    // Evicts every entry, held or not.
    void Clear() { ClearAll(true); }

    void TrimUnreferenced(List& list)
    {
        for (auto* n = list.First(); list.IsNode(n) && m_TotalSize > m_Budget && n->Value->references <= 0;)
            n = Evict(list, n);
    }
    // Entries unused for 30 frames; entries still held are passed over, never evicted here.
    void TrimStale(List& list)
    {
        for (auto* n = list.First(); list.IsNode(n) && m_TotalSize > m_Budget;)
        {
            if (n->Value->references > 0)
            {
                n = n->Next;
                continue;
            }
            if (n->Value->lastUsedFrame + kStaleFrames >= m_FrameCount)
                break;
            n = Evict(list, n);
        }
    }

    List& KindList(int32_t kind) { return *ListOf(kind); }
    const Entry& EmptyEntry() const { return m_Empty; }

protected:
    // Frees an evicted asset from memory (unload mode 1) through the engine's resource unloading.
    virtual void UnloadAsset(const System::Ref<TAsset>& asset) { UnloadCachedAsset(System::Ref<ZorvoEngine::Object>(asset.Get())); }

private:
    struct PendingGuard
    {
        AssetCache* cache;
        TKey key;
        System::Ref<WaitGate> gate;
        Record* record;
        bool done = false;
        void Finish()
        {
            if (done)
                return;
            done = true;
            if (record)
            {
                cache->m_Pending.erase(key);
                cache->GiveRecord(record);
                record = nullptr;
            }
            gate->ResumeAll();
            gate->Clear();
            GiveGate(gate);
        }
        ~PendingGuard() { Finish(); }
    };

    List* ListOf(int32_t kind)
    {
        switch (kind)
        {
        case 1: return &m_Kind1;
        case 2: return &m_Kind2;
        case 4: return &m_Kind4;
        default: return nullptr;
        }
    }

    typename List::Node* Evict(List& list, typename List::Node* n)
    {
        typename List::Node* next = n->Next;
        Entry* entry = n->Value;
        m_Entries.erase(entry->key);
        m_TotalSize -= GetSize(entry->key, entry->asset);
        entry->node = nullptr;
        list.Remove(n);
        Dispose(*entry, true);
        GiveEntry(entry);
        return next;
    }

    void Dispose(Entry& entry, bool freeAsset)
    {
        std::vector<Listener*> listeners;
        listeners.swap(entry.listeners);
        for (Listener* l : listeners)
            l->OnEntryReleased(entry);
        if (freeAsset && entry.HasAsset())
        {
            if (entry.unloadMode == CacheUnload::kUnload)
                UnloadAsset(entry.asset);
            else if (entry.unloadMode == CacheUnload::kDestroy)
                ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(entry.asset.Get()), true);
        }
        entry = Entry{};
    }

    void ClearAll(bool freeAssets)
    {
        for (List* list : {&m_Kind4, &m_Kind2, &m_Kind1})
            while (list->IsNode(list->First()))
            {
                auto* n = list->First();
                n->Value->node = nullptr;
                list->Remove(n);
            }
        std::unordered_map<TKey, Entry*> entries;
        entries.swap(m_Entries);
        for (auto& [key, entry] : entries)
        {
            if (freeAssets)
                Dispose(*entry, true);
            GiveEntry(entry);
        }
        m_TotalSize = 0;
    }

    Entry* TakeEntry()
    {
        if (m_EntryPool.empty())
            return m_EntryStore.emplace_back(std::make_unique<Entry>()).get();
        Entry* e = m_EntryPool.back();
        m_EntryPool.pop_back();
        return e;
    }
    void GiveEntry(Entry* e)
    {
        *e = Entry{};
        m_EntryPool.push_back(e);
    }
    Record* TakeRecord()
    {
        if (m_RecordPool.empty())
            return m_RecordStore.emplace_back(std::make_unique<Record>()).get();
        Record* r = m_RecordPool.back();
        m_RecordPool.pop_back();
        return r;
    }
    void GiveRecord(Record* r)
    {
        r->Reset();
        m_RecordPool.push_back(r);
    }
    static System::Ref<WaitGate> TakeGate() { return GatePool().Get(); }
    static void GiveGate(const System::Ref<WaitGate>& gate) { GatePool().Release(gate); }
    static ObjectPool<WaitGate>& GatePool()
    {
        static ObjectPool<WaitGate> pool(32, 64);
        return pool;
    }

    List m_Kind1, m_Kind2, m_Kind4;
    std::unordered_map<TKey, Entry*> m_Entries;
    std::unordered_map<TKey, System::Ref<WaitGate>> m_Pending;
    // Entries and records live as long as the cache; the pools hold the free ones.
    std::vector<std::unique_ptr<Entry>> m_EntryStore;
    std::vector<Entry*> m_EntryPool;
    std::vector<std::unique_ptr<Record>> m_RecordStore;
    std::vector<Record*> m_RecordPool;
    Entry m_Empty;
    int32_t m_FrameCount = 0;
    int32_t m_TotalSize = 0;
    int32_t m_UpdateCount = 0;
    int32_t m_Budget = 0;
};
} // namespace Game

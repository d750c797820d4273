#pragma once
// System.Collections.Generic.Dictionary<K,V> and HashSet<T>. Both enumerate in insertion order:
// entries are appended, a removed entry leaves a hole that is never reused, and the holes close when
// the entry array is rebuilt.

#include "Platform/Managed/Collections.h"

#include <algorithm>

namespace System
{
[[noreturn]] void ThrowArgumentException(const char* message, const char* paramName);

// Bucket table over an entry array: the index of the first entry of a chain plus one (0 = none).
struct HashIndex
{
    static int32_t Shift(int32_t bucketCount) noexcept
    {
        int32_t bits = 0;
        while ((1 << bits) < bucketCount)
            ++bits;
        return 32 - bits;
    }
    // Hash codes are often small or regular (integers hash to themselves): mix all bits into the
    // top ones before picking a power-of-two bucket.
    static uint32_t Bucket(int32_t hash, int32_t shift) noexcept
    {
        uint32_t h = static_cast<uint32_t>(hash);
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return shift >= 32 ? 0u : h >> shift;
    }
    // Integer keys: the key's low bits with the high half folded in. Keys that run in sequence
    // land in neighbouring buckets, so a lookup over a run of ids walks the bucket and entry
    // arrays in order instead of missing the cache twice per key.
    static uint32_t IntegerBucket(int32_t hash, int32_t shift) noexcept
    {
        const uint32_t h = static_cast<uint32_t>(hash);
        return shift >= 32 ? 0u : (h ^ (h >> 16)) & ((1u << (32 - shift)) - 1u);
    }
};

template<class K, class V>
class Dictionary final : public Object
{
public:
    using ThisClass = Dictionary;
    using Super = Object;

    static constexpr bool kIntegerKey =
        (std::is_integral_v<K> || std::is_enum_v<K>) && sizeof(K) <= 4 && !std::is_same_v<K, bool> && !std::is_same_v<K, char16_t>;
    static uint32_t BucketOf(int32_t hash, int32_t shift) noexcept
    {
        if constexpr (kIntegerKey)
            return HashIndex::IntegerBucket(hash, shift);
        else
            return HashIndex::Bucket(hash, shift);
    }

    struct Entry
    {
        int32_t hashCode; // -1: removed
        int32_t next;     // next entry of the chain, -1 at the end
        K key;
        V value;

        using ThisClass = Entry;
        static ClassInfo* StaticClass()
        {
            static ClassInfo* k = BuildValueClass<Entry>(ZORVO_CORLIB, "System.Collections.Generic", "Entry", &Describe,
                                                          kClassGeneric);
            return k;
        }
        static void Describe(ClassBuilder& b)
        {
            b.DeclaringClass(Dictionary::StaticClass());
            b.AddField("hashCode", offsetof(Entry, hashCode), TypeRefOf<int32_t>(), kFieldPublic);
            b.AddField("next", offsetof(Entry, next), TypeRefOf<int32_t>(), kFieldPublic);
            b.AddField("key", offsetof(Entry, key), TypeRefOf<K>(), kFieldPublic);
            b.AddField("value", offsetof(Entry, value), TypeRefOf<V>(), kFieldPublic);
        }
    };

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k =
            BuildObjectClass<Dictionary>(ZORVO_CORLIB, "System.Collections.Generic", "Dictionary`2", kClassGeneric);
        return k;
    }
    static void DescribeClass(ClassBuilder& b)
    {
        b.AddField("_buckets", offsetof(Dictionary, _buckets), TypeRefOf<Ref<Array<int32_t>>>(), kFieldPrivate);
        b.AddField("_entries", offsetof(Dictionary, _entries), TypeRefOf<Ref<Array<Entry>>>(), kFieldPrivate);
        b.AddField("_count", offsetof(Dictionary, _count), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_freeCount", offsetof(Dictionary, _freeCount), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_version", offsetof(Dictionary, _version), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_shift", offsetof(Dictionary, _shift), TypeRefOf<int32_t>(), kFieldPrivate);
        b.Method<static_cast<void (Dictionary::*)()>(&Dictionary::Ctor)>(".ctor", kMethodSpecialName);
        b.Method<&Dictionary::Add>("Add");
        b.Method<&Dictionary::get_Count>("get_Count");
        b.Method<&Dictionary::get_Item>("get_Item");
        b.Method<&Dictionary::set_Item>("set_Item");
        b.Method<&Dictionary::ContainsKey>("ContainsKey");
        b.Method<&Dictionary::Remove>("Remove");
        b.Method<&Dictionary::Clear>("Clear");
    }
    Object* InterfaceObject() override { return this; }

    static Ref<Dictionary> New() { return System::New<Dictionary>(); }

    void Ctor() {}
    void Ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRangeException("capacity");
        if (capacity > 0)
            Rebuild(capacity);
    }

    int32_t get_Count() const noexcept { return _count - _freeCount; }
    int32_t Count() const noexcept { return _count - _freeCount; }

    // Add: ArgumentException when the key is present.
    void Add(K key, V value) { Insert(key, std::move(value), true); }
    void set_Item(K key, V value) { Insert(key, std::move(value), false); }
    // The value of a key; KeyNotFoundException when it is absent.
    V get_Item(K key) const
    {
        const int32_t i = FindEntry(key);
        if (i < 0)
            ThrowKeyNotFoundException();
        return _entries.Get()->Data()[i].value;
    }
    // Reference to the value of a key (KeyNotFoundException when absent).
    V& At(const K& key)
    {
        const int32_t i = FindEntry(key);
        if (i < 0)
            ThrowKeyNotFoundException();
        return _entries.Get()->Data()[i].value;
    }
    bool TryGetValue(const K& key, V& value) const
    {
        const int32_t i = FindEntry(key);
        if (i < 0)
        {
            value = V();
            return false;
        }
        value = _entries.Get()->Data()[i].value;
        return true;
    }
    bool ContainsKey(K key) const { return FindEntry(key) >= 0; }
    bool ContainsValue(const V& value) const
    {
        for (int32_t i = 0; i < _count; ++i)
        {
            const Entry& e = _entries.Get()->Data()[i];
            if (e.hashCode >= 0 && DefaultComparer<V>::Equals(e.value, value))
                return true;
        }
        return false;
    }
    bool Remove(K key)
    {
        if (!_buckets.Get())
            return false;
        CheckKey(key);
        const int32_t hash = DefaultComparer<K>::Hash(key) & 0x7fffffff;
        int32_t* buckets = _buckets.Get()->Data();
        Entry* entries = _entries.Get()->Data();
        const uint32_t b = BucketOf(hash, _shift);
        int32_t last = -1;
        for (int32_t i = buckets[b] - 1; i >= 0; last = i, i = entries[i].next)
        {
            if (entries[i].hashCode == hash && DefaultComparer<K>::Equals(entries[i].key, key))
            {
                if (last < 0)
                    buckets[b] = entries[i].next + 1;
                else
                    entries[last].next = entries[i].next;
                entries[i].hashCode = -1;
                entries[i].next = -1;
                entries[i].key = K();
                entries[i].value = V();
                ++_freeCount;
                ++_version;
                return true;
            }
        }
        return false;
    }
    void Clear()
    {
        if (_count > 0)
        {
            ArrayBase::Clear(_buckets.Get(), 0, _buckets->m_Length);
            ArrayBase::Clear(_entries.Get(), 0, _count);
        }
        _count = 0;
        _freeCount = 0;
        ++_version;
    }
    Ref<Array<K>> KeysToArray() const
    {
        Ref<Array<K>> a = Array<K>::New(Count());
        int32_t n = 0;
        for (int32_t i = 0; i < _count; ++i)
            if (_entries.Get()->Data()[i].hashCode >= 0)
                a->Data()[n++] = _entries.Get()->Data()[i].key;
        return a;
    }
    Ref<Array<V>> ValuesToArray() const
    {
        Ref<Array<V>> a = Array<V>::New(Count());
        int32_t n = 0;
        for (int32_t i = 0; i < _count; ++i)
            if (_entries.Get()->Data()[i].hashCode >= 0)
                a->Data()[n++] = _entries.Get()->Data()[i].value;
        return a;
    }

    // Range-for in insertion order, yielding {Key, Value}; a change during the loop throws.
    struct Pair
    {
        const K& Key;
        V& Value;
    };
    class Iterator
    {
    public:
        Iterator(Dictionary* d, int32_t index) : m_Dict(d), m_Index(index), m_Version(d->_version) { Skip(); }
        Pair operator*() const
        {
            Entry& e = m_Dict->_entries.Get()->Data()[m_Index];
            return Pair{e.key, e.value};
        }
        Iterator& operator++()
        {
            if (m_Version != m_Dict->_version)
                ThrowCollectionModified();
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& o) const
        {
            if (m_Version != m_Dict->_version)
                ThrowCollectionModified();
            return m_Index < m_Dict->_count && m_Index != o.m_Index;
        }

    private:
        void Skip()
        {
            while (m_Index < m_Dict->_count && m_Dict->_entries.Get()->Data()[m_Index].hashCode < 0)
                ++m_Index;
        }
        Dictionary* m_Dict;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _count); }

    int32_t FindEntry(const K& key) const
    {
        CheckKey(key);
        const Array<int32_t>* bucketArray = _buckets.Get();
        if (!bucketArray)
            return -1;
        const int32_t hash = DefaultComparer<K>::Hash(key) & 0x7fffffff;
        const int32_t* buckets = bucketArray->Data();
        const Entry* entries = _entries.Get()->Data();
        for (int32_t i = buckets[BucketOf(hash, _shift)] - 1; i >= 0; i = entries[i].next)
            if (entries[i].hashCode == hash && DefaultComparer<K>::Equals(entries[i].key, key))
                return i;
        return -1;
    }

    Ref<Array<int32_t>> _buckets;
    Ref<Array<Entry>> _entries;
    int32_t _count;     // entries used, removed ones included
    int32_t _freeCount; // removed entries
    int32_t _version;
    int32_t _shift;

private:
    static void CheckKey(const K& key)
    {
        if constexpr (detail::IsRef<K>::value)
            if (!key.Get())
                ThrowArgumentNullException("key");
    }

    void Insert(const K& key, V value, bool add)
    {
        const int32_t found = FindEntry(key);
        if (found >= 0)
        {
            if (add)
                ThrowArgumentException("An element with the same key already exists in the dictionary.", nullptr);
            _entries.Get()->Data()[found].value = std::move(value);
            ++_version;
            return;
        }
        if (!_entries.Get() || _count == _entries->m_Length)
        {
            K keyCopy(key); // key may lie in the entries that are about to move
            // Full: close the holes when at least half are removed, else double.
            const int32_t capacity = _entries.Get() ? _entries->m_Length : 0;
            Rebuild(_freeCount > 0 && Count() * 2 <= capacity ? Count() + 1 : capacity + 1);
            Append(keyCopy, std::move(value));
            return;
        }
        Append(key, std::move(value));
    }

    void Append(const K& key, V value)
    {
        const int32_t hash = DefaultComparer<K>::Hash(key) & 0x7fffffff;
        Entry& e = _entries.Get()->Data()[_count];
        int32_t* bucket = &_buckets.Get()->Data()[BucketOf(hash, _shift)];
        e.hashCode = hash;
        e.next = *bucket - 1;
        e.key = key;
        e.value = std::move(value);
        *bucket = _count + 1;
        ++_count;
        ++_version;
    }

    // Room for at least minCapacity live entries; removed entries are dropped and the live ones keep
    // their order. Arrays that are large enough already are closed up in place (no allocation when
    // entries come and go), else new ones are made.
    void Rebuild(int32_t minCapacity)
    {
        int32_t capacity = _entries.Get() ? _entries->m_Length : 0;
        if (capacity < 4)
            capacity = 4;
        while (capacity < minCapacity)
            capacity *= 2;
        if (_entries.Get() && capacity == _entries->m_Length)
        {
            Entry* entries = _entries.Get()->Data();
            int32_t* buckets = _buckets.Get()->Data();
            std::fill(buckets, buckets + capacity, 0);
            int32_t n = 0;
            for (int32_t i = 0; i < _count; ++i)
            {
                if (entries[i].hashCode < 0)
                    continue;
                Entry& e = entries[n];
                if (n != i)
                {
                    e.hashCode = entries[i].hashCode;
                    e.key = std::move(entries[i].key);
                    e.value = std::move(entries[i].value);
                }
                int32_t* bucket = &buckets[BucketOf(e.hashCode, _shift)];
                e.next = *bucket - 1;
                *bucket = n + 1;
                ++n;
            }
            // The freed tail is as a new array's: nothing held.
            for (int32_t i = n; i < _count; ++i)
            {
                entries[i].hashCode = 0;
                entries[i].next = 0;
                entries[i].key = K();
                entries[i].value = V();
            }
            _count = n;
            _freeCount = 0;
            return;
        }
        Ref<Array<Entry>> entries = Array<Entry>::New(capacity);
        Ref<Array<int32_t>> buckets = Array<int32_t>::New(capacity);
        const int32_t shift = HashIndex::Shift(capacity);
        int32_t n = 0;
        if (_entries.Get())
        {
            Entry* old = _entries.Get()->Data();
            for (int32_t i = 0; i < _count; ++i)
            {
                if (old[i].hashCode < 0)
                    continue;
                Entry& e = entries->Data()[n];
                e.hashCode = old[i].hashCode;
                e.key = std::move(old[i].key);
                e.value = std::move(old[i].value);
                int32_t* bucket = &buckets->Data()[BucketOf(e.hashCode, shift)];
                e.next = *bucket - 1;
                *bucket = n + 1;
                ++n;
            }
        }
        _entries = std::move(entries);
        _buckets = std::move(buckets);
        _shift = shift;
        _count = n;
        _freeCount = 0;
    }
};

template<class T>
class HashSet final : public Object
{
public:
    using ThisClass = HashSet;
    using Super = Object;
    using Map = Dictionary<T, Boolean>;

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k = BuildObjectClass<HashSet>(ZORVO_CORLIB, "System.Collections.Generic", "HashSet`1", kClassGeneric);
        return k;
    }
    static void DescribeClass(ClassBuilder& b)
    {
        b.AddField("_map", offsetof(HashSet, _map), TypeRefOf<Ref<Map>>(), kFieldPrivate);
        b.Method<&HashSet::Ctor>(".ctor", kMethodSpecialName);
        b.Method<&HashSet::Add>("Add");
        b.Method<&HashSet::Contains>("Contains");
        b.Method<&HashSet::Remove>("Remove");
        b.Method<&HashSet::get_Count>("get_Count");
        b.Method<&HashSet::Clear>("Clear");
    }
    Object* InterfaceObject() override { return this; }
    static Ref<HashSet> New() { return System::New<HashSet>(); }

    void Ctor() { _map = Map::New(); }
    // True when the item was added, false when it was present.
    bool Add(T item)
    {
        Map& m = Get();
        if (m.FindEntry(item) >= 0)
            return false;
        m.Add(item, Boolean(true));
        return true;
    }
    bool Contains(T item) const { return const_cast<HashSet*>(this)->Get().FindEntry(item) >= 0; }
    bool Remove(T item) { return Get().Remove(item); }
    int32_t get_Count() const { return _map.Get() ? _map->Count() : 0; }
    int32_t Count() const { return get_Count(); }
    void Clear() { Get().Clear(); }
    Ref<Array<T>> ToArray() const { return const_cast<HashSet*>(this)->Get().KeysToArray(); }

    class Iterator
    {
    public:
        explicit Iterator(typename Map::Iterator it) : m_It(it) {}
        const T& operator*() const { return (*m_It).Key; }
        Iterator& operator++()
        {
            ++m_It;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_It != o.m_It; }

    private:
        typename Map::Iterator m_It;
    };
    Iterator begin() { return Iterator(Get().begin()); }
    Iterator end() { return Iterator(Get().end()); }

    Ref<Map> _map;

private:
    Map& Get()
    {
        if (!_map.Get())
            _map = Map::New();
        return *_map.Get();
    }
};

} // namespace System

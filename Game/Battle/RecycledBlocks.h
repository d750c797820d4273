#pragma once
// Lists shared by the copies of a fight record and its per-hit results. A handle (`SharedList`)
// points at one list of a block and counts the block's handles in the block itself; when the last
// handle goes, the block drops: a recycled block goes back, emptied, to a spare list (its lists
// keep their capacity, so the next record of the same shape allocates nothing), a block of its own
// is deleted. The counts are plain integers: the battle calculation and everything that holds its
// records run on the game's main thread.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
// What a block of lists begins with: its handle count and what happens when it reaches 0.
struct SharedListOwner
{
    int32_t handles = 0;
    void (*drop)(SharedListOwner*) = nullptr;
};

// A counted handle on a block (no list of its own).
class SharedBlock
{
public:
    SharedBlock() = default;
    explicit SharedBlock(SharedListOwner* owner) : m_Owner(owner)
    {
        if (m_Owner)
            ++m_Owner->handles;
    }
    SharedBlock(const SharedBlock& other) : SharedBlock(other.m_Owner) {}
    SharedBlock(SharedBlock&& other) noexcept : m_Owner(std::exchange(other.m_Owner, nullptr)) {}
    SharedBlock& operator=(const SharedBlock& other)
    {
        if (other.m_Owner)
            ++other.m_Owner->handles;
        Release();
        m_Owner = other.m_Owner;
        return *this;
    }
    SharedBlock& operator=(SharedBlock&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Owner = std::exchange(other.m_Owner, nullptr);
        }
        return *this;
    }
    ~SharedBlock() { Release(); }

    SharedListOwner* get() const { return m_Owner; }
    // The handles on the block.
    int32_t use_count() const { return m_Owner ? m_Owner->handles : 0; }
    void reset() { Release(); }

private:
    void Release()
    {
        SharedListOwner* owner = std::exchange(m_Owner, nullptr);
        if (owner && --owner->handles == 0)
            owner->drop(owner);
    }

    SharedListOwner* m_Owner = nullptr;
};

// A list and the handle that keeps its block.
template<class T>
class SharedList
{
public:
    using List = std::vector<T>;

    SharedList() = default;
    SharedList(std::nullptr_t) {}
    // A handle on `list`, which lives in `owner`'s block.
    SharedList(SharedListOwner* owner, List* list) : m_Block(owner), m_List(list) {}
    SharedList(const SharedBlock& block, List* list) : m_Block(block), m_List(list) {}
    SharedList(const SharedList& other) = default;
    SharedList(SharedList&& other) noexcept : m_Block(std::move(other.m_Block)), m_List(std::exchange(other.m_List, nullptr)) {}
    SharedList& operator=(const SharedList& other) = default;
    SharedList& operator=(SharedList&& other) noexcept
    {
        if (this != &other)
        {
            m_Block = std::move(other.m_Block);
            m_List = std::exchange(other.m_List, nullptr);
        }
        return *this;
    }

    // A new list in a block of its own, holding `items`.
    static SharedList Make(List items = {})
    {
        struct Own : SharedListOwner
        {
            List list;
        };
        Own* own = new Own();
        own->list = std::move(items);
        own->drop = [](SharedListOwner* o) { delete static_cast<Own*>(o); };
        return SharedList(own, &own->list);
    }

    List* get() const { return m_List; }
    List* operator->() const { return m_List; }
    List& operator*() const { return *m_List; }
    explicit operator bool() const { return m_List != nullptr; }
    friend bool operator==(const SharedList& a, std::nullptr_t) { return a.m_List == nullptr; }
    friend bool operator==(const SharedList& a, const SharedList& b) { return a.m_List == b.m_List; }
    // The handles on the list's block (every list of a block counts).
    int32_t use_count() const { return m_Block.use_count(); }
    void reset()
    {
        m_Block.reset();
        m_List = nullptr;
    }

private:
    SharedBlock m_Block;
    List* m_List = nullptr;
};

// A list read through what holds its block (a fight part): copies cost a pointer.
template<class T>
class BlockList
{
public:
    using List = std::vector<T>;

    BlockList() = default;
    explicit BlockList(List* list) : m_List(list) {}

    List* get() const { return m_List; }
    List* operator->() const { return m_List; }
    List& operator*() const { return *m_List; }
    explicit operator bool() const { return m_List != nullptr; }
    friend bool operator==(const BlockList& a, std::nullptr_t) { return a.m_List == nullptr; }

private:
    List* m_List = nullptr;
};

// A block from the spare list, or a new one; `Block` derives from SharedListOwner and has
// `Clear()`, which empties its lists in place. The caller hands out at least one handle on it
// before anything else runs: the block drops when the last of them goes.
template<class Block>
Block* TakeRecycledBlock()
{
    constexpr size_t kMaxSpare = 256;
    // Never destroyed: a record held by a static may drop its block during exit.
    static std::vector<Block*>* const spare = new std::vector<Block*>();
    Block* block;
    if (spare->empty())
    {
        block = new Block();
        block->drop = [](SharedListOwner* owner) {
            Block* b = static_cast<Block*>(owner);
            b->Clear();
            if (spare->size() < kMaxSpare)
                spare->push_back(b);
            else
                delete b;
        };
    }
    else
    {
        block = spare->back();
        spare->pop_back();
    }
    return block;
}
} // namespace Game

#pragma once
// Blocks of lists shared through std::shared_ptr that go back, emptied, to a spare list when their
// last copy is dropped: their lists keep their capacity, so the next record of the same shape
// allocates only its shared count. The battle calculation runs on the game's main thread.

#include <cstddef>
#include <memory>
#include <vector>

namespace Game
{
// `Block` has a default constructor and `Clear()`, which empties its lists in place.
template<class Block>
std::shared_ptr<Block> TakeRecycledBlock()
{
    constexpr size_t kMaxSpare = 256;
    // Never destroyed: a record held by a static may drop its block during exit.
    static std::vector<Block*>* const spare = new std::vector<Block*>();
    Block* block;
    if (spare->empty())
        block = new Block();
    else
    {
        block = spare->back();
        spare->pop_back();
    }
    return std::shared_ptr<Block>(block, [](Block* b) {
        b->Clear();
        if (spare->size() < kMaxSpare)
            spare->push_back(b);
        else
            delete b;
    });
}
} // namespace Game

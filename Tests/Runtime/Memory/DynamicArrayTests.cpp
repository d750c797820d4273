#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Memory/TempString.h"

TEST(DynamicArray, AppendDoublesCapacityFromOne)
{
    dynamic_array<int> values(kMemTransform);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        values.push_back(i);
        capacities.push_back(values.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(values.get_memory_label(), kMemTransform);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(values[i], i);
}

TEST(DynamicArray, WrappedMemoryIsCopiedOnGrowthAndNeverFreed)
{
    int external[3] = {7, 8, 9};
    {
        dynamic_array<int> values(external, 3, kMemFile);
        EXPECT_FALSE(values.owns_data());
        EXPECT_EQ(values.capacity(), 3u);
        EXPECT_EQ(values.data(), external);
        values.reserve(2); // not larger: stays wrapped
        EXPECT_EQ(values.data(), external);
        values.push_back(10);
        EXPECT_TRUE(values.owns_data());
        EXPECT_NE(values.data(), external);
        EXPECT_EQ(values.capacity(), 6u);
        EXPECT_EQ((std::vector<int>(values.begin(), values.end())), (std::vector<int>{7, 8, 9, 10}));
        values[0] = 1;
    }
    EXPECT_EQ(external[0], 7); // the copy was changed, not the wrapped memory
    {
        // destruction of a wrapping array leaves the memory alone
        dynamic_array<int> wrapped(external, 3, kMemFile);
    }
    EXPECT_EQ(external[2], 9);
}

TEST(DynamicArray, InsertEraseAndNonTrivialElements)
{
    dynamic_array<std::string> names(kMemString);
    names.push_back("b");
    names.push_back("d");
    names.insert(names.begin(), "a");
    names.insert(names.begin() + 2, std::string("c"));
    names.emplace_back(3, 'e');
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.end())), (std::vector<std::string>{"a", "b", "c", "d", "eee"}));
    names.erase(names.begin() + 1, names.begin() + 3);
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.end())), (std::vector<std::string>{"a", "d", "eee"}));
    // appending an element of the array itself while it grows
    names.shrink_to_fit();
    names.push_back(names[0]);
    EXPECT_EQ(names.back(), "a");

    dynamic_array<std::string> copy(names);
    EXPECT_EQ(copy, names);
    dynamic_array<std::string> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), 4u);
    moved.resize(6);
    EXPECT_EQ(moved[5], "");
    moved.resize(1);
    EXPECT_EQ(moved.size(), 1u);
    moved.clear_dealloc();
    EXPECT_EQ(moved.capacity(), 0u);
}

TEST(DynamicArray, InsertOwnRangeAndCount)
{
    dynamic_array<int> values({1, 2, 3}, kMemUtility);
    values.insert(values.begin() + 1, values.begin(), values.end());
    EXPECT_EQ((std::vector<int>(values.begin(), values.end())), (std::vector<int>{1, 1, 2, 3, 2, 3}));
    values.insert(values.end(), 2, 9);
    EXPECT_EQ(values.size(), 8u);
    EXPECT_EQ(values.back(), 9);
    values.erase_swap_back(values.begin());
    EXPECT_EQ(values.front(), 9);
    EXPECT_EQ(values.size(), 7u);
}

namespace
{
enum class Shade : uint8_t { None, Dark = 7 };
struct Handle
{
    float Handle::*member; // value-initialised to the null member pointer, which is not all-zero bytes
    float weight;
};

// Grows an array whose memory held other bytes (shrunk, then grown again inside its capacity) so
// that every new element must have been written.
template<class T, class... Value>
dynamic_array<T> RegrownArray(const T& junk, size_t count, const Value&... value)
{
    dynamic_array<T> values(kMemUtility);
    values.resize_initialized(count + 5, junk);
    values.resize_uninitialized(2);
    values.resize_initialized(count, value...);
    return values;
}
} // namespace

TEST(DynamicArray, ResizeInitializedWritesEveryNewElement)
{
    int target = 0;
    const auto bytes = RegrownArray<uint8_t>(0xAB, 40);
    const auto filledBytes = RegrownArray<uint8_t>(0xAB, 40, uint8_t(0x5C));
    const auto floats = RegrownArray<float>(-3.5f, 17);
    const auto filledFloats = RegrownArray<float>(-3.5f, 17, 2.25f);
    const auto shades = RegrownArray<Shade>(Shade::Dark, 9);
    const auto pointers = RegrownArray<int*>(&target, 6);
    const auto handles = RegrownArray<Handle>(Handle{&Handle::weight, 9.0f}, 5);
    const auto names = RegrownArray<std::string>("junk", 4, std::string("x"));
    for (size_t i = 2; i < 40; ++i)
    {
        EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(filledBytes[i], 0x5C) << i;
    }
    for (size_t i = 2; i < 17; ++i)
    {
        EXPECT_EQ(floats[i], 0.0f) << i;
        EXPECT_EQ(filledFloats[i], 2.25f) << i;
    }
    for (size_t i = 2; i < 9; ++i)
        EXPECT_EQ(shades[i], Shade::None) << i;
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ(pointers[i], nullptr) << i;
    for (size_t i = 2; i < 5; ++i)
    {
        EXPECT_EQ(handles[i].member, nullptr) << i;
        EXPECT_EQ(handles[i].weight, 0.0f) << i;
    }
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.end())), (std::vector<std::string>{"junk", "junk", "x", "x"}));
    // the kept elements stay as they were
    EXPECT_EQ(bytes[1], 0xAB);
    EXPECT_EQ(floats[0], -3.5f);
    EXPECT_EQ(pointers[1], &target);
}

TEST(StlAllocator, ContainersAndTempString)
{
    std::vector<int, stl_allocator<int, kMemSerialization>> values;
    for (int i = 0; i < 100; ++i)
        values.push_back(i);
    EXPECT_EQ(values[99], 99);

    TempString text("a string long enough to leave the inline buffer of the string");
    text += FormatToTempString(" %d", 42);
    EXPECT_EQ(text.str(), "a string long enough to leave the inline buffer of the string 42");
}

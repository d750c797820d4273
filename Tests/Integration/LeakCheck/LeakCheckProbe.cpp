// Opens the module named by its argument and has its thread-local block allocated where a block's
// start lies 16 bytes past a page boundary: allocations of the block's size are made until the next
// one would start there, and the module's block is then the next allocation. A block of 100 bytes is
// held only by the module's thread-local pointer, so a leak check that scans the library's block
// finds it reachable. With --leak a block of 777 bytes is also dropped for the leak check to report.
// Exit status 3 when the block could not be placed (the probe shows nothing then).

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kMostAllocations = 100000;
void* g_Kept[kMostAllocations];
void* volatile g_Dropped = nullptr;
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: zorvo-leak-check-probe MODULE [--leak]\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using SlotsFunction = void** (*)();
    auto slots = reinterpret_cast<SlotsFunction>(dlsym(module, "LeakCheckModuleSlots"));
    if (slots == nullptr)
        return 2;
    // Blocks of one size come one after another at a fixed step: stop when the next would start
    // 16 bytes past a page.
    int count = 0;
    bool placed = false;
    for (; count < kMostAllocations && !placed; ++count)
    {
        g_Kept[count] = std::malloc(24);
        if (count > 0)
        {
            const uintptr_t last = reinterpret_cast<uintptr_t>(g_Kept[count]);
            const uintptr_t step = last - reinterpret_cast<uintptr_t>(g_Kept[count - 1]);
            placed = ((last + step) & 4095) == 16;
        }
    }
    void** block = slots();
    if ((reinterpret_cast<uintptr_t>(block) & 4095) != 16)
    {
        std::fprintf(stderr, "the module's block lies at %p, not 16 bytes past a page\n", static_cast<void*>(block));
        return 3;
    }
    block[0] = std::malloc(100);
    if (argc > 2 && std::strcmp(argv[2], "--leak") == 0)
    {
        g_Dropped = std::malloc(777);
        g_Dropped = nullptr;
    }
    std::printf("the module's thread-local block lies at %p after %d allocations\n", static_cast<void*>(block), count);
    return 0;
}

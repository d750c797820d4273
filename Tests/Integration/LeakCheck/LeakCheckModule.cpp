// A library opened at run time with a thread-local block of 24 bytes, reached through the C
// library's lookup of dynamic thread-local storage.

extern "C" void** LeakCheckModuleSlots();

namespace
{
thread_local void* g_Slots[3];
}

extern "C" void** LeakCheckModuleSlots()
{
    return g_Slots;
}

#include "Runtime/Math/Random.h"

#include <ctime>

namespace
{
Rand gGlobalRandom;

struct GlobalRandomInitializer
{
    GlobalRandomInitializer() { InitGlobalRandomFromTime(); }
};
GlobalRandomInitializer gGlobalRandomInitializer;
}

Rand& GetGlobalRandom()
{
    return gGlobalRandom;
}

void InitGlobalRandomFromTime()
{
    gGlobalRandom.SetSeed((uint32_t)std::time(nullptr));
}

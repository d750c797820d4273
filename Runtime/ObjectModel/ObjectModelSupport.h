#pragma once
// Small services the object model takes from lower layers, gathered in one place.

#include <cstddef>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

// Object memory: alignment 16, released with the label it was allocated with.
void* AllocateObjectMemory(size_t size, int label);
void FreeObjectMemory(void* memory, int label);

// Registry lock type: recursive, held through a scoped guard.
typedef Mutex ObjectRegistryMutex;

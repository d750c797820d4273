#pragma once
// The recursive engine lock the file systems guard their state with.
#include "Runtime/Threads/Mutex.h"

typedef Mutex FilesMutex;
typedef Mutex::AutoLock FilesMutexLock;

#pragma once
// The recursive lock the file systems guard their state with.
#include <mutex>

typedef std::recursive_mutex FilesMutex;
typedef std::lock_guard<std::recursive_mutex> FilesMutexLock;

#pragma once
// The game writes its files through the engine's atomic file (temporary name, sync, rename).

#include "Runtime/Utilities/AtomicFile.h"

namespace Game
{
using ::AtomicFile;
using ::RemoveStaleTemporaryFiles;
using ::WriteFileAtomically;
} // namespace Game

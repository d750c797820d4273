#pragma once
// Waits for a web request on the main thread, as the player's frames do: the run loop turns and the web
// streams update until the request is done.

#include <chrono>

#include "Platform/iOS/RunLoop.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebStream/WebStream.h"

// True once the request is done; false where it is not done within the given seconds.
inline bool WaitForWWW(WWW* request, double seconds = 20)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request->IsDone())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ios::RunLoopRunOnce(0.01);
        UpdateAllWebStreams();
    }
    return true;
}

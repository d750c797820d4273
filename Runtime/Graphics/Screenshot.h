#pragma once
// Screenshots: a request names a file in the documents directory; the platform shell captures the
// next frame before presenting it (read back, or rendered super size x super size times with sub-pixel
// camera offsets and interleaved), and a background thread stores it as an 8-bit RGB PNG file.

#include <functional>

// Replaces any earlier request; the super size is clamped to [0, 16].
void QueueScreenshot(const char* fileName, int superSize);
bool IsScreenshotQueued();
// The full path and super size of the pending request (empty and 0 when none).
const char* GetQueuedScreenshotPath();
int GetQueuedScreenshotSuperSize();
// Main thread, before a frame is presented; nothing happens when no request is pending.
void CaptureQueuedScreenshot();
// A read of the next frame before it is presented, handed to the callback on the main thread (RGBA,
// top row first; no call when the frame cannot be read): what a check of the screen looks at.
// Replaces an earlier read not taken yet; the shell takes it with CaptureQueuedScreenshot.
using FrameReadCallback = std::function<void(int width, int height, const unsigned char* rgba)>;
void QueueFrameRead(FrameReadCallback callback);
bool IsFrameReadQueued();
// Raises the writer thread's quit request and joins it (shutdown, and before each new writer run).
void WaitForScreenshotWriter();

// Optional hooks a module sets at start-up, run around every frame that a super-size capture renders:
// before the cameras (canvases placed, built and handed to their cameras) and after them (the layers
// drawn over the cameras' picture). Either may be null.
using ScreenshotRenderHook = void (*)();
struct ScreenshotRenderHooks
{
    ScreenshotRenderHook beforeRender = nullptr;
    ScreenshotRenderHook afterRender = nullptr;
};
ScreenshotRenderHooks& GetScreenshotRenderHooks();

#pragma once
// The renderers module: registers the renderer classes with the engine's module list and joins the
// player loop (the frame's renderer refresh before rendering, the one-frame renderers released after).

// Adds the module's class and callback registration to the engine's module lists (once per process;
// before the engine starts).
void RegisterRenderersModule();

// The player loop's steps.
void RenderersFrameUpdate();
void RenderersEndOfFrame();

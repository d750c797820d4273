#pragma once
// What is drawn on top is on top. Under the root canvas every layer stands 2000 units nearer the UI
// camera than the one below it, and a window's 3D model stands in front of its window's plane (200
// units, opaque and depth-tested), so that it hides the window's own images behind it. Two rules keep
// such a model beneath whatever is in front of its window:
// - the windows of one layer stand apart in depth in their drawing order, the one in front nearest
//   the camera and far enough in front of the next for that one's models, so a window over another's
//   model hides it where it covers it; and the scene's panels parked in a layer (the figures' name
//   tags) are drawn before the layer's windows;
// - the UI camera draws after every camera that draws to the screen (the scene's, a battle's close-up),
//   so no scene picture is laid over a window.
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

namespace Game::Ui::DrawOrder
{
// The depth between two windows of a layer, when no more than five of them are shown.
inline constexpr float kWindowDepthStep = 400.0f;
// The depth that the shown windows of a layer may take in all, from the layer's plane towards the
// camera (the layers stand 2000 apart; a model needs 240 in front of its window's plane).
inline constexpr float kLayerDepthRoom = 1600.0f;

// The depth of the window shown at `rank` (0: the farthest back) of `shown` windows of a layer.
float WindowDepth(int32_t rank, int32_t shown);
// One layer root: its other children moved before its windows (in their order), and each shown
// window's local z set to its depth. True when anything moved.
bool KeepLayerOrder(const System::Ref<ZorvoEngine::Transform>& layerRoot);
// The UI camera's depth raised above every other camera that draws to the screen. True when raised.
bool KeepCameraLast(const System::Ref<ZorvoEngine::Camera>& uiCamera);
} // namespace Game::Ui::DrawOrder

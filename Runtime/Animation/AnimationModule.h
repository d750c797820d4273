#pragma once
// The animation module joins the engine: its classes are registered with the player's and the
// legacy component's update runs on the animation hook of the player loop.
void RegisterAnimationModule();

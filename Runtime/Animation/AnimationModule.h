#pragma once
// The animation module joins the engine: its classes are registered with the player's, the legacy
// component's update runs on the animation hook of the player loop, and while it is loaded its one
// instance answers the engine's animation interface and the skinned renderers' questions.
class IAnimation;
void RegisterAnimationModule();
// The module's start and end (run by the module callbacks): the instance is made and published, and
// taken out again.
void InitializeAnimationModule();
void CleanupAnimationModule();
// The module's instance while it is loaded (also published through GetIAnimation); null otherwise.
IAnimation* GetAnimationModuleInterface();

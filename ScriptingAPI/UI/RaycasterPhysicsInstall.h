#pragma once
// The raycasters' scene queries over the script physics calls: the nearest hit and every hit of a
// ray against the colliders of the 3D physics scene, and every hit of a 2D ray against 2D colliders.

namespace ZorvoEngine::UI
{
// Installs the 3D and the 2D queries.
void InstallRaycasterPhysics();
} // namespace ZorvoEngine::UI

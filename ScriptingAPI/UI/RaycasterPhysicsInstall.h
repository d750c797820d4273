#pragma once
// The 3D side of the raycasters' scene queries over the script Physics calls: the nearest hit and
// every hit of a ray against the colliders of the 3D physics scene.

namespace ZorvoEngine::UI
{
// Installs the 3D queries; the 2D side stays as it is.
void InstallRaycasterPhysics();
} // namespace ZorvoEngine::UI

#pragma once
// The 3D raycaster queries over the scripting Physics class. Installed by the player shell; the 2D
// side stays empty until a Physics2D class exists.

namespace ZorvoEngine::UI
{
void InstallManagedPhysicsRaycasts();
void UninstallManagedPhysicsRaycasts();
} // namespace ZorvoEngine::UI

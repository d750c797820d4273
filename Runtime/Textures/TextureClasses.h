#pragma once
// Hands the texture class implementations to the class registry and answers the materials' texture
// queries (engine start-up).
void RegisterTextureClasses();

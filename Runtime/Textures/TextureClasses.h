#pragma once
// Hands the texture class implementations to the class registry and answers the materials' texture
// queries (engine start-up).
#include <cstdint>

void RegisterTextureClasses();

class Texture;
// Writes a texture into the global shader properties under a property name, at scale 1 and offset 0
// (nothing while there is no global property sheet).
void BindGlobalTextureProperty(Texture& texture, int32_t propertyName);

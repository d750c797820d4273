#pragma once
// The engine's small procedural textures (plain colours, a flat normal map, noise, ramps, attenuation
// and specular lookups, dither masks, default textures per dimension), made once when graphics start,
// bound by name into the device's built-in texture table and handed out by getters.

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class Object;
class Texture;
class Texture2D;
class Cubemap;
class Texture3D;

namespace BuiltinTextures
{
// Creates everything once (after the device exists); a second call does nothing.
void Init();
// Destroys them (shutdown and tests).
void Cleanup();
bool IsInitialized();

Texture2D* GetWhite();
Texture2D* GetBlack();
Texture2D* GetAttenuation();
Texture2D* GetHalo();
Cubemap* GetBlackCube();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The default texture of a dimension (0 and 1: none; 5 is 2D; 3 is 0 without volume textures).
TextureID GetDefaultTextureID(int dimension);
// A built-in by its name ("ZorvoHalo", ...); null when it does not exist.
Object* Find(const char* name);

// Binds a texture to a global texture property by name; a missing one binds the black texture.
void SetGlobalTexture(const char* name, Texture* texture);

// The attenuation curve of point and spot lights over the normalised squared distance.
float LightAttenuation(float t);
}

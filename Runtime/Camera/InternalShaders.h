#pragma once
// The engine's internal materials (halo, flare, shadow collector): their shader by name through the
// script mapper, else the built-in resource of that file name; the material is made once with hide
// flags 61 and kept for the life of the process (remade when it was destroyed or its shader unloaded).

#include "Runtime/ObjectModel/PPtr.h"

class Material;
class Shader;

Shader* FindInternalShader(const char* shaderName, const char* resourceName);
Material* GetInternalMaterial(const char* shaderName, const char* resourceName, PPtr<Material>& kept);

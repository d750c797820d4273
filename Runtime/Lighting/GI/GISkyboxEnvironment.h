#pragma once
// The sky as the realtime-GI environment: the scene's skybox material drawn into a small render
// texture once per cube face and read back into the environment's linear texels.

class RenderSettings;

// Renders the six faces of resolution x resolution into the texels (layout of GenerateEnvironmentTexels);
// false without render textures, with the device in an invalid state or without a render texture.
bool RenderSkyboxEnvironment(const RenderSettings& settings, int resolution, float* texels);

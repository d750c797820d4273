#pragma once
// Shader texts with realtime shadows (OpenGL ES 3): the built-in shadow collector, the pieces the
// deferred light pass samples shadows with, and a lit, shadowed surface shader that the sample scene
// and the tests draw with.

#include <string>
#include <vector>

// The receivers' shadow lookup: ReceiverShadow(worldPos, screenUV) for the SHADOWS_* keyword of the
// variant (1 lit, down to 1 - strength in shadow, faded out towards the shadow distance).
extern const char* const kShadowReceiverGLSL;
// LightAttenuation(t): the falloff of a point or spot light over t, the squared distance in the light's
// space (0 at the light, 1 at its range), as the engine's attenuation texture holds it.
extern const char* const kLightAttenuationGLSL;
// The shadow caster pass's fragment stage: the distance to the light (scaled by its range) into a
// point light's cube, nothing but depth otherwise. Its vertex stage hands over "worldPos".
extern const char* const kShadowCasterFragmentGLSL;

// A program text (vertex and fragment sources) with #defines for the keywords; the text goes between
// the quotes of a SubProgram.
std::string ShadowVariantProgram(const std::vector<std::string>& keywords, const std::string& vertex, const std::string& fragment);
// A pass whose programs come in one variant per keyword set.
std::string ShadowVariantPass(const std::string& state, const std::vector<std::vector<std::string>>& variants, const std::string& vertex,
                              const std::string& fragment);

std::string CollectShadowsShaderText();
// A surface of colour _Color (property default given) lit by the main directional light (forward base),
// additional point, spot and directional lights (forward add), with an ambient of _Ambient x _Color,
// receiving shadows of each light and casting shadows (shadow caster pass), and filling the built-in
// deferred shading's G-buffer (deferred pass). Meshes need normals.
std::string ShadowedLitShaderText(const std::string& name, float r, float g, float b);

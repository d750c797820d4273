#pragma once
// How a light's strength falls off with distance, and how its render mode weighs when lights are
// ranked. Stateless; safe on any thread.

// What a light's render mode (0 auto, 1 important, 2 not important) adds to its importance score.
float LightRenderModeImportanceBias(int renderMode);
// The coefficient k of the squared distance in 1 / (1 + k d^2): 25 / range^2.
float LightAttenuationQuadraticFactor(float range);
// The attenuation at x = (d / range)^2, faded linearly to zero between x = 0.8^2 and 1.
float LightAttenuationCurve(float squaredNormalizedDistance);

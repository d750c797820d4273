#pragma once

// Improved noise at (|x|, |y|, 0); about -1..1, mirrored at the axes.
float PerlinNoise(float x, float y);

// 1 / x when x > 0.00001, else 1.
inline float ReciprocalOrOne(float x) { return x > 0.00001f ? 1.0f / x : 1.0f; }

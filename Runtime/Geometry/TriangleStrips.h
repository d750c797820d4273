#pragma once

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

// Number of windows (s[k], s[k+1], s[k+2]) of the strip whose three indices differ.
int CountStripTriangles(const uint16_t* strip, int indexCount);
// Append the strip's real triangles to out, all with the winding of the strip's first.
void StripToTriangleList16(const uint16_t* strip, int indexCount, dynamic_array<uint16_t>& out);
// The strip's real triangles (at most triangleCount) written to destination; the number written.
int ConvertTriangleStripToList(const uint16_t* strip, int indexCount, uint16_t* destination, int triangleCount);
void StripToTriangleList32(const uint16_t* strip, int indexCount, dynamic_array<uint32_t>& out);
// Replace out by one strip covering the triangle list, separate strips joined by repeated indices;
// false (out empty) for an empty list or one whose edges are shared by three or more triangles.
bool TriangleListToSingleStrip(const uint32_t* triangles, int indexCount, dynamic_array<uint32_t>& out);

#pragma once
// Packing Texture2D sources into one atlas Texture2D: placement (AtlasPacking), the atlas's size and
// format, and the copy of every source's pixels (all the mip levels the two share) into its place.

#include <vector>

#include "Runtime/Math/Rect.h"

class Texture2D;

// Packs the sources into the atlas; each source gets its rectangle in 0..1 (null sources get zeros, a
// repeated source is packed once). With apply the atlas's mip levels are rebuilt and it is uploaded.
bool PackTexturesIntoAtlas(Texture2D& atlas, int maximumSize, int sourceCount, Texture2D* const* sources,
                           std::vector<Rectf>& rects, int padding, bool apply);
// The core of the above over unique, non-null sources.
bool PackAtlas(Texture2D& atlas, int maximumSize, const std::vector<Texture2D*>& sources, std::vector<Rectf>& rects,
               int padding);
// Rebuilds the atlas's mip levels (uncompressed formats) and uploads it.
void ApplyAtlasTexture(Texture2D& atlas);

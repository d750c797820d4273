#pragma once
// Realtime-GI data for fixtures and sample content: a scene of quads and boxes baked into one
// radiosity system (elements, links with form factors, visibility, texel maps, normal and chart
// textures, albedo workspace) and one probe set, written as the GI data files the runtime loads, with
// what the scene mapping needs to name them.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/Hash128.h"

class EnlightenSceneMapping;

// A rectangle: corner, then the two edges (the normal is u x v, normalised).
struct GIBakeQuad
{
    Vector3f origin, u, v;
};
// An axis-aligned box: its six outward faces take part and it blocks light and links.
struct GIBakeBox
{
    Vector3f centre, extent;
};
// One renderer: its quads (a box's six, or one) form one chart of the system.
struct GIBakeRenderer
{
    std::vector<GIBakeQuad> quads;
    bool occluder = false;
    Vector3f boxCentre, boxExtent;
};

struct GIBakeScene
{
    std::vector<GIBakeRenderer> renderers;
    std::vector<Vector3f> probes;
    int elementsPerSide = 4; // each quad is split into n x n elements
    uint64_t seed = 1;       // mixed into the hashes (two scenes of one folder differ by it)
};

GIBakeRenderer MakeGIBakeQuad(const GIBakeQuad& quad);
GIBakeRenderer MakeGIBakeBox(const Vector3f& centre, const Vector3f& extent);

struct GIBakeResult
{
    Hash128 inputSystemHash, radiositySystemHash, probeSetHash, atlasHash;
    int32_t outputWidth = 0, outputHeight = 0;
    int32_t elementCount = 0, linkCount = 0, probeLinkCount = 0;
    std::vector<Vector4f> rendererST;       // each renderer's chart in the system's output
    std::vector<Hash128> instanceHashes;    // one per renderer
};

// Writes the system's "iws", "vis", "rsc", "rnt", "ecm" and "taw" files and, with probes, the probe
// set's "rpc" into the folder (its two-digit subfolders made). False with the reason on failure.
bool BakeGIScene(const GIBakeScene& scene, const std::string& folder, GIBakeResult& result, std::string& error);

// Fills a scene mapping of the one system and its atlas for renderers of those instance IDs.
void FillGISceneMapping(const GIBakeResult& result, const std::vector<int32_t>& rendererInstanceIDs, EnlightenSceneMapping& mapping);

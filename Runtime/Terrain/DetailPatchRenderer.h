#pragma once
// One camera's drawing of one terrain's details: the three detail materials (one per render mode),
// the patch meshes built so far per mode, and per frame the choice of patches within the detail
// distance and in view, handed to the camera with the wind and billboard settings.

#include <cstdint>
#include <map>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Terrain/DetailDatabase.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

class DetailPatchRenderer
{
public:
    struct CachedPatch
    {
        Mesh* mesh = nullptr;
        bool failed = false; // built and came out empty
        bool visible = false; // within the distance and in view this frame
        int lastFrame = 0;
        int px = 0, py = 0;
        bool initialised = false;
    };
    typedef std::map<int, CachedPatch> PatchMap; // key px + py * patch count

    DetailPatchRenderer(int terrainDataID, const Vector3f& position);
    ~DetailPatchRenderer();
    DetailPatchRenderer(const DetailPatchRenderer&) = delete;
    DetailPatchRenderer& operator=(const DetailPatchRenderer&) = delete;

    void Render(Camera& camera, int layer, bool collectPatches, float detailDistance, float density);
    // The cached patch, built on first use with the given density.
    CachedPatch& GetPatch(int px, int py, int mode, float density);
    void ReleaseAllPatches();
    // Drops the patches the detail database marks dirty.
    void ReleaseDirtyPatches();

    void SetLightmapIndices(uint32_t packed);
    void SetLightmapScaleOffset(int which, const Vector4f& scaleOffset);

    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    const PatchMap& GetPatches(int mode) const { return m_Patches[mode]; }
    int GetFrameCounter() const { return m_Frame; }
    float GetWaveTime() const { return m_WaveTime; }

private:
    void DeletePatch(CachedPatch& patch);

    Material* m_Materials[kDetailRenderModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize{0, 0, 0};
    int m_LightmapIndex[2] = {0xFFFF, 0xFFFF};
    Vector4f m_LightmapScaleOffset[2] = {{1, 1, 0, 0}, {1, 1, 0, 0}};
    PatchMap m_Patches[kDetailRenderModeCount];
    Vector3f m_Position;
    float m_WaveTime = 0.0f;
    int m_Frame = 0;
};

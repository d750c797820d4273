// Reads any bytes as baked occlusion data: the validity check decides, and data it accepts is
// queried from cameras in and around its first cells, whole and split, with boxes, lights and
// shadow casters tested against the result.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Umbra/UmbraQuery.h"
#include "Platform/Umbra/UmbraTome.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Umbra::MemInputStream stream(data, size);
    Umbra::Tome* tome = Umbra::LoadTome(stream, kMemTempAlloc);
    if (Umbra::CheckTome(tome, size) != Umbra::kTomeOk)
    {
        Umbra::FreeTome(tome, kMemTempAlloc);
        return 0;
    }
    const Umbra::TomeHeader& h = tome->header;
    // Eyes at the centres of the first cells (and one far outside), looking along each axis.
    std::vector<float> eyes = {1e4f, 1e4f, 1e4f};
    for (uint32_t c = 0; c < h.cellCount && c < 3; ++c)
    {
        const Umbra::TomeBox& box = tome->Cells()[c].box;
        for (int i = 0; i < 3; ++i)
            eyes.push_back(0.5f * box.min[i] + 0.5f * box.max[i]);
    }
    const float looks[3][3] = {{0, 0, 1}, {1, 0.1f, 0}, {0, -0.2f, -1}};
    std::vector<uint32_t> states((h.portalCount + 31) / 32 + 1, 0xAAAAAAAAu);
    for (size_t e = 0; e + 3 <= eyes.size(); e += 3)
        for (const float* look : looks)
        {
            const float* eye = &eyes[e];
            const float target[3] = {eye[0] + look[0], eye[1] + look[1], eye[2] + look[2]};
            const Umbra::CameraDesc camera = MakeOcclusionCamera(eye, target, 60, 1.5f, 0.3f, 1000);
            std::vector<int32_t> one, oneCells, split, splitCells;
            const Umbra::QueryStatus status = RunOcclusionQuery(*tome, states.data(), camera, 1, one, oneCells);
            RunOcclusionQuery(*tome, states.data(), camera, 3, split, splitCells);
            if (status != Umbra::kQueryOk)
                continue;
            // The objects and the ones their boxes hide, lights and casters, against one result.
            std::vector<int32_t> objects(h.objectCount + 1), cells(h.cellCount + 1);
            std::vector<Umbra::Rect> rects(h.cellCount + 1);
            Umbra::IndexList objectList{objects.data(), 0, int(h.objectCount)}, cellList{cells.data(), 0, int(h.cellCount)};
            Umbra::OcclusionBuffer buffer;
            buffer.cellRects = rects.data();
            Umbra::Visibility visibility{&objectList, &cellList, &buffer};
            Umbra::QueryPortalVisibility(*tome, nullptr, camera, visibility, 0, 1);
            Umbra::ShadowWorkspace workspace;
            Umbra::PrepareShadowWorkspace(workspace, &visibility, look, nullptr, 0, 50);
            for (uint32_t o = 0; o < h.objectCount && o < 64; ++o)
            {
                const Umbra::TomeBox& box = tome->Objects()[o].box;
                float centre[3], extents[3];
                for (int i = 0; i < 3; ++i)
                {
                    centre[i] = 0.5f * box.min[i] + 0.5f * box.max[i];
                    extents[i] = 0.5f * box.max[i] - 0.5f * box.min[i];
                }
                Umbra::IsBoxVisible(buffer, centre, extents);
                Umbra::BoxReachesVisibleCells(buffer, box.min, box.max);
                Umbra::ShadowCasterPasses(workspace, box.min, box.max);
            }
        }
    Umbra::FreeTome(tome, kMemTempAlloc);
    return 0;
}

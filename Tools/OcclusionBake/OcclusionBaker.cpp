#include "Tools/OcclusionBake/OcclusionBaker.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "Platform/Umbra/UmbraTome.h"

namespace
{
bool BakeBoxValid(const OcclusionBakeBox& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(b.min[i] <= b.max[i]))
            return false;
    return true;
}

// Overlap with a volume (touching faces do not count).
bool BakeBoxesOverlapInside(const OcclusionBakeBox& a, const OcclusionBakeBox& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] <= b.min[i] || a.min[i] >= b.max[i])
            return false;
    return true;
}

// Overlap including touching faces (flat boxes count).
bool BakeBoxesTouch(const OcclusionBakeBox& a, const OcclusionBakeBox& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || a.min[i] > b.max[i])
            return false;
    return true;
}

Umbra::TomeBox ToTomeBox(const OcclusionBakeBox& b)
{
    Umbra::TomeBox box;
    std::memcpy(box.min, b.min, sizeof(box.min));
    std::memcpy(box.max, b.max, sizeof(box.max));
    return box;
}

template<class T>
void AppendRecord(std::vector<uint8_t>& out, const T& record)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

bool BakeFail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

OcclusionBakeBox MakeBakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return OcclusionBakeBox{{x0, y0, z0}, {x1, y1, z1}};
}
} // namespace

bool BakeOcclusionData(const OcclusionBakeScene& scene, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    for (size_t i = 0; i < scene.cells.size(); ++i)
    {
        if (!BakeBoxValid(scene.cells[i]))
            return BakeFail(error, "cell " + std::to_string(i) + " is inverted");
        for (size_t j = 0; j < i; ++j)
            if (BakeBoxesOverlapInside(scene.cells[i], scene.cells[j]))
                return BakeFail(error, "cells " + std::to_string(j) + " and " + std::to_string(i) + " overlap");
    }
    std::vector<Umbra::TomePortal> portals;
    for (size_t p = 0; p < scene.portals.size(); ++p)
    {
        if (!BakeBoxValid(scene.portals[p]))
            return BakeFail(error, "portal " + std::to_string(p) + " is inverted");
        std::vector<uint32_t> joined;
        for (size_t c = 0; c < scene.cells.size(); ++c)
            if (BakeBoxesOverlapInside(scene.portals[p], scene.cells[c]))
                joined.push_back(uint32_t(c));
        if (joined.size() != 2)
            return BakeFail(error, "portal " + std::to_string(p) + " overlaps " + std::to_string(joined.size()) + " cells, not 2");
        portals.push_back(Umbra::TomePortal{ToTomeBox(scene.portals[p]), joined[0], joined[1], int32_t(scene.objects.size() + p)});
    }
    std::vector<Umbra::TomeObject> objects;
    std::vector<uint32_t> refs;
    for (size_t o = 0; o < scene.objects.size(); ++o)
    {
        if (!BakeBoxValid(scene.objects[o]))
            return BakeFail(error, "object " + std::to_string(o) + " is inverted");
        Umbra::TomeObject object{ToTomeBox(scene.objects[o]), int32_t(o), uint32_t(refs.size()), 0};
        for (size_t c = 0; c < scene.cells.size(); ++c)
            if (BakeBoxesTouch(scene.objects[o], scene.cells[c]))
            {
                refs.push_back(uint32_t(c));
                ++object.cellRefCount;
            }
        objects.push_back(object);
    }
    Umbra::TomeHeader header{};
    header.magic = Umbra::kTomeMagic;
    header.version = Umbra::kTomeVersion;
    header.objectCount = uint32_t(objects.size());
    header.portalCount = uint32_t(portals.size());
    header.cellCount = uint32_t(scene.cells.size());
    header.cellRefCount = uint32_t(refs.size());
    header.flags = Umbra::kTomeFlagUserIndices;
    header.totalSize = uint32_t(Umbra::ComputeTomeSize(header.objectCount, header.portalCount, header.cellCount, header.cellRefCount));
    AppendRecord(out, header);
    for (const OcclusionBakeBox& cell : scene.cells)
        AppendRecord(out, Umbra::TomeCell{ToTomeBox(cell)});
    for (const Umbra::TomePortal& portal : portals)
        AppendRecord(out, portal);
    for (const Umbra::TomeObject& object : objects)
        AppendRecord(out, object);
    for (uint32_t ref : refs)
        AppendRecord(out, ref);
    return true;
}

bool ParseOcclusionScene(const std::string& text, OcclusionBakeScene& scene, std::string& error)
{
    scene = OcclusionBakeScene();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        OcclusionBakeBox box;
        if (!(words >> box.min[0] >> box.min[1] >> box.min[2] >> box.max[0] >> box.max[1] >> box.max[2]))
            return BakeFail(error, "line " + std::to_string(number) + ": six numbers expected");
        if (kind == "cell")
            scene.cells.push_back(box);
        else if (kind == "portal")
            scene.portals.push_back(box);
        else if (kind == "object")
            scene.objects.push_back(box);
        else
            return BakeFail(error, "line " + std::to_string(number) + ": unknown item '" + kind + "'");
    }
    return true;
}

OcclusionBakeScene MakeTwoRoomsOcclusionScene()
{
    OcclusionBakeScene scene;
    scene.cells.push_back(MakeBakeBox(-5, 0, 0, 5, 4, 10));
    scene.cells.push_back(MakeBakeBox(-5, 0, 10, 5, 4, 20));
    scene.portals.push_back(MakeBakeBox(-1, 0, 9.9f, 1, 3, 10.1f));
    scene.objects.push_back(MakeBakeBox(-0.5f, 0.5f, 4.5f, 0.5f, 1.5f, 5.5f));
    scene.objects.push_back(MakeBakeBox(-0.5f, 0.5f, 14.5f, 0.5f, 1.5f, 15.5f));
    scene.objects.push_back(MakeBakeBox(3.5f, 0.5f, 19, 4.5f, 1.5f, 20));
    scene.objects.push_back(MakeBakeBox(-5, 0.5f, 9.5f, -4, 1.5f, 10.5f));
    return scene;
}

OcclusionBakeScene MakeCorridorOcclusionScene(int cellCount)
{
    OcclusionBakeScene scene;
    for (int i = 0; i < cellCount; ++i)
    {
        const float z = 4.0f * float(i);
        scene.cells.push_back(MakeBakeBox(-2, 0, z, 2, 3, z + 4));
        scene.objects.push_back(MakeBakeBox(-0.25f, 1, z + 1.75f, 0.25f, 1.5f, z + 2.25f));
        if (i > 0)
            scene.portals.push_back(MakeBakeBox(-1, 0, z - 0.1f, 1, 2.5f, z + 0.1f));
    }
    return scene;
}

Umbra::CameraDesc MakeOcclusionCamera(const float eye[3], const float target[3], float fieldOfView, float aspect, float nearClip,
                                      float farClip)
{
    // View: right-handed, the camera looking down its -Z.
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f)
        v /= fl;
    float up[3] = {0, 1, 0};
    if (std::fabs(f[1]) > 0.99f)
    {
        up[1] = 0;
        up[2] = 1;
    }
    float r[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (float& v : r)
        v /= rl;
    const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    float view[4][4] = {}; // [row][column]
    for (int c = 0; c < 3; ++c)
    {
        view[0][c] = r[c];
        view[1][c] = u[c];
        view[2][c] = -f[c];
    }
    view[0][3] = -(r[0] * eye[0] + r[1] * eye[1] + r[2] * eye[2]);
    view[1][3] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    view[2][3] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    view[3][3] = 1;
    const float cot = 1.0f / std::tan(fieldOfView * 3.14159265f / 360.0f);
    float proj[4][4] = {};
    proj[0][0] = cot / aspect;
    proj[1][1] = cot;
    proj[2][2] = (farClip + nearClip) / (nearClip - farClip);
    proj[2][3] = 2 * farClip * nearClip / (nearClip - farClip);
    proj[3][2] = -1;
    float m[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                m[i][j] += proj[i][k] * view[k][j];
    Umbra::CameraDesc camera;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            camera.worldToClip[i + j * 4] = m[i][j];
    std::memcpy(camera.eye, eye, sizeof(camera.eye));
    // Left, right, bottom, top, near, far from the rows of the matrix.
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    for (int p = 0; p < 6; ++p)
    {
        float plane[4];
        for (int j = 0; j < 4; ++j)
            plane[j] = m[3][j] + signs[p] * m[rows[p]][j];
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        camera.planes[p] = Umbra::Plane{plane[0] / length, plane[1] / length, plane[2] / length, plane[3] / length};
    }
    camera.planeCount = 6;
    return camera;
}

Umbra::QueryStatus RunOcclusionQuery(const Umbra::Tome& tome, const uint32_t* portalStates, const Umbra::CameraDesc& camera,
                                     int jobCount, std::vector<int32_t>& visibleObjects, std::vector<int32_t>& visibleCells)
{
    struct Slice
    {
        std::vector<int32_t> objects, cells;
        std::vector<Umbra::Rect> rects;
        Umbra::IndexList objectList, cellList;
        Umbra::OcclusionBuffer buffer;
        Umbra::Visibility visibility;
    };
    const int count = jobCount < 1 ? 1 : jobCount;
    std::vector<Slice> slices(static_cast<size_t>(count));
    for (Slice& s : slices)
    {
        s.objects.resize(tome.header.objectCount + 1);
        s.cells.resize(tome.header.cellCount + 1);
        s.rects.resize(tome.header.cellCount + 1);
        s.objectList = Umbra::IndexList{s.objects.data(), 0, int(tome.header.objectCount)};
        s.cellList = Umbra::IndexList{s.cells.data(), 0, int(tome.header.cellCount)};
        s.buffer.cellRects = s.rects.data();
        s.visibility = Umbra::Visibility{&s.objectList, &s.cellList, &s.buffer};
    }
    Umbra::QueryStatus status = Umbra::kQueryOk;
    for (int i = 0; i < count; ++i)
    {
        const Umbra::QueryStatus sliceStatus = Umbra::QueryPortalVisibility(tome, portalStates, camera, slices[size_t(i)].visibility, i, count);
        if (sliceStatus != Umbra::kQueryOk && status == Umbra::kQueryOk)
            status = sliceStatus;
    }
    visibleObjects.clear();
    visibleCells.clear();
    if (status != Umbra::kQueryOk)
        return status;
    std::vector<Umbra::Visibility> others;
    for (int i = 1; i < count; ++i)
        others.push_back(slices[size_t(i)].visibility);
    Umbra::MergeVisibility(slices[0].visibility, others.data(), int(others.size()));
    visibleObjects.assign(slices[0].objects.begin(), slices[0].objects.begin() + slices[0].objectList.size);
    visibleCells.assign(slices[0].cells.begin(), slices[0].cells.begin() + slices[0].cellList.size);
    return status;
}

// navmesh-tool: writes, lists and searches navigation data.
//   navmesh-tool write <out> <map> [--tile N] [--cell S] [--height flat|slope:a,b|wave:a]
//                [--detail] [--no-bv] [--big-endian] [--link x,y,z,x,y,z[,area[,both]]]...
//   navmesh-tool info <file>
//   navmesh-tool path <file> x,y,z x,y,z
//   navmesh-tool simulate <file> --agent x,y,z:x,y,z[:priority] [--agent ...] [--frames N] [--workers N]
//                [--obstacle x,y,z:ex,ey,ez:vx,vz]... [--add-link x,y,z,x,y,z]... [--links-off FRAME]
//                (per-frame trace of the crowd: position, velocity and state of every agent, whose
//                priority is the crowd's, 0-99, higher wins, default 49; obstacles
//                are boxes moving at a constant velocity; the added links are switched off before the
//                given frame)
//   navmesh-tool carve <file> --box x,y,z:ex,ey,ez[:yaw] | --capsule x,y,z:r,h ... [--path x,y,z:x,y,z]
//                [--png out.png [--tile x,y]] [--workers N]
//                (carving obstacles cut the tiles; lists the tiles, optionally a path and a picture of
//                one tile's polygons before and after)
// The map is a text file: '.' walkable, '0'-'9' walkable with that area, anything else blocked;
// row r lies at z = r × cell size. Written files hold one NavMeshData object in the serialized
// file format, with type trees.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Utilities/Log.h"
#include "Tools/CommandLine/ToolCommands.h"
#include "Tools/NavMeshData/NavMeshDataRecord.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"
#include "Tools/SerializedFile/LoadDamage.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
std::vector<std::string> gNavToolLog;
void CollectNavToolLog(const std::string& message, const std::string&, LogType type)
{
    gNavToolLog.push_back(std::string(type == kLogTypeError ? "error: " : type == kLogTypeWarning ? "warning: " : "") + message);
}

void StartNavEngine()
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterNavMeshClasses};
    StartEngine(startup);
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    CreatePersistentManager();
    SetLogCallback(&CollectNavToolLog, false);
    NavMeshModuleStartup();
}

std::vector<std::string> SplitColons(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ':');)
        parts.push_back(item);
    return parts;
}

bool ParseFloats(const std::string& text, std::vector<float>& out)
{
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        char* end = nullptr;
        const float v = std::strtof(item.c_str(), &end);
        if (end == item.c_str())
            return false;
        out.push_back(v);
    }
    return true;
}

int Write(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string out = argv[2];
    std::ifstream mapFile(argv[3]);
    if (!mapFile)
    {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    std::vector<std::string> rows;
    for (std::string line; std::getline(mapFile, line);)
        rows.push_back(line);

    NavMapSettings settings;
    bool bigEndian = false;
    std::vector<AutoOffMeshLinkData> links;
    for (int i = 4; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        std::vector<float> f;
        if (arg == "--tile" && !value.empty())
            settings.tileCells = std::atoi(argv[++i]);
        else if (arg == "--cell" && !value.empty())
            settings.cellSize = std::strtof(argv[++i], nullptr);
        else if (arg == "--detail")
            settings.detailCentres = true;
        else if (arg == "--no-bv")
            settings.bvTree = false;
        else if (arg == "--big-endian")
            bigEndian = true;
        else if (arg == "--height" && !value.empty())
        {
            ++i;
            if (value.rfind("slope:", 0) == 0 && ParseFloats(value.substr(6), f) && f.size() == 2)
                settings.height = [a = f[0], b = f[1]](float x, float z) { return a * x + b * z; };
            else if (value.rfind("wave:", 0) == 0 && ParseFloats(value.substr(5), f) && f.size() == 1)
                settings.height = [a = f[0]](float x, float z) { return a * std::sin(x) * std::cos(z); };
            else if (value != "flat")
                return 2;
        }
        else if (arg == "--link" && ParseFloats(value, f) && f.size() >= 6)
        {
            ++i;
            AutoOffMeshLinkData link;
            link.m_Start = Vector3f(f[0], f[1], f[2]);
            link.m_End = Vector3f(f[3], f[4], f[5]);
            link.m_Radius = settings.walkableRadius;
            link.m_Area = f.size() > 6 ? uint8_t(f[6]) : 0;
            link.m_LinkDirection = f.size() > 7 && f[7] != 0 ? 1 : 0;
            links.push_back(link);
        }
        else
            return 2;
    }
    if (settings.tileCells < 1 || !(settings.cellSize > 0))
        return 2;

    NavMeshDataFileRecord record;
    record.name = "NavMesh";
    record.params = NavMapParams(settings);
    record.links = links;
    for (NavMapTile& tile : BuildNavMapTiles(rows, settings))
    {
        if (bigEndian && !SwapNavMapTileToForeign(tile.data))
            return 1;
        record.tiles.push_back(tile.data);
    }
    SerializedFileWriter writer(15, bigEndian);
    writer.AddObject(1, int16_t(ClassID_NavMeshData), record, ClassID_NavMeshData);
    const std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
    {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu tiles, %zu links\n", out.c_str(), record.tiles.size(), links.size());
    return 0;
}

NavMeshData* LoadNavData(const std::string& file)
{
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(file, true);
    pm.LoadFileCompletely(file, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    for (const std::string& line : gNavToolLog)
        std::printf("%s\n", line.c_str());
    const std::string damage = FoundLoadDamage(gNavToolLog);
    gNavToolLog.clear();
    // A damaged file reads as zeros past the damage: nothing of it is worth reporting or using.
    if (!damage.empty())
    {
        std::printf("error: %s is damaged: %s; nothing is taken from it\n", file.c_str(), damage.c_str());
        return nullptr;
    }
    for (int id : ids)
        if (NavMeshData* data = dynamic_object_cast<NavMeshData>(DerefInstanceID(id)))
            return data;
    std::printf("error: %s holds no navigation data\n", file.c_str());
    return nullptr;
}

int Info(const std::string& file)
{
    NavMeshData* data = LoadNavData(file);
    if (data == nullptr)
        return 1;
    const NavMeshParams& p = data->GetNavMeshParams();
    std::printf("tile size %g, agent height %g, radius %g, climb %g, cell %g\n", double(p.tileSize), double(p.walkableHeight),
                double(p.walkableRadius), double(p.walkableClimb), double(p.cellSize));
    int index = 0;
    for (const NavMeshTileData& tile : data->GetNavMeshTiles())
    {
        if (tile.m_MeshData.size() < sizeof(NavMeshTileHeader))
        {
            std::printf("tile #%d: empty\n", index++);
            continue;
        }
        const NavMeshTileHeader* h = reinterpret_cast<const NavMeshTileHeader*>(tile.m_MeshData.data());
        if (h->magic != kNavMeshMagic || h->version != kNavMeshVersion || ComputeNavMeshTileDataSize(*h) != tile.m_MeshData.size())
        {
            std::printf("tile #%d: not a navigation tile of this format (%zu bytes)\n", index++, size_t(tile.m_MeshData.size()));
            continue;
        }
        std::printf("tile #%d (%d, %d): %d polygons, %d vertices, %d detail triangles, %d bounding-volume nodes, %zu bytes\n", index++,
                    h->x, h->y, h->polyCount, h->vertCount, h->detailTriCount, h->bvNodeCount, size_t(tile.m_MeshData.size()));
        const NavPoly* polys = reinterpret_cast<const NavPoly*>(tile.m_MeshData.data() + sizeof(NavMeshTileHeader) + 12 * h->vertCount);
        const float* verts = reinterpret_cast<const float*>(tile.m_MeshData.data() + sizeof(NavMeshTileHeader));
        for (int i = 0; i < h->polyCount; ++i)
        {
            std::printf("  polygon %d: area %d, flags 0x%x,", i, polys[i].area, polys[i].flags);
            for (int k = 0; k < polys[i].vertCount; ++k)
            {
                const float* v = &verts[polys[i].verts[k] * 3];
                std::printf(" (%g %g %g)", double(v[0]), double(v[1]), double(v[2]));
            }
            std::printf("\n");
        }
    }
    for (const AutoOffMeshLinkData& link : data->GetOffMeshLinks())
        std::printf("link (%g %g %g) -> (%g %g %g), area %d, %s\n", double(link.m_Start.x), double(link.m_Start.y), double(link.m_Start.z),
                    double(link.m_End.x), double(link.m_End.y), double(link.m_End.z), link.m_Area,
                    link.m_LinkDirection & 1 ? "both ways" : "one way");
    return 0;
}

void PrintRef(const dtNavMesh& mesh, NavPolyRef ref)
{
    if (IsOffMeshConnectionRef(ref))
    {
        std::printf(" link%u", NavRefIndex(ref));
        return;
    }
    const dtMeshTile* tile = nullptr;
    const NavPoly* poly = nullptr;
    if (NavStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || tile == nullptr)
    {
        std::printf(" -");
        return;
    }
    std::printf(" (%d,%d):%u", tile->header->x, tile->header->y, NavRefIndex(ref));
}

int PrintPath(NavMeshManager& manager, const std::vector<float>& a, const std::vector<float>& b);

int Path(const std::string& file, const std::string& from, const std::string& to)
{
    std::vector<float> a, b;
    if (!ParseFloats(from, a) || !ParseFloats(to, b) || a.size() != 3 || b.size() != 3)
        return 2;
    NavMeshData* data = LoadNavData(file);
    if (data == nullptr)
        return 1;
    NavMeshManager& manager = *GetNavMeshManager();
    const int surface = manager.LoadData(*data);
    for (const std::string& line : gNavToolLog)
        std::printf("%s\n", line.c_str());
    if (surface == 0)
        return 1;
    return PrintPath(manager, a, b);
}

int PrintPath(NavMeshManager& manager, const std::vector<float>& a, const std::vector<float>& b)
{
    const dtNavMesh& mesh = *manager.GetInternalNavMesh();
    dtNavMeshQuery& query = *manager.GetInternalNavMeshQuery();
    dtQueryFilter filter;
    const float ext[3] = {2 * mesh.getParams().walkableRadius, 1.5f * mesh.getParams().walkableHeight, 2 * mesh.getParams().walkableRadius};
    NavPolyRef start = 0, end = 0;
    float startPt[3], endPt[3];
    query.findNearestPoly(a.data(), ext, &filter, &start, startPt);
    query.findNearestPoly(b.data(), ext, &filter, &end, endPt);
    std::printf("start");
    PrintRef(mesh, start);
    std::printf(" at (%g %g %g)\nend", double(startPt[0]), double(startPt[1]), double(startPt[2]));
    PrintRef(mesh, end);
    std::printf(" at (%g %g %g)\n", double(endPt[0]), double(endPt[1]), double(endPt[2]));
    NavStatus status = query.initSlicedFindPath(start, end, startPt, endPt, &filter);
    while (NavStatusInProgress(status))
        status = query.updateSlicedFindPath(1000, nullptr);
    int count = 0;
    status = query.finalizeSlicedFindPath(&count);
    std::vector<NavPolyRef> path(size_t(count > 0 ? count : 1));
    if (NavStatusSucceeded(status))
        status = query.getSlicedPath(path.data(), &count, int(path.size()));
    if (NavStatusFailed(status))
    {
        std::printf("no path (status 0x%x)\n", status);
        return 1;
    }
    std::printf("path of %d polygons%s:", count, (status & kNavPartialResult) ? " (partial)" : "");
    for (int i = 0; i < count; ++i)
        PrintRef(mesh, path[size_t(i)]);
    std::printf("\n");
    float points[64 * 3];
    uint8_t flags[64];
    NavPolyRef refs[64];
    int n = 0;
    query.findStraightPath(startPt, endPt, path.data(), count, points, flags, refs, &n, 64);
    std::printf("straight path of %d points:", n);
    for (int i = 0; i < n; ++i)
        std::printf(" (%g %g %g)%s", double(points[i * 3]), double(points[i * 3 + 1]), double(points[i * 3 + 2]),
                    flags[i] & kStraightPathOffMeshConnection ? "*" : "");
    std::printf("\n");
    return 0;
}

// Loads the file's navigation data into the manager and starts the engine's job queue for N > 0 workers
// (it has one worker per processor beyond the first): the data, or null when either load fails.
NavMeshData* LoadIntoManager(const std::string& file, int workers)
{
    NavMeshData* data = LoadNavData(file);
    if (data == nullptr || GetNavMeshManager()->LoadData(*data) == 0)
        return nullptr;
    if (workers > 0)
        CreateJobQueue();
    return data;
}

int Simulate(int argc, char** argv)
{
    const std::string file = argv[2];
    int frames = 60;
    int workers = 0;
    struct SimAgent
    {
        std::vector<float> from, to;
        int priority = 49;
    };
    struct SimObstacle
    {
        std::vector<float> pos, extents, vel; // vel: x, z in units per second
    };
    std::vector<SimAgent> agents;
    std::vector<SimObstacle> obstacles;
    std::vector<std::vector<float>> addedLinks;
    int linksOffAt = -1;
    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (arg == "--workers" && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (arg == "--agent" && i + 1 < argc)
        {
            // from:to[:priority]
            const std::vector<std::string> parts = SplitColons(argv[++i]);
            SimAgent agent;
            if (parts.size() < 2 || parts.size() > 3 || !ParseFloats(parts[0], agent.from) || !ParseFloats(parts[1], agent.to) ||
                agent.from.size() != 3 || agent.to.size() != 3)
                return 2;
            if (parts.size() == 3)
            {
                char* end = nullptr;
                const long priority = std::strtol(parts[2].c_str(), &end, 10);
                if (end == parts[2].c_str() || *end != 0 || priority < 0 || priority > 99)
                    return 2;
                agent.priority = int(priority);
            }
            agents.push_back(agent);
        }
        else if (arg == "--obstacle" && i + 1 < argc)
        {
            // x,y,z:ex,ey,ez:vx,vz, a box crowd obstacle (half extents) moving at a constant velocity
            const std::vector<std::string> parts = SplitColons(argv[++i]);
            SimObstacle obstacle;
            if (parts.size() != 3 || !ParseFloats(parts[0], obstacle.pos) || !ParseFloats(parts[1], obstacle.extents) ||
                !ParseFloats(parts[2], obstacle.vel) || obstacle.pos.size() != 3 || obstacle.extents.size() != 3 || obstacle.vel.size() != 2)
                return 2;
            obstacles.push_back(obstacle);
        }
        else if (arg == "--add-link" && i + 1 < argc)
        {
            std::vector<float> f;
            if (!ParseFloats(argv[++i], f) || f.size() != 6)
                return 2;
            addedLinks.push_back(f);
        }
        else if (arg == "--links-off" && i + 1 < argc)
            linksOffAt = std::atoi(argv[++i]);
        else
            return 2;
    }
    if (agents.empty() || frames < 0 || workers < 0)
        return 2;
    NavMeshData* data = LoadIntoManager(file, workers);
    if (data == nullptr)
        return 1;
    NavMeshManager& manager = *GetNavMeshManager();
    CrowdManager& crowd = *manager.GetCrowdManager();
    std::vector<NavPolyRef> linkRefs;
    for (const std::vector<float>& link : addedLinks)
    {
        const NavPolyRef ref = manager.AddOffMeshConnection(Vector3f(link[0], link[1], link[2]), Vector3f(link[3], link[4], link[5]), 0, 1, 0);
        if (ref == 0)
        {
            std::printf("link from (%g %g %g) makes no connection\n", double(link[0]), double(link[1]), double(link[2]));
            return 1;
        }
        linkRefs.push_back(ref);
    }
    std::vector<int> obstacleHandles;
    for (const SimObstacle& obstacle : obstacles)
    {
        const int handle = crowd.AddObstacle();
        if (handle < 0)
            return 1;
        const float xAxis[3] = {1, 0, 0}, yAxis[3] = {0, 1, 0}, zAxis[3] = {0, 0, 1};
        crowd.SetObstacleBox(handle, obstacle.extents.data(), xAxis, yAxis, zAxis);
        obstacleHandles.push_back(handle);
    }
    std::vector<int> handles;
    for (const SimAgent& agent : agents)
    {
        CrowdAgentParams params{};
        params.radius = 0.3f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.walkableMask = 0xffffffffu;
        params.priority = uint8_t(agent.priority);
        params.updateFlags = kCrowdAvoidance | kCrowdAutoTraverseOffMesh | kCrowdAutoBraking | kCrowdAutoRepath;
        params.obstacleAvoidanceType = 4;
        const int handle = crowd.AddAgent(agent.from.data(), params);
        if (handle < 0)
        {
            std::printf("agent at (%g %g %g) is not on the mesh\n", double(agent.from[0]), double(agent.from[1]), double(agent.from[2]));
            return 1;
        }
        crowd.RequestMoveTarget(handle, agent.to.data());
        handles.push_back(handle);
    }
    constexpr float kStep = 1.0f / 30.0f;
    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame == linksOffAt)
            for (NavPolyRef ref : linkRefs)
                manager.SetOffMeshConnectionActive(ref, false);
        for (size_t o = 0; o < obstacles.size(); ++o)
        {
            const SimObstacle& obstacle = obstacles[o];
            const float t = float(frame) * kStep;
            const float pos[3] = {obstacle.pos[0] + obstacle.vel[0] * t, obstacle.pos[1], obstacle.pos[2] + obstacle.vel[1] * t};
            const float vel[3] = {obstacle.vel[0], 0, obstacle.vel[1]};
            crowd.SetObstaclePositionAndVelocity(obstacleHandles[o], pos, vel);
        }
        crowd.Update(kStep);
        std::printf("frame %d:", frame);
        for (int handle : handles)
        {
            const CrowdAgent& a = *crowd.GetAgent(handle);
            std::printf(" [%.6f %.6f %.6f | %.6f %.6f | %d]", double(a.npos[0]), double(a.npos[1]), double(a.npos[2]), double(a.vel[0]),
                        double(a.vel[2]), a.state);
        }
        std::printf("\n");
    }
    std::printf("jobs %d\n", crowd.GetLastJobCount());
    if (workers > 0)
        DestroyJobQueue();
    return 0;
}

// Draws the polygons of one tile blob into a square of side pixels (x to the right, z up): each
// polygon in a shade of its own, its edges dark, uncovered ground black.
void DrawTile(const NavMeshTileHeader& h, const unsigned char* blob, int side, int left, int width, std::vector<uint8_t>& rgba)
{
    const float* verts = reinterpret_cast<const float*>(blob + sizeof(NavMeshTileHeader));
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(verts + h.vertCount * 3);
    const float sx = (h.bmax[0] - h.bmin[0]) / float(side);
    const float sz = (h.bmax[2] - h.bmin[2]) / float(side);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px)
        {
            const float x = h.bmin[0] + (float(px) + 0.5f) * sx;
            const float z = h.bmin[2] + (float(py) + 0.5f) * sz; // the PNG writer takes row 0 as the bottom
            uint8_t* out = &rgba[(size_t(py) * size_t(width) + size_t(left + px)) * 4];
            out[0] = out[1] = out[2] = 0;
            out[3] = 255;
            for (int p = 0; p < h.polyCount; ++p)
            {
                const NavPoly& poly = polys[p];
                bool inside = true;
                float nearest = 1e30f;
                for (int k = 0; k < poly.vertCount && inside; ++k)
                {
                    const float* a = &verts[poly.verts[k] * 3];
                    const float* b = &verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                    // Clockwise polygons (x right, z up): inside lies to the right of every edge.
                    const float ex = b[0] - a[0], ez = b[2] - a[2];
                    const float cross = ex * (z - a[2]) - ez * (x - a[0]);
                    const float len = std::sqrt(ex * ex + ez * ez);
                    if (cross > 0.0f)
                        inside = false;
                    else if (len > 0.0f)
                        nearest = std::fmin(nearest, -cross / len);
                }
                if (!inside)
                    continue;
                const bool edge = nearest < 0.75f * sx;
                const uint32_t hash = uint32_t(p) * 2654435761u;
                out[0] = edge ? 40 : uint8_t(120 + (hash >> 24) % 100);
                out[1] = edge ? 40 : uint8_t(140 + (hash >> 16) % 100);
                out[2] = edge ? 60 : uint8_t(120 + (hash >> 8) % 80);
                break;
            }
        }
}

bool WriteTilePicture(const std::string& path, const NavMeshTileHeader& before, const unsigned char* beforeBlob,
                      const NavMeshTileHeader* after, const unsigned char* afterBlob)
{
    const int side = 256, gap = 8, width = 2 * side + gap;
    std::vector<uint8_t> rgba(size_t(width) * size_t(side) * 4, 255);
    DrawTile(before, beforeBlob, side, 0, width, rgba);
    if (after != nullptr)
        DrawTile(*after, afterBlob, side, side + gap, width, rgba);
    else
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                uint8_t* out = &rgba[(size_t(py) * size_t(width) + size_t(side + gap + px)) * 4];
                out[0] = out[1] = out[2] = 0;
            }
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (!WritePNG(rgba.data(), width, side, width * 4, kTexFormatRGBA32, png, &AppendImageBytes))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && ok;
}

// Stands carving obstacles on the loaded data, runs one obstacle update and one navigation update
// (the carved tiles are built on job workers when N > 0) and lists the mesh's tiles.
int Carve(int argc, char** argv)
{
    const std::string file = argv[2];
    int workers = 0;
    struct Obstacle
    {
        int shape;
        std::vector<float> position, size;
        float yaw;
    };
    std::vector<Obstacle> obstacles;
    std::vector<float> pathFrom, pathTo;
    std::string picture;
    std::vector<float> pictureTile = {0, 0};
    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--workers" && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (arg == "--png" && i + 1 < argc)
            picture = argv[++i];
        else if (arg == "--tile" && i + 1 < argc)
        {
            if (!ParseFloats(argv[++i], pictureTile) || pictureTile.size() != 2)
                return 2;
        }
        else if ((arg == "--box" || arg == "--capsule") && i + 1 < argc)
        {
            const std::string item = argv[++i];
            std::vector<std::string> parts;
            std::stringstream in(item);
            std::string part;
            while (std::getline(in, part, ':'))
                parts.push_back(part);
            Obstacle o{arg == "--box" ? int(NavMeshObstacle::kBox) : int(NavMeshObstacle::kCapsule), {}, {}, 0.0f};
            std::vector<float> yaw;
            if (parts.size() < 2 || parts.size() > 3 || !ParseFloats(parts[0], o.position) || !ParseFloats(parts[1], o.size) ||
                o.position.size() != 3 || o.size.size() != (o.shape == NavMeshObstacle::kBox ? 3u : 2u) ||
                (parts.size() == 3 && (!ParseFloats(parts[2], yaw) || yaw.size() != 1)))
                return 2;
            o.yaw = yaw.empty() ? 0.0f : yaw[0];
            obstacles.push_back(o);
        }
        else if (arg == "--path" && i + 1 < argc)
        {
            const std::string item = argv[++i];
            const size_t split = item.find(':');
            if (split == std::string::npos || !ParseFloats(item.substr(0, split), pathFrom) ||
                !ParseFloats(item.substr(split + 1), pathTo) || pathFrom.size() != 3 || pathTo.size() != 3)
                return 2;
        }
        else
            return 2;
    }
    if (obstacles.empty() || workers < 0)
        return 2;
    NavMeshData* data = LoadIntoManager(file, workers);
    if (data == nullptr)
        return 1;
    NavMeshManager& manager = *GetNavMeshManager();
    std::vector<Zorvo::GameObject*> objects;
    for (const Obstacle& o : obstacles)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Obstacle", "Transform", "NavMeshObstacle", nullptr);
        NavMeshObstacle* obstacle = nullptr;
        for (int c = 0; c < go->GetComponentCount() && obstacle == nullptr; ++c)
            obstacle = dynamic_object_cast<NavMeshObstacle>(&go->GetComponentAtIndex(c));
        if (obstacle == nullptr)
            return 1;
        obstacle->m_Shape = o.shape;
        obstacle->m_Carve = true;
        if (o.shape == NavMeshObstacle::kBox)
            obstacle->m_Extents = Vector3f(o.size[0], o.size[1], o.size[2]);
        else
            obstacle->m_Extents = Vector3f(o.size[0], o.size[1], o.size[0]);
        Transform* t = static_cast<Transform*>(go->GetTransform());
        t->SetPosition(Vector3f(o.position[0], o.position[1], o.position[2]));
        const float half = o.yaw * 3.14159265f / 360.0f;
        t->SetRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));
        objects.push_back(go);
    }
    manager.UpdateObstacles();
    manager.UpdateCarving();
    const size_t jobs = manager.GetCarving() ? manager.GetCarving()->GetJobs().size() : 0;
    manager.Update();
    std::printf("%zu tile jobs\n", jobs);
    const dtNavMesh& mesh = *manager.GetInternalNavMesh();
    for (const NavMeshTileData& baked : data->GetNavMeshTiles())
    {
        const NavMeshTileHeader* bh = reinterpret_cast<const NavMeshTileHeader*>(baked.m_MeshData.data());
        if (baked.m_MeshData.size() < sizeof(NavMeshTileHeader))
            continue;
        const dtMeshTile* tile = mesh.getTileByRef(mesh.getTileRefAt(1, bh->x, bh->y));
        if (tile == nullptr)
        {
            std::printf("tile (%d, %d): removed\n", bh->x, bh->y);
            continue;
        }
        const NavMeshTileHeader& h = *tile->header;
        std::printf("tile (%d, %d): %s, %d polygons, %d vertices, %d detail vertices, %d detail triangles, %d bytes\n", h.x, h.y,
                    tile->data == baked.m_MeshData.data() ? "baked" : "carved", h.polyCount, h.vertCount, h.detailVertCount,
                    h.detailTriCount, tile->dataSize);
    }
    int result = 0;
    if (!picture.empty())
    {
        const NavMeshTileData* baked = manager.FindBakedTile(1, int(pictureTile[0]), int(pictureTile[1]));
        if (baked == nullptr)
        {
            std::printf("error: no tile (%d, %d)\n", int(pictureTile[0]), int(pictureTile[1]));
            result = 1;
        }
        else
        {
            const dtMeshTile* now = mesh.getTileByRef(mesh.getTileRefAt(1, int(pictureTile[0]), int(pictureTile[1])));
            if (WriteTilePicture(picture, *reinterpret_cast<const NavMeshTileHeader*>(baked->m_MeshData.data()),
                                 baked->m_MeshData.data(), now ? now->header : nullptr, now ? now->data : nullptr))
                std::printf("wrote %s: tile (%d, %d) before and after\n", picture.c_str(), int(pictureTile[0]), int(pictureTile[1]));
            else
            {
                std::printf("error: cannot write %s\n", picture.c_str());
                result = 1;
            }
        }
    }
    if (!pathFrom.empty() && result == 0)
        result = PrintPath(manager, pathFrom, pathTo);
    for (Zorvo::GameObject* go : objects)
        DestroyObjectChecked(go);
    manager.Update();
    if (workers > 0)
        DestroyJobQueue();
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write", 2, 0, Write,
         "<out> <map> [--tile N] [--cell S] [--height flat|slope:a,b|wave:a] [--detail]\n"
         "                    [--no-bv] [--big-endian] [--link x,y,z,x,y,z[,area[,both]]]..."},
        {"info", 3, 3, [](int, char** argv) { StartNavEngine(); return Info(argv[2]); }, "<file>"},
        {"path", 5, 5, [](int, char** argv) { StartNavEngine(); return Path(argv[2], argv[3], argv[4]); }, "<file> x,y,z x,y,z"},
        {"simulate", 4, 0, [](int argc, char** argv) { StartNavEngine(); return Simulate(argc, argv); },
         "<file> --agent x,y,z:x,y,z[:priority] [--agent ...] [--frames N] [--workers N]\n"
         "                    [--obstacle x,y,z:ex,ey,ez:vx,vz]... [--add-link x,y,z,x,y,z]... [--links-off FRAME]"},
        {"carve", 4, 0, [](int argc, char** argv) { StartNavEngine(); return Carve(argc, argv); },
         "<file> --box x,y,z:ex,ey,ez[:yaw] | --capsule x,y,z:radius,half-height ...\n"
         "                    [--path x,y,z:x,y,z] [--png out.png [--tile x,y]] [--workers N]"},
    };
    return ToolCommands::Run("navmesh-tool", argc, argv, kCommands);
}

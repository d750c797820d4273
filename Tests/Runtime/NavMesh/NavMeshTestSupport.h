#pragma once
// A runtime mesh loaded from ASCII-map tiles, with a query object, for the navigation tests.

#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"

#include <memory>
#include <string>
#include <vector>

struct NavTestMesh
{
    explicit NavTestMesh(const std::vector<std::string>& rows, NavMapSettings settings = NavMapSettings(),
                         uint32_t surfaceID = 1)
        : settings(settings)
    {
        tiles = BuildNavMapTiles(rows, settings);
        mesh.init(NavMapParams(settings));
        for (NavMapTile& tile : tiles)
        {
            NavPolyRef ref = 0;
            lastStatus = mesh.addTile(tile.data.data(), int(tile.data.size()), 0, surfaceID, &ref);
            tileRefs.push_back(ref);
        }
        query.init(&mesh, 2048);
    }

    NavPolyRef nearest(float x, float y, float z, float* point = nullptr) const
    {
        const float center[3] = {x, y, z};
        const float ext[3] = {0.5f, 2.0f, 0.5f};
        NavPolyRef ref = 0;
        float pt[3];
        query.findNearestPoly(center, ext, &filter, &ref, point ? point : pt);
        return ref;
    }

    // Sliced search run to completion; returns the final status of getSlicedPath.
    NavStatus findPath(const float* start, const float* end, std::vector<NavPolyRef>& path, int maxIter = 100000)
    {
        const NavPolyRef s = nearest(start[0], start[1], start[2]);
        const NavPolyRef e = nearest(end[0], end[1], end[2]);
        NavStatus status = query.initSlicedFindPath(s, e, start, end, &filter);
        if (NavStatusFailed(status))
            return status;
        while (NavStatusInProgress(status))
            status = query.updateSlicedFindPath(maxIter, nullptr);
        int count = 0;
        status = query.finalizeSlicedFindPath(&count);
        if (NavStatusFailed(status))
            return status;
        path.assign(size_t(count > 0 ? count : 1), 0);
        status = query.getSlicedPath(path.data(), &count, int(path.size()));
        path.resize(size_t(count));
        return status;
    }

    NavMapSettings settings;
    std::vector<NavMapTile> tiles;
    std::vector<NavPolyRef> tileRefs;
    NavStatus lastStatus = 0;
    dtNavMesh mesh;
    dtNavMeshQuery query;
    dtQueryFilter filter;
};

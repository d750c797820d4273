#pragma once
// Builds the carved version of one tile from its baked blob and the carving obstacles that reach
// it. Runs on a job worker; reads only its inputs.

struct NavMeshObstacleShape;

enum NavCarveStatus
{
    kNavCarveBuilt = 0,      // a carved blob (data may be null after an allocation failure)
    kNavCarveNothing = 1,    // nothing was cut: the baked blob stays
    kNavCarveBadTile = 2,    // no usable baked blob
};

// data is allocated with dtAlloc; the tile blob has no bounding-volume tree.
int CarveTile(void*& data, int& size, const void* baked, int bakedSize, int obstacleCount, const NavMeshObstacleShape* obstacles,
              float walkableHeight, float walkableRadius, float tileSize);

#pragma once
// Velocity-obstacle sampling for crowd agents: the agent's surroundings are collected as moving
// circles, wall segments and obstacle segments, candidate velocities are sampled on rings around a
// biased centre and scored by how far they stray from the desired and current velocity and how soon
// they would hit something. Also the shapes of box and capsule obstacles sliced at an agent's height.

#include <cstdint>

struct ObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightToi;
    uint8_t adaptiveDivs;
    uint8_t adaptiveRings;
    uint8_t adaptiveDepth;
    uint8_t pad;
};

enum CrowdObstacleShape : uint8_t
{
    kCrowdObstacleFree = 0,
    kCrowdObstacleCapsule = 1,
    kCrowdObstacleBox = 2,
};

// The crowd's record of one obstacle.
struct CrowdObstacle
{
    float pos[3];
    float vel[3];
    float size[3];
    float extents[3]; // world half extents
    float xAxis[3];
    float yAxis[3];
    float zAxis[3];
    uint8_t shape;
};

// World half extents of an obstacle from its size and axes.
void ComputeObstacleExtents(CrowdObstacle& obstacle);
// The box's outline between two heights (convex hull in x-z, counter-clockwise); the point count,
// 0 when the slice has fewer than 3 hull points. points holds up to 32 (x, z) pairs.
int SliceBoxObstacle(const CrowdObstacle& obstacle, float lo, float hi, float* points);
// The capsule's slice between two heights: 0 (none), 1 or 2 points (3 floats each) and a radius.
int SliceCapsuleObstacle(const CrowdObstacle& obstacle, float lo, float hi, float* points, float& radius);
// Penetration depth of an agent into an obstacle; false without contact.
bool ObstaclePenetrationDepth(const CrowdObstacle& obstacle, const float* pos, float radius, float height, float& depth);

class ObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxCircles = 104;
    static constexpr int kMaxSegments = 104;

    void reset(const float* pos, float radius, float height);
    void addCircle(const float* pos, const float* vel, float radius, float weight);
    void addWallSegment(const float* start, const float* end);
    void addBoxObstacle(const CrowdObstacle& obstacle);
    void addCapsuleObstacle(const CrowdObstacle& obstacle);
    // The new velocity and the number of scored samples.
    int sampleVelocity(const float* vel, const float* dvel, const ObstacleAvoidanceParams& params, float maxSpeed,
                       float horizon, float* newVel);

    int getCircleCount() const { return m_ncircles; }
    int getWallSegmentCount() const { return m_nwalls; }
    int getObstacleSegmentCount() const { return m_nsegments; }

private:
    // Each shape also keeps what its scoring works out the same way for every candidate velocity,
    // filled in once a sampling starts: the velocity it is met at, its place relative to the agent.
    struct Circle
    {
        float p[2], vel[2], rad, weight;
        float base[2], q[2], c;
    };
    struct Wall
    {
        float p[2], q[2];
        uint8_t touch;
        float v[2], wv[2], tnum;
    };
    struct Segment
    {
        float p[2], q[2], vel[2], mid[2], dir[2], halfLen, rad, weight;
        float base[2], perp[2], offs[2], c;
    };
    void addObstacleSegment(const float* p, const float* q, const float* vel, float radius, float weight);
    void prepareScoring(const float* vel);
    float scoreCandidate(const float* u, const float* vel, const float* dvel) const;

    Circle m_circles[kMaxCircles];
    Wall m_walls[kMaxSegments];
    Segment m_segments[kMaxSegments];
    ObstacleAvoidanceParams m_params{};
    float m_pos[3] = {0, 0, 0};
    float m_radius = 0;
    float m_height = 0;
    float m_horizon = 0;
    float m_invHorizon = 0;
    float m_invMaxSpeed = 0;
    int m_ncircles = 0;
    int m_nwalls = 0;
    int m_nsegments = 0;
};

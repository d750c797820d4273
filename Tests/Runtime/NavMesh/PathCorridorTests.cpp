#include "Runtime/NavMesh/PathCorridor.h"
#include "Runtime/NavMesh/PathRequestQueue.h"
#include "Tests/Runtime/NavMesh/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const std::vector<std::string> kCorridorMap = {".....", "####.", "....."};
}

TEST(PathCorridor, MergesKeepTheCommonTail)
{
    struct Case
    {
        std::vector<NavPolyRef> path, visited;
        bool shortcut;
        std::vector<NavPolyRef> expected;
    };
    const Case cases[] = {
        // Moved: the agent walked 1 → 2 → 3 along a path 1 2 3 4 5.
        {{1, 2, 3, 4, 5}, {1, 2, 3}, false, {3, 4, 5}},
        // Moved off the path into 9 and back onto 2.
        {{1, 2, 3}, {1, 9, 2}, false, {2, 3}},
        // Nothing in common: unchanged.
        {{1, 2, 3}, {7, 8}, false, {1, 2, 3}},
        // Shortcut: a ray from 1 crossed 1 6 4, so 2 and 3 are skipped.
        {{1, 2, 3, 4, 5}, {1, 6, 4}, true, {1, 6, 4, 5}},
        // Shortcut whose common element is the first visited: unchanged.
        {{1, 2, 3}, {1, 8}, true, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<NavPolyRef> path = c.path;
        path.resize(16);
        const int n = c.shortcut
                          ? MergeCorridorStartShortcut(path.data(), int(c.path.size()), 16, c.visited.data(), int(c.visited.size()))
                          : MergeCorridorStartMoved(path.data(), int(c.path.size()), 16, c.visited.data(), int(c.visited.size()));
        path.resize(size_t(n));
        EXPECT_EQ(c.expected, path);
    }
}

// A merge that asks for more elements than the corridor holds keeps its first ones and the length
// the buffer holds, never a length past it.
TEST(PathCorridor, AMergeLongerThanTheBufferKeepsTheBuffersLength)
{
    struct Case
    {
        std::vector<NavPolyRef> path, visited;
        bool shortcut;
        std::vector<NavPolyRef> expected;
    };
    const Case cases[] = {
        // Moved: four visited back to the path's first element, two places.
        {{1, 2}, {1, 6, 7, 8}, false, {8, 7}},
        // Shortcut: three visited before the common element, two places.
        {{1, 2}, {1, 6, 7, 2}, true, {1, 6}},
        // Exactly full: the rest of the path does not fit and is dropped.
        {{1, 2}, {1, 6, 2}, true, {1, 6}},
    };
    for (const Case& c : cases)
    {
        std::array<NavPolyRef, 4> buffer{};
        buffer.fill(99);
        std::copy(c.path.begin(), c.path.end(), buffer.begin());
        const int maxPath = 2;
        const int n = c.shortcut ? MergeCorridorStartShortcut(buffer.data(), int(c.path.size()), maxPath, c.visited.data(),
                                                              int(c.visited.size()))
                                 : MergeCorridorStartMoved(buffer.data(), int(c.path.size()), maxPath, c.visited.data(),
                                                           int(c.visited.size()));
        ASSERT_LE(n, maxPath);
        EXPECT_EQ(c.expected, std::vector<NavPolyRef>(buffer.begin(), buffer.begin() + n));
        EXPECT_EQ(99u, buffer[2]); // nothing written past the buffer
    }
}

TEST(PathCorridor, CornersMovesAndOptimisations)
{
    NavTestMesh nav(kCorridorMap);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 2.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));

    PathCorridor corridor;
    ASSERT_TRUE(corridor.init(&nav.mesh, 4));
    corridor.reset(path[0], start);
    ASSERT_TRUE(corridor.setCorridor(end, &nav.query, path.data(), int(path.size()), false));
    EXPECT_EQ(12, corridor.getCapacity()); // grown in steps of 4
    EXPECT_TRUE(corridor.isUsable());
    EXPECT_FALSE(corridor.isStale());

    float corners[4 * 3];
    uint8_t flags[4];
    NavPolyRef refs[4];
    int n = 0;
    ASSERT_EQ(kNavSuccess, corridor.findCorners(corners, flags, refs, &n, 4, &nav.query));
    ASSERT_EQ(3, n);
    EXPECT_FLOAT_EQ(4.0f, corners[0]);
    EXPECT_FLOAT_EQ(1.0f, corners[2]);

    // Standing on the first corner drops it.
    corridor.movePosition(std::array<float, 3>{3.99995f, 0, 0.99995f}.data(), &nav.query, &nav.filter);
    ASSERT_EQ(kNavSuccess, corridor.findCorners(corners, flags, refs, &n, 4, &nav.query));
    ASSERT_GE(n, 1);
    EXPECT_FLOAT_EQ(2.0f, corners[2]);
    EXPECT_EQ(nav.nearest(3.5f, 0, 0.5f), corridor.getFirstPoly());
    EXPECT_EQ(8, corridor.getPathCount());

    // The same x and z does nothing, whatever the height.
    const float same[3] = {corridor.getPos()[0], 5.0f, corridor.getPos()[2]};
    corridor.movePosition(same, &nav.query, &nav.filter);
    EXPECT_NE(5.0f, corridor.getPos()[1]);

    // A changed connection counter makes the path stale.
    OffMeshConnectionParams p{};
    p.startPos[0] = 0.5f;
    p.startPos[2] = 0.5f;
    p.endPos[0] = 0.5f;
    p.endPos[2] = 2.5f;
    p.flags = 1;
    p.costModifier = -1;
    ASSERT_NE(0u, nav.mesh.addOffMeshConnection(p));
    EXPECT_TRUE(corridor.isStale());
    EXPECT_FALSE(corridor.reuseForTarget(corridor.getLastPoly(), end));
    corridor.setStamp(false);
    EXPECT_TRUE(corridor.reuseForTarget(corridor.getLastPoly(), end));

    // Topology on a two-polygon path does nothing.
    PathCorridor two;
    ASSERT_TRUE(two.init(&nav.mesh, 32));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {1.5f, 0, 0.5f};
    two.reset(nav.nearest(0.5f, 0, 0.5f), a);
    const NavPolyRef twoPath[2] = {nav.nearest(0.5f, 0, 0.5f), nav.nearest(1.5f, 0, 0.5f)};
    two.setCorridor(b, &nav.query, twoPath, 2, false);
    EXPECT_FALSE(two.optimizePathTopology(&nav.query, &nav.filter));
    two.snapToTarget();
    EXPECT_EQ(1, two.getPathCount());
    EXPECT_EQ(twoPath[1], two.getFirstPoly());
    two.resetToInvalid();
    EXPECT_FALSE(two.isUsable());
    EXPECT_EQ(0u, two.getFirstPoly());
}

TEST(PathCorridor, OffMeshConnectionsAreSteppedOver)
{
    NavTestMesh nav({"...#..."});
    OffMeshConnectionParams p{};
    p.startPos[0] = 1.5f;
    p.startPos[2] = 0.5f;
    p.endPos[0] = 5.5f;
    p.endPos[2] = 0.5f;
    p.flags = 1;
    p.costModifier = -1;
    const NavPolyRef con = nav.mesh.addOffMeshConnection(p);
    ASSERT_NE(0u, con);
    const float start[3] = {1.5f, 0, 0.5f}, end[3] = {6.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(kNavSuccess, nav.findPath(start, end, path));
    PathCorridor corridor;
    ASSERT_TRUE(corridor.init(&nav.mesh, 32));
    corridor.reset(path[0], start);
    corridor.setCorridor(end, &nav.query, path.data(), int(path.size()), false);

    // An off-mesh entry at the agent's feet is kept as the one corner.
    float corners[12];
    uint8_t flags[4];
    NavPolyRef refs[4];
    int n = 0;
    ASSERT_EQ(kNavSuccess, corridor.findCorners(corners, flags, refs, &n, 4, &nav.query));
    ASSERT_EQ(1, n);
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[0]);
    EXPECT_EQ(con, refs[0]);

    float s[3], e[3];
    ASSERT_TRUE(corridor.moveOverOffmeshConnection(con, &nav.query, s, e));
    EXPECT_FLOAT_EQ(5.5f, corridor.getPos()[0]);
    EXPECT_FLOAT_EQ(1.5f, s[0]);
    EXPECT_EQ(nav.nearest(5.5f, 0, 0.5f), corridor.getFirstPoly());
    EXPECT_FALSE(corridor.moveOverOffmeshConnection(con, &nav.query, s, e));
}

TEST(LocalBoundary, KeepsTheEightNearestWalls)
{
    // A comb of single cells: many short walls around the centre.
    NavTestMesh nav({".#.#.#.#.", ".........", ".#.#.#.#."});
    const NavPolyRef ref = nav.nearest(4.5f, 0, 1.5f);
    LocalBoundary boundary;
    EXPECT_EQ(0, boundary.getSegmentCount());
    const float pos[3] = {4.5f, 0, 1.5f};
    boundary.update(ref, pos, 4.0f, &nav.query, &nav.filter);
    ASSERT_EQ(LocalBoundary::kMaxSegments, boundary.getSegmentCount());
    for (int i = 1; i < boundary.getSegmentCount(); ++i)
        EXPECT_LE(boundary.getSegmentDistance(i - 1), boundary.getSegmentDistance(i));
    EXPECT_FLOAT_EQ(0.5f, boundary.getSegmentDistance(0)); // the corners of the walls beside the open cells
    EXPECT_EQ(4.5f, boundary.getCenter()[0]);
    boundary.update(0, pos, 4.0f, &nav.query, &nav.filter);
    EXPECT_EQ(0, boundary.getSegmentCount());
}

TEST(PathRequestQueue, OneSearchAtATimeWithinTheBudget)
{
    NavTestMesh nav(kCorridorMap);
    PathRequestQueue queue;
    ASSERT_TRUE(queue.init(4, 256, &nav.mesh));
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 2.5f};
    const NavPolyRef s = nav.nearest(0.5f, 0, 0.5f), e = nav.nearest(0.5f, 0, 2.5f);
    const uint32_t id = queue.request(s, e, start, end, &nav.filter);
    ASSERT_NE(0u, id);
    EXPECT_EQ(0u, queue.request(s, e, start, end, &nav.filter)); // the slot is busy
    EXPECT_EQ(0, queue.getRequestStatus(id));

    int used = queue.update(3);
    EXPECT_EQ(3, used);
    EXPECT_TRUE(NavStatusInProgress(queue.getRequestStatus(id)));
    queue.dropStamp(id);
    while (NavStatusInProgress(queue.getRequestStatus(id)))
        queue.update(3);
    EXPECT_EQ(kNavSuccess, queue.getRequestStatus(id));
    EXPECT_EQ(11, queue.getPathSize(id)); // grown past the step of 4

    NavPolyRef path[16];
    int n = 0;
    float endPos[3];
    uint32_t stamp = 99;
    EXPECT_EQ(kNavFailure, queue.getPathResult(id + 1, path, &n, 16, endPos, &stamp));
    EXPECT_EQ(kNavSuccess, queue.getPathResult(id, path, &n, 16, endPos, &stamp));
    EXPECT_EQ(11, n);
    EXPECT_EQ(0u, stamp); // dropped while the search ran
    EXPECT_EQ(s, path[0]);
    EXPECT_EQ(e, path[10]);

    // A result nobody fetches is discarded after three idle updates.
    const uint32_t next = queue.request(s, s, start, start, &nav.filter);
    ASSERT_EQ(id + 1, next);
    queue.update(100);
    EXPECT_EQ(kNavSuccess, queue.getRequestStatus(next));
    for (int i = 0; i < 3; ++i)
        queue.update(100);
    EXPECT_EQ(kNavFailure, queue.getRequestStatus(next));
    EXPECT_NE(0u, queue.request(s, e, start, end, &nav.filter));
}

#pragma once
// Bakes occlusion data for the occlusion kit from a scene description: cells (boxes that do not
// overlap), portals (boxes across the shared face of two cells) and static objects (boxes, numbered
// by their index in the scene settings' object list). Each portal is given the two cells it
// overlaps; each object the cells it overlaps.
//
// Scene text, one item per line ('#' starts a comment):
//   cell minX minY minZ maxX maxY maxZ
//   portal minX minY minZ maxX maxY maxZ
//   object minX minY minZ maxX maxY maxZ
// Portal k's user index is (object count + k), as the scene settings number portals after objects.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Umbra/UmbraQuery.h"

struct OcclusionBakeBox
{
    float min[3];
    float max[3];
};

struct OcclusionBakeScene
{
    std::vector<OcclusionBakeBox> cells;
    std::vector<OcclusionBakeBox> portals;
    std::vector<OcclusionBakeBox> objects;
};

// The data bytes; false with the reason when a box is inverted, two cells overlap or a portal does
// not join exactly two cells.
bool BakeOcclusionData(const OcclusionBakeScene& scene, std::vector<uint8_t>& out, std::string& error);
bool ParseOcclusionScene(const std::string& text, OcclusionBakeScene& scene, std::string& error);

// Fixture scenes. Two rooms along +Z joined by a door: room A (-5..5, 0..4, 0..10) with the camera,
// room B (-5..5, 0..4, 10..20); the wall between them at z = 10 has a door of x -1..1, y 0..3.
// Objects: 0 in room A (0, 1, 5), 1 in room B right behind the door (0, 1, 15), 2 in room B hidden
// from the door's view (4, 1, 19.5), 3 spanning both rooms at the wall's side (-4.5, 1, 10).
OcclusionBakeScene MakeTwoRoomsOcclusionScene();
// A straight corridor of cells along +Z, each 4 long, joined by portals of x -1..1 in their shared
// faces, with one object in the middle of each cell.
OcclusionBakeScene MakeCorridorOcclusionScene(int cellCount);

// A perspective camera for the kit's queries: eye, a point looked at, vertical field of view in
// degrees, aspect, near and far; the six frustum planes (pointing inwards) come with it.
Umbra::CameraDesc MakeOcclusionCamera(const float eye[3], const float target[3], float fieldOfView, float aspect, float nearClip,
                                      float farClip);

// Runs the kit's portal query for the camera split over jobCount slices (run one after the other),
// merged as the camera cull merges them. Answers the status of the first failing slice, else ok.
Umbra::QueryStatus RunOcclusionQuery(const Umbra::Tome& tome, const uint32_t* portalStates, const Umbra::CameraDesc& camera,
                                     int jobCount, std::vector<int32_t>& visibleObjects, std::vector<int32_t>& visibleCells);

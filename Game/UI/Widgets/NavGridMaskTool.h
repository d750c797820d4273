#pragma once
// A developer tool of the test scenes: marks the cells of a map's navigation grid from which the
// walker cannot reach the reference object, and saves the marks as a mask file. Build loads the graph
// and lays one marker per cell (and the saved mask, when there is one); Test walks the walker over every
// cell in turn and asks for a path to the reference object; Save writes the mask.
//
// Mask file (little-endian): grid width, grid depth, 0, 0 (int32 each), then one byte per cell at
// 16 + z x width + x: 1 where the marker is shown (the target is out of reach), else 0.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/PathFinding/PathKit.h"

#include <string>

namespace Game
{
#define GAME_NAV_GRID_MASK_TOOL_FIELDS(F)                                                        \
    F(System::Ref<System::String>, maskName, Public)                                             \
    F(System::Ref<System::String>, maskExtension, Public)                                        \
    F(System::Ref<AstarPath>, host, Public)                                                      \
    F(System::Ref<Seeker>, seeker, Public)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, walker, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, reference, Public)                                   \
    F(System::Ref<ZorvoEngine::Transform>, markerParent, Public)                                 \
    F(System::Ref<ZorvoEngine::TextAsset>, graphAsset, Public)                                   \
    F(int32_t, gridWidth, Private)                                                               \
    F(int32_t, gridDepth, Private)                                                               \
    F(int32_t, currentX, Private)                                                                \
    F(int32_t, currentZ, Private)                                                                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, markers, Private)

class NavGridMaskTool final : public GameBehaviour
{
    ZORVO_CLASS(NavGridMaskTool, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_NAV_GRID_MASK_TOOL_FIELDS)

public:
    static constexpr const char16_t* kHostName = u"PathFinding";
    // A path that ends farther than this (on the ground plane) from the reference object misses it.
    static constexpr float kReachDistance = 2.0f;

    // Without a host one is made on a child object; the walker gets a seeker when it has none.
    void Start();
    // The three buttons: build, test, save.
    void OnGUI();

    void Build();
    void Test();
    void Save();
    // Shows the markers the mask file marks (nothing without the file).
    void LoadMask();

    // The file the mask is kept in: the application data folder + name + extension.
    std::string MaskPath() const;
    int32_t GridWidth() const { return gridWidth; }
    int32_t GridDepth() const { return gridDepth; }
    // The marker of a cell (null before a build).
    System::Ref<ZorvoEngine::GameObject> Marker(int32_t x, int32_t z) const;
    // Whether a test is walking the cells.
    bool Testing() const { return m_Testing; }

private:
    void TestCurrentCell();
    void OnPathComplete(System::Ref<Pathfinding::Path> path);
    bool m_Testing = false;
};
} // namespace Game

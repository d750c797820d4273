#pragma once
// What is drawn on top is on top, and what is on top takes the taps. One rule decides where every
// shown window stands (Arrange): the window opened last is drawn over, and takes the taps before,
// every window opened before it, whatever layers the table gives them (a window opened over one of
// a higher layer is drawn on that layer, in front of it); the windows that stand beside the others
// (the HUD, the floating texts, the guide) keep their layers and take only their own taps; the loading
// window, while it covers, stands in front of every window but the boxes, the blocker and the notices;
// the blocker stands in front of every window but an open message box; the notices over everything.
// Windows behind the front window that takes taps take none (a tap beside a box does not reach what is
// under it); when the front one is a home window (the main window, the login window) the HUD beside it
// takes its taps as ever.
//
// Under the root canvas every layer stands 2000 units nearer the UI camera than the one below it, and a
// window's 3D model stands in front of its window's plane (200 units, opaque and depth-tested), so that
// it hides the window's own images behind it. Two rules keep such a model beneath whatever is in front
// of its window:
// - the windows of one layer stand apart in depth in their drawing order, the one in front nearest
//   the camera and far enough in front of the next for that one's models, so a window over another's
//   model hides it where it covers it; and the scene's panels parked in a layer (the figures' name
//   tags) are drawn before the layer's windows;
// - the UI camera draws after every camera that draws to the screen (the scene's, a battle's close-up),
//   so no scene picture is laid over a window.
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <vector>

namespace Game::Ui::DrawOrder
{
// The depth between two windows of a layer, when no more than five of them are shown.
inline constexpr float kWindowDepthStep = 400.0f;
// The depth that the shown windows of a layer may take in all, from the layer's plane towards the
// camera (the layers stand 2000 apart; a model needs 240 in front of its window's plane).
inline constexpr float kLayerDepthRoom = 1600.0f;
// The top layer of windows (the overlay canvas above it holds the floating texts alone).
inline constexpr int32_t kTopLayer = 9;

// How a shown window stands among the others.
enum class Standing : uint8_t
{
    // An ordinary window: drawn over, and taking the taps before, every window opened before it.
    Window,
    // The main window, the login window and role creation: as a window, but the HUD beside it keeps
    // taking its taps while it is in front.
    Home,
    // The HUD and the windows that stand beside the others: their own layer, taking their own taps,
    // raising no window and raised by none.
    Beside,
    // The guide: on the layer its controller gives it, over the boxes there, and passing the taps on
    // to the control it points at.
    Guide,
    // The loading window while it covers: over every window but the boxes, the blocker and the notices.
    Cover,
    // The waiting window: over every window but an open message box and the notices.
    Blocker,
    // The message box and the developer window: on the top layer, over every window opened.
    Box,
    // The notices: over everything, taking no taps.
    Notice,
};

struct ShownWindow
{
    int32_t id = 0;
    // The layer its table or its feature gives it.
    int32_t layer = 0;
    // When it was last opened (a higher number is later).
    uint64_t opened = 0;
    Standing standing = Standing::Window;
};

struct Placed
{
    int32_t id = 0;
    // The layer it is drawn on.
    int32_t layer = 0;
    // Whether its controls take taps (false: a window in front takes them).
    bool takesTaps = true;
};

// The shown windows in drawing order, back first, each on the layer it is drawn on; the window that
// takes the taps before every other is the last one that takes taps and is no Notice, Beside or Guide.
std::vector<Placed> Arrange(std::vector<ShownWindow> shown);

// The depth of the window shown at `rank` (0: the farthest back) of `shown` windows of a layer.
float WindowDepth(int32_t rank, int32_t shown);
// One layer root: its other children moved before its windows (in their order), and each shown
// window's local z set to its depth. True when anything moved.
bool KeepLayerOrder(const System::Ref<ZorvoEngine::Transform>& layerRoot);
// The UI camera's depth raised above every other camera that draws to the screen. True when raised.
bool KeepCameraLast(const System::Ref<ZorvoEngine::Camera>& uiCamera);
// How far in front of its window's plane a window's 3D model stands at most (its holder stands 200
// in front, the figure about as deep again), and where a part of the window drawn over it stands.
inline constexpr float kModelRoom = 240.0f;
// A window's own parts drawn after the part that holds its 3D models (a tip panel, a list panel over
// the featured figure, the buttons of a panel that holds a figure among them) stand in front of those
// models: each child of the window's root after the first that holds a model (an object standing in
// front of the window's plane) is moved kModelRoom towards the camera, and so on down that branch,
// each part after the one holding the model, to the model's own place; a panel of a part so moved
// that is meant to hide what is behind it (kSolidOpacity and more) is made opaque, its colour kept,
// so the model does not show through it. Once, as the window is set up. The count moved.
int32_t StandOverModels(const System::Ref<ZorvoEngine::GameObject>& windowRoot);
// The scene's parts parked in the layers (the figures' name tags, their speech bubbles) stand for the
// scene: a window that hides the scene hides them too, or they would show through it, or over it
// from a layer above. A window hides the scene when a panel of its own (its root's image or one
// directly under its root, at least half opaque) covers at least half of the screen (`screenArea`, in canvas units); a window beside the scene
// (a battle's bar, a small box) leaves them.
bool HidesScene(const System::Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea);
// The panel by which a window hides the scene (as HidesScene says), null when it hides none; with
// `hiddenToo` a panel the window keeps hidden for now (a result's victory panel) counts as well.
System::Ref<ZorvoEngine::UI::Image> SceneCover(const System::Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea, bool hiddenToo = false);
// A panel this opaque is meant to hide what is behind it; a fainter one over the screen is a shade
// that dims the scene on purpose (a box's backdrop).
inline constexpr float kSolidOpacity = 0.75f;
// A window that hides the scene hides it wholly: the scene's figures drawn before the UI would show
// through a solid panel left a little see-through. Each panel of the window that hides the scene and
// is meant to (kSolidOpacity and more) is made opaque, its colour kept. Once, as the window is set up.
// The count made opaque.
int32_t MakeSceneCoversOpaque(const System::Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea);
// The scene's parts stand beneath every window: a part parked in a layer above `lowestWindow` (the
// lowest layer a window is shown on; a figure that speaks is raised to a higher layer, over the other
// figures' names) is moved down to that layer, after the parts already there and before its windows,
// so that it stays over the other figures' names and under every window. The count moved.
int32_t KeepScenePartsUnder(const std::vector<System::Ref<ZorvoEngine::GameObject>>& layerRoots, int32_t lowestWindow);
// The parts of one layer root that are no window shown or hidden (hidden by a zero scale, shown again
// at the scale they had, so that what the scene itself shows and hides of them stays its own). True
// when anything changed.
bool ShowSceneParts(const System::Ref<ZorvoEngine::Transform>& layerRoot, bool shown);
// A window's 3D model stays inside the part of the window that holds it (its frame): the model is
// scaled down about its own place until the world bounds of its renderers fit the frame's rectangle,
// then moved the least that brings them inside it. A model that fits already is left as it is. True
// when it was scaled or moved.
bool FitModelInFrame(const System::Ref<ZorvoEngine::GameObject>& model, const System::Ref<ZorvoEngine::Transform>& frame);
// The frame of a window's 3D model: the model hangs on an anchor (a point of the window), and the
// frame is the nearest part above that anchor with a rectangle large enough to hold a figure (48
// canvas units a side; not a point nor a stand under its feet), the window's root at the last. Null
// when the model is in no window.
System::Ref<ZorvoEngine::Transform> ModelFrame(const System::Ref<ZorvoEngine::GameObject>& model);
// Every window's 3D model is fitted into its frame once it is placed (the model pool calls it after
// a spawn's caller placed the model). True when it was scaled or moved.
bool FitModelInItsFrame(const System::Ref<ZorvoEngine::GameObject>& model);
// Where a shown model and its frame lie on the screen, as the UI camera shows them (pixels, y down).
struct ModelInFrame
{
    double left = 0, top = 0, right = 0, bottom = 0;
    double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    // The depth of the model's place (world z; a smaller one is nearer the camera): a part of the
    // window standing nearer is drawn over the model, one farther under it.
    double depth = 0;
};
// The model's and its frame's screen rectangles; false when the model shows no renderer or is in no
// window.
bool ModelAndFrameOnScreen(const System::Ref<ZorvoEngine::GameObject>& model, const System::Ref<ZorvoEngine::Camera>& camera, ModelInFrame& out);
// Where a part of a window lies on the screen (pixels, y down), through its canvas's camera (an
// overlay canvas's world being the screen's pixels); false for a part without a rectangle.
struct ScreenBox
{
    double left = 0, top = 0, right = 0, bottom = 0;
};
bool RectOnScreen(const System::Ref<ZorvoEngine::GameObject>& part, ScreenBox& out);
// Whether two boxes share some of the screen, the first grown by `slack` pixels on every side.
bool Overlap(const ScreenBox& a, const ScreenBox& b, double slack = 0);
// A notice stands clear of the controls it would cover: the least move (pixels, up when positive,
// down when negative) that leaves the notice's box over none of the controls' boxes and still on the
// screen (0 to screenHeight); 0 when it covers none already, or when no move clears them all (it stays where it is).
// Whether a control's box takes half the screen or more: a backdrop that takes the taps around the
// window's panels (a tap beside them), not a button.
bool IsBackdrop(const ScreenBox& box);
double RiseClearOf(const ScreenBox& notice, const std::vector<ScreenBox>& controls, double screenHeight, double slack = 4);
// A panel opened over a map stands clear of the map's labels and figures (its place names, their
// pictures): the least move (pixels, x to the right and y down) that leaves the panel's box over none
// of theirs and inside `bounds` (the map's view); no move when it covers none already, or when no move
// clears them all (it stays where it is).
struct ScreenMove
{
    double x = 0, y = 0;
};
ScreenMove MoveClearOf(const ScreenBox& panel, const std::vector<ScreenBox>& labels, const ScreenBox& bounds, double slack = 4);
// How far (pixels) a part may rise before it would pass under a control above it that shares some of
// its width (the first it meets, `slack` pixels kept between them); `unbounded` when none is above.
// A figure's floating text rises only that far, so it never goes under the interface in front.
double RiseRoom(const ScreenBox& part, const std::vector<ScreenBox>& controls, double unbounded, double slack = 4);
// The screen boxes of a window's shown controls (active), but for a backdrop (IsBackdrop): no notice
// could stand clear of it, and no button lies under it. A control switched off for the moment (a
// claim waiting for its answer, a button drawn off) counts too: the person reads it, and taps it once
// it is lit again.
struct ShownControl
{
    System::Ref<ZorvoEngine::GameObject> control;
    ScreenBox box;
    // The window it belongs to (0: not told).
    int32_t window = 0;
};
std::vector<ShownControl> ControlsOnScreen(const System::Ref<ZorvoEngine::GameObject>& windowRoot);
// Whether the window's controls take taps: a gate on its root that the arrangement opens and shuts
// (a window never gated takes them).
void SetTakesTaps(const System::Ref<ZorvoEngine::GameObject>& windowRoot, bool takes);
bool TakesTaps(const System::Ref<ZorvoEngine::GameObject>& windowRoot);
} // namespace Game::Ui::DrawOrder

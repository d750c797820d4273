#pragma once
// The explorer's reading of the screen for the checks of ExploreFloats.h: the texts the battle
// window's popups show over its figures and the shown controls of the windows in front of the battle;
// the world map's labels and figures and its shown detail panels; the home map's figures and their
// head labels and the controls in front of the home map; where they lie on the screen.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace GameExplore
{
// The check on the screen as it stands: the fault in words, or empty.
std::string FloatUnderInterfaceNow();
// The map's check on the screen as it stands (the world map's labels and figures against its shown
// detail panels): the fault in words, or empty.
std::string MapLabelUnderPanelNow();

// The home map's figures against the controls in front (ExploreFloats.h, HomeFigureUnderInterface),
// looked at once a second, with what it keeps between looks to tell the map at rest.
//
// When the map is at rest: the home map's view follows the player's lord (TouchCameraCtrl): it eases
// after him when he walks and stays where it is when he stands, kept over the map's ground, and the
// lord himself always within the middle of the view, clear of the screen's edges where the main
// window's controls are. Nobody pans the view but by walking the lord (or a pinch, or a camera move
// the game plays). So the map is at rest when the view's camera stands where it stood a look ago, no
// camera move runs, no pinch or stick is held, and the lord stands; each figure is judged only when it
// too stands where it stood a look ago (a figure walking past a button is no fault).
// Where the map is judged: in the view the map entry gives (the lord where the map put him, read at
// the first look after the map came, the view settled on him), which is what every person sees
// first: a figure there, the lord's own or another's, that stands under a button where the map put
// it (where it stood when first seen after the entry) is met by every player; one that walked since
// (a team after its leader) stands where its own walk took it. Elsewhere the lord walked himself, and the view, kept over the map's ground, may show any
// other figure at the screen's edge: a view a person chose. The lord himself is judged wherever he
// stands, while the view frames him as the map does (its field of view the entry's, no pinch since):
// the view keeps him, his label included, in the part of the screen clear of the controls, up to the
// map's edges; so is the figure the person picked while the view frames it beside him
// (TouchCameraCtrl::FramesFocus). A battle over the map brings the lord back where he stood: no entry. Only while the
// main window stands in front and no window hides the scene: a window opened over the home map is
// what the person looks at, the scene beneath it a background.
class HomeFigureWatch
{
public:
    // homeInFront: the main window stands in front and no window hides the scene. The fault in words,
    // or empty.
    std::string Look(bool homeInFront);

private:
    using Point = std::array<float, 3>;
    // Where the view's camera and each figure (by its head label) stood at the last look.
    std::optional<Point> m_Camera;
    std::map<uintptr_t, Point> m_Figures;
    // The map the lord entered, and where it put him.
    uint16_t m_Scene = 0;
    uintptr_t m_Lord = 0;
    std::optional<Point> m_Entry;
    float m_EntryFov = 0;
    // Where each figure stood when first seen after the entry.
    std::map<uintptr_t, Point> m_EntryFigures;
};
} // namespace GameExplore

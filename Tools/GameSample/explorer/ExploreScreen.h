#pragma once
// The explorer's reading of the screen (Screen): the windows shown front first and the controls a
// person can put a finger on, where each is drawn, whether the screen has settled, and the screen as
// a person sees it (a snapshot, for what an action changed).

#include "Tools/GameSample/explorer/Explorer.h"

namespace GameExplore::Play
{
class Screen
{
public:
    explicit Screen(Run& run) : m_Run(run) {}

    // The windows the registry holds, read again.
    void RefreshRegistry();
    std::vector<ShownWindow> Shown();
    // The shown windows' controls; a control seen for the first time is noted on the run's map.
    std::vector<Control> Controls(const std::vector<ShownWindow>& shown);
    // The shown windows' buttons that take no tap (interactable off), with how they look.
    std::vector<DeadControl> DeadControls(const std::vector<ShownWindow>& shown);
    // The buttons below a window's root (not the root itself) that take no tap; a button is told
    // chosen by what the shared look showed it (Ui::ShownChosen), not by its name.
    static std::vector<DeadControl> DeadButtons(const Ref<GameObject>& root, int32_t window);
    // Whether a finger put on the control lands on it (nothing drawn over it there), and where.
    static bool Reachable(const Control& c, ios::Point& point);

    // What stands in front (ExploreOrder.h): the shown windows where they are drawn.
    static Stands StandsOf(int32_t id);
    std::vector<DrawnWindow> Drawn(const std::vector<ShownWindow>& shown);
    // The shown windows that hide the scene (UIDrawOrder.h, HidesScene), and the scene's parts the
    // UI's layers hold.
    std::vector<DrawnWindow> HidingScene(const std::vector<ShownWindow>& shown);
    std::vector<ScenePart> SceneParts();
    // The shown windows' 3D models; `holders`, when given, gets each model's own object.
    std::vector<ShownModel> ShownModels(std::vector<Ref<GameObject>>* holders = nullptr);

    // The screen as a person sees it, before each action and after it.
    ScreenState Snapshot();
    bool AtHome();
    bool Settled();
    // Settled, with the same windows shown for a moment.
    bool Steady(double now);
    std::string Describe();

    // A row of a list: the control, or what holds it up to three levels up, has a twin of its name
    // beside it.
    static bool IsRow(const Control& c);
    // A tab by its name or its picture.
    static bool IsTab(const Control& c);
    // Why the control looks switched off: faded by the shared look, or drawn with a dim picture of
    // its own ("btn_grey", "stage_sweep_off"); empty when it is drawn lit.
    static std::string DrawnOff(const Control& c);
    // One of numbered twins beside it ("Slot1" beside "Slot0"): a choice among them.
    static bool HasNumberedTwin(const Control& c);
    // How far along each scrolled list of the window stands.
    static std::map<std::string, float> ListsAlong(const std::vector<Control>& controls, int32_t window);
    // The rows of each scrolled list of the window that says which row is chosen.
    static std::map<std::string, ListRows> ListsRows(const std::vector<Control>& controls, int32_t window);

private:
    // The way back's knowledge of what a control does: a window gone after a tap on it, and the
    // control's deeds for its rank (in the window whose root is given).
    ControlDeeds Deeds(const Control& c, const Ref<GameObject>& root);

    Run& m_Run;
    std::vector<int32_t> m_Registered;
    int32_t m_RegisteredCount = -1;
    uint64_t m_SteadySignature = 0;
    double m_SteadySince = 0;
    int32_t m_SteadyFrames = 0;
};
} // namespace GameExplore::Play

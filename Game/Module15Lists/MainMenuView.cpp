#include "Game/Module15Lists/MainMenuView.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
class MainMenuViewRecorder final : public MainMenuView
{
public:
    void RefreshLevel() override { RecordCall("MainMenuView", "RefreshLevel"); }
    void Refresh() override { RecordCall("MainMenuView", "Refresh"); }
    void StartNextTask() override { RecordCall("MainMenuView", "StartNextTask"); }
    void ShowAutoIndicator(bool on) override { RecordCall("MainMenuView", "ShowAutoIndicator", on); }
    bool GetAutoPlay() const override { return autoPlay; }
    void SetAutoPlayFlag(bool on) override { autoPlay = on; }

private:
    bool autoPlay = false;
};
MainMenuViewRecorder gMainMenuViewRecorder;
} // namespace

MainMenuView* MainMenuView::Find() { return FindInstalled(51, gMainMenuViewRecorder); }
} // namespace Game

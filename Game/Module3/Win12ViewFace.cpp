#include "Game/Module3/Win12ViewFace.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 12 as a UI that loads it without its class sees it (the recording UI of the tests): an
// active window in the slot mode with its list up.
class Win12ViewRecorder final : public Win12ViewFace
{
public:
    bool IsActive() override { return active; }
    int32_t GetMode() override { return mode; }
    bool IsListActive() override { return true; }
    void Activate() override
    {
        active = true;
        RecordCall("Win12View", "Activate");
    }
    void SetMode(int32_t value) override
    {
        mode = value;
        RecordCall("Win12View", "SetMode", value);
    }
    void SetTitle(int32_t textId) override { RecordCall("Win12View", "SetTitle", textId); }
    void ShowSlotPanels() override { RecordCall("Win12View", "ShowSlotPanels"); }
    void RefreshSlotMode() override { RecordCall("Win12View", "RefreshSlotMode"); }
    void SetListLength(int32_t count) override { RecordCall("Win12View", "SetListLength", count); }
    void RefreshListItems() override { RecordCall("Win12View", "RefreshListItems"); }
    void FillProgressBar(uint16_t required) override { RecordCall("Win12View", "FillProgressBar", required); }
    void PrepareEntryMode() override { RecordCall("Win12View", "PrepareEntryMode"); }
    void RefreshEntries() override { RecordCall("Win12View", "RefreshEntries"); }
    void ShowCurrencies() override { RecordCall("Win12View", "ShowCurrencies"); }

    bool active = true;
    int32_t mode = 1;
};
Win12ViewRecorder gWin12ViewRecorder;
// Every test starts with the stand-in active in the slot mode.
[[maybe_unused]] const bool gWin12RecorderReset = (ReplySink::AddSeamReset([] {
                                                       gWin12ViewRecorder.active = true;
                                                       gWin12ViewRecorder.mode = 1;
                                                   }),
                                                   true);
} // namespace

Win12ViewFace* Win12ViewFace::Find() { return FindInstalled(12, gWin12ViewRecorder); }
} // namespace Game

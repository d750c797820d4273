#pragma once
// Window 116: a two-column chooser of the game servers (mode 0, the login screen's server list
// with the probe's marks) or of the current home scene's lines (mode 1). The controller holds the
// mode and answers every per-item question; a cell shows two items of one list row.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
class Win116Ctrl final : public Singleton<Win116Ctrl>
{
    ZORVO_CLASS(Win116Ctrl, Singleton<Win116Ctrl>)

public:
    static constexpr int32_t kWindowId = 116;
    enum : int32_t
    {
        kServers = 0,
        kLines = 1,
    };

    void SetMode(int32_t value) { mode = value; }
    int32_t GetMode() const { return mode; }
    int32_t Count() const;
    int32_t GetId(int32_t index) const;
    System::Ref<System::String> GetName(int32_t index) const;
    void FillMark(int32_t index, const System::Ref<ZorvoEngine::GameObject>& markIcon,
                  const System::Ref<ZorvoEngine::UI::Text>& markText) const;
    void FillState(int32_t index, const System::Ref<ZorvoEngine::GameObject>& stateIcon,
                   const System::Ref<ZorvoEngine::UI::Text>& stateText) const;
    // Closes the window, then takes the server or moves to the line.
    void Pick(int32_t id);
    // The server list refreshes the login window's server display.
    void AfterClose();

    int32_t mode = kServers;
};

#define GAME_WIN116_SLOT_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, stateText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, markText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, stateIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, markIcon, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, slotButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)

class Win116Slot final : public System::Object
{
    ZORVO_CLASS(Win116Slot, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_WIN116_SLOT_FIELDS)
};

#define GAME_WIN116_CELL_FIELDS(F)                                                               \
    F(System::Ref<System::Array<System::Ref<Win116Slot>>>, slots, Public)                        \
    F(int32_t, itemIndex, Private)

class Win116Cell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(Win116Cell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN116_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override { SetRow(row); }
    // Slot 0 shows item 2 row, slot 1 item 2 row + 1.
    void SetRow(int32_t row);
    void FillSlot(int32_t slot);
};

#define GAME_WIN116_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, serverPart, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, linePart, Public)                                    \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Boolean, listReady, Private)

class Win116View final : public UIWindow
{
    ZORVO_CLASS(Win116View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN116_VIEW_FIELDS)

public:
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void Start();
    void OnShow(bool show) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void RefreshTitle();
    void FillList();
    // The two close controls: the first also lets the controller follow up.
    void OnCloseAndFollow();
    void OnClose();
};
} // namespace Game

#pragma once
// Window 58: the start notices. Each non-empty text of the downloaded text list is one row of its
// list; closing the window brings the login window's panel back when the login window is there.

#include "Game/Foundation/Hook.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
#define GAME_WIN58_CELL_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(int32_t, dataIndex, Private)

class Win58Cell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(Win58Cell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN58_CELL_FIELDS)

public:
    void Ctor() { dataIndex = -1; }
    void SetIndex(int32_t position) override;
    int32_t GetDataIndex() const { return dataIndex; }
};

#define GAME_WIN58_VIEW_FIELDS(F)                                                                \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Button>, closeButton, Public)

class Win58View final : public UIWindow
{
    ZORVO_CLASS(Win58View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN58_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 58;
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShow(bool show) override;
    void OnClose();

    // The notices shown, in the text list's order.
    const std::vector<System::Ref<System::String>>& Notices() const { return m_Notices; }
    System::Ref<System::String> NoticeAt(int32_t position) const;
    // Brings the login window's panel back (installed by the login windows).
    static Hook<void()>& ShowLoginPanel();

private:
    std::vector<System::Ref<System::String>> m_Notices;
};
} // namespace Game

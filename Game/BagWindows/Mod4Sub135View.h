#pragma once
// Window 132, the main role's choice: four options, each a role row chosen by the player's gender,
// shown as cells; the selected one with its name, description, type, five feature icons, five
// action icons and its model. Confirming sends (4,135) with the option, or first commits the
// equipment the main role still wears through the bag controller.

#include "Game/Bag/Win132View.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Array.h"

#include <array>

namespace Game
{
#define GAME_WIN132_OPTION_CELL_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Image>, portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, normalState, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, selectedState, Public)

GAME_DECLARE_VALUE_STRUCT(Win132OptionCell, GAME_WIN132_OPTION_CELL_FIELDS);

#define GAME_MOD4_SUB135_VIEW_FIELDS(F)                                                          \
    F(System::Ref<System::Array<Win132OptionCell>>, optionCells, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, typeIcon, Public)                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, featureIcons, Public)    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, actionIcons, Public)     \
    F(System::Ref<ZorvoEngine::UI::RawImage>, background, Public)                                \
    F(System::Ref<ZorvoEngine::Transform>, modelParent, Public)                                  \
    F(int32_t, selected, Private)                                                                \
    F(System::Boolean, equipmentPending, Private)

class Mod4Sub135View final : public UIWindow, public Win132View
{
    ZORVO_CLASS(Mod4Sub135View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD4_SUB135_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 132;
    // [gender][option] -> role row id, and [option][feature] -> feature icon number (game data).
    static constexpr uint16_t kRoleTable[2][4] = {{101, 102, 103, 104}, {111, 112, 113, 114}};
    static constexpr uint16_t kFeatureIcons[4][5] = {{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}, {4, 5, 6, 7, 8}};
    static constexpr const char16_t* kFeatureIconFormat = u"icon_feature_{0}";
    static constexpr const char16_t* kPortraitFormat = u"portrait_{0}";
    static constexpr const char16_t* kBackgroundTexture = u"role_choice_back";

    void Ctor();
    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn132RoleChoice"); }
    void OnInit() override { Win132View::Install(this); }
    void OnDestroy() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;

    void SelectOption(int32_t option);
    void SelectAndRefresh(int32_t option);
    void RefreshSelected();
    void FillOptionCells();
    void LoadBackground();
    void OnSkillClick(int32_t index);
    void OnConfirm();
    void SendChoice();
    void PrepareEquipment();
    void OnEquipCommitted();
    void BackToMain();
    static int32_t GetEquipPosition(int32_t kind);

    // ---- Win132View ----
    void Close() override;
    void Refresh() override { OnEquipCommitted(); }
    bool IsActive() const override;

    int32_t Selected() const { return selected; }
    bool EquipmentPending() const { return equipmentPending; }
    const std::array<uint16_t, 5>& ActionIds() const { return m_ActionIds; }
    uint16_t SelectedRoleId() const;

private:
    RoleRow m_RoleRow{};
    std::array<uint16_t, 5> m_ActionIds{};
};
} // namespace Game

#pragma once
// Window 15's header, level bar, power line and attribute table on the prefab's widgets, drawn
// from RoleDetailModel's locally computed detail of the shown role.

#include "Game/Roles/Windows/RoleDetailModel.h"
#include "Game/UI/Framework/UIWindow.h"

namespace ZorvoEngine::UI
{
class Image;
class Text;
} // namespace ZorvoEngine::UI

namespace Game
{
using DetailTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;

#define GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS(F)                                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, starIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, categoryText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, stepValueText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, stepNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, typeIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, expText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, expFill, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<DetailTextArray>, statNames, Public)                                           \
    F(System::Ref<DetailTextArray>, statValues, Public)

class RoleDetailWindowView final : public UIWindow
{
    ZORVO_CLASS(RoleDetailWindowView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 15;
    static constexpr int32_t kTextPower = 20007;
    static constexpr int32_t kTextNotStarted = 69510;
    static constexpr int32_t kTextNoStepValue = 69990;
    static constexpr int32_t kTextTier = 69500; // + tier; tier 0 shows nothing
    static constexpr int32_t kTextOwnLevel = 21464;
    static constexpr int32_t kTextRoleLevel = 21473;
    static constexpr const char16_t* kExpFormat = u"{0}/{1}";

    System::Ref<System::String> GetWindowName() override;
    // Opened plainly: the role selected in the role-list filter.
    void OnShow(bool shown) override;
    // [tab, role index]: that role (a role without a record changes nothing).
    void OnShowWithParams(const WindowArgs& args) override;
    void ShowRole(uint8_t role);
    void FillHeader();
    void FillLevelBar();
    void FillPower();
    void FillStatTable();

    const RoleDetailModel& Model() const { return m_Model; }

private:
    RoleDetailModel m_Model;
};
} // namespace Game

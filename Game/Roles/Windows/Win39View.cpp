#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/Win39View.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/Palette/UIPalette.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win39View)
{
    ZORVO_FIELDS(GAME_WIN39_VIEW_FIELDS)
    ZORVO_METHOD(OnGoClicked);
    ZORVO_METHOD(Close);
}

Ref<String> Win39View::GetWindowName() { return String::New(u"Wn039SkillDetail"); }

void Win39View::OnShow(bool shown)
{
    if (shown && m_Popup.OnShow(true))
        Apply();
}

void Win39View::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params;
    if (args.Get())
        params.assign(args->begin(), args->end());
    if (m_Popup.OnShowParams(params))
        Apply();
}

void Win39View::Show(int32_t shownKind, int32_t id, int32_t level)
{
    if (m_Popup.Show(shownKind, id, level))
        Apply();
}

void Win39View::Apply()
{
    const SkillDetailPopup& p = m_Popup;
    kind = p.kind;
    skillId = p.skillId;
    skillLevel = p.skillLevel;
    SetText(skillNameText, p.skillNameText);
    if (!IsDead(skillNameGraphic.Get()))
        skillNameGraphic->set_color(UIPalette::GetColorByIndex(p.nameColourIndex));
    SetSprite(skillIconImage, GameUtil::GetNumberedSprite(p.iconNumber));
    SetText(skillLevelText, p.skillLevelText);
    SetText(skillDescText, p.skillDescText);
    SetText(skillExtraText, p.skillExtraText);
    SetText(skillEffectText, p.skillEffectText);
    SetSprite(skillFrameImage, GameUtil::GetOffsetSprite232(p.frameSprite));
    SetActive(kindPart, p.kindPartShown);
    SetActive(commonPart, p.commonPartShown);
    if (!IsDead(panelRect.Get()))
        panelRect->set_sizeDelta(ZorvoEngine::Vector2{p.panelWidth, p.panelHeight});
}

void Win39View::Close() { m_Popup.Close(); }
void Win39View::OnGoClicked() { m_Popup.OnGoClicked(); }
} // namespace Game

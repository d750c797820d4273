#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/TrainingWindowView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Log/GameLog.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win25RoleCell)
{
    ZORVO_FIELDS(GAME_WIN25_ROLE_CELL_FIELDS)
}

GAME_DEFINE_CLASS(TrainingWindowView)
{
    ZORVO_FIELDS(GAME_TRAINING_WINDOW_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnTrainClicked);
    ZORVO_METHOD(OnRefreshClicked);
    ZORVO_METHOD(OnOptionClicked);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnCloseToMain);
    ZORVO_METHOD(OnHelpClicked);
}

void Win25RoleCell::SetIndex(int32_t position)
{
    Ref<TrainingWindowView> view = UIManager::GetWindowAs<TrainingWindowView>(TrainingWindowView::kWindowId);
    if (!IsDead(view.Get()))
        view->FillRoleCell(position, *this);
}

Ref<String> TrainingWindowView::GetWindowName() { return String::New(u"Wn025Training"); }

void TrainingWindowView::OnInit()
{
    m_Model.ConnectReplies();
    if (!IsDead(roleList.Get()))
        roleList->EnsureInitialized();
}

void TrainingWindowView::OnDestroy()
{
    if (!IsDead(roleList.Get()))
        roleList->onItemUpdate->RemoveAllListeners();
    UIWindow::OnDestroy();
}

void TrainingWindowView::OnShow(bool shown)
{
    if (!shown && m_PanelState == 1)
        ShowOptionPanel(false);
    m_Model.OnShow(shown);
    if (shown)
        Apply();
}

void TrainingWindowView::OnShowWithParams(const WindowArgs&)
{
    m_Model.OnShowParams();
    Apply();
}

void TrainingWindowView::Update()
{
    PlayEffects();
    PlayModels();
    if (m_Model.countdownRunning)
    {
        countdownElapsed += GameClock::DeltaTime();
        while (countdownElapsed >= 1.0f && m_Model.countdownRunning)
        {
            countdownElapsed -= 1.0f;
            m_Model.TickCountdown();
        }
    }
    else
    {
        countdownElapsed = 0;
    }
    if (!(Snapshot() == m_Applied) || m_Model.listRefreshes != m_AppliedListRefreshes)
        Apply();
    if (m_PanelState == 1)
    {
        blinkElapsed += GameClock::DeltaTime();
        while (blinkElapsed >= kBlinkInterval)
        {
            blinkElapsed -= kBlinkInterval;
            BlinkBars();
        }
    }
}

void TrainingWindowView::PlayEffects()
{
    // Playing one may ask for the next (the trained effect's end plays effect 7 on the icon).
    while (!m_Model.effects.empty())
    {
        const TrainingWindowModel::EffectRequest e = m_Model.effects.front();
        m_Model.effects.erase(m_Model.effects.begin());
        const Ref<ZorvoEngine::Transform> parent =
            e.onRoleIcon ? (IsDead(roleIconImage.Get()) ? nullptr : roleIconImage->get_transform()) : get_transform();
        EffectManager::Instance()->PlayEffectEx(static_cast<uint8_t>(e.kind), static_cast<uint16_t>(e.id), kUiLayer, true, parent);
        // The effects have no length of their own here: the trained effect ends as it starts.
        if (e.id == TrainingWindowModel::kEffectTrained && !e.onRoleIcon)
            m_Model.OnTrainEffectDone();
    }
}

TrainingWindowView::Shown TrainingWindowView::Snapshot() const
{
    const TrainingWindowModel& m = m_Model;
    Shown s;
    s.texts = {m.statTexts[0].Get(), m.statTexts[1].Get(),   m.statTexts[2].Get(),     m.statTexts[3].Get(),
               m.statTexts[4].Get(), m.roleNameText.Get(),   m.roleLevelText.Get(),    m.currency1Text.Get(),
               m.currency3Text.Get(), m.trainPriceText.Get(), m.trainButtonText.Get(), m.countdownText.Get(),
               m.modeTexts[0].Get(), m.modeTexts[1].Get(),   m.modeTexts[2].Get()};
    s.values = {m.roleIconId,
                m.roleRank,
                m.roleQualityGrade,
                m.trainButtonInteractable,
                m.trainButtonDisabledSprite,
                m.trainBadgeShown,
                m.modeMarkers[0] | m.modeMarkers[1] << 1 | m.modeMarkers[2] << 2,
                m.optionHighlights[0] | m.optionHighlights[1] << 1 | m.optionHighlights[2] << 2,
                m.optionPanelShown,
                m.countdownFull,
                m.listCount,
                m.listScrollPosition,
                m.optionRevision};
    return s;
}

void TrainingWindowView::Apply()
{
    const TrainingWindowModel& m = m_Model;
    for (int32_t k = 0; k < 5; ++k)
        SetText(At(statTexts, k), m.statTexts[static_cast<size_t>(k)]);
    SetText(roleNameText, m.roleNameText);
    SetText(roleLevelText, m.roleLevelText);
    SetSprite(roleIconImage, GameUtil::GetRoleIcon(m.roleIconId));
    SetSprite(roleRankImage, GameUtil::GetOffsetSprite(m.roleRank));
    SetSprite(roleFrameImage, GameUtil::GetQualitySprite(m.roleQualityGrade));
    SetText(currency1Text, m.currency1Text);
    SetText(currency3Text, m.currency3Text);
    SetText(trainPriceText, m.trainPriceText);
    SetText(countdownText, m.countdownText);
    for (int32_t k = 0; k < 3; ++k)
    {
        SetActive(At(modeMarkers, k), m.modeMarkers[static_cast<size_t>(k)]);
        SetText(At(modeTexts, k), m.modeTexts[static_cast<size_t>(k)]);
        if (Ref<ZorvoEngine::UI::Image> h = At(optionHighlights, k); !IsDead(h.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(h.Get()), m.optionHighlights[static_cast<size_t>(k)]);
    }
    if (!IsDead(trainButton.Get()))
    {
        Game::Ui::SwitchControl(trainButton, m.trainButtonInteractable);
        SetText(trainButton->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>(), m.trainButtonText);
        SetSprite(trainButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(m.trainButtonDisabledSprite ? kTrainDisabled : kTrainEnabled));
    }
    SetActive(trainBadge, m.trainBadgeShown);
    ApplyOptions();
    if (m_PanelState != (m.optionPanelShown ? 1 : 0))
        ShowOptionPanel(m.optionPanelShown);
    m_Applied = Snapshot();
    if (m.listRefreshes != m_AppliedListRefreshes)
        ApplyList();
}

namespace
{
void SetAlpha(const Ref<ZorvoEngine::UI::Graphic>& graphic, float alpha)
{
    if (IsDead(graphic.Get()))
        return;
    ZorvoEngine::Color c = graphic->get_color();
    c.a = alpha;
    graphic->set_color(c);
}

// The colour's red, green and blue with the graphic's own alpha.
void SetColourKeepAlpha(const Ref<ZorvoEngine::UI::Graphic>& graphic, ZorvoEngine::Color colour)
{
    if (IsDead(graphic.Get()))
        return;
    colour.a = graphic->get_color().a;
    graphic->set_color(colour);
}
} // namespace

Ref<ZorvoEngine::Transform> TrainingWindowView::ModelAnchor(int32_t poolEntry)
{
    const std::string n = std::to_string(poolEntry + 1);
    return get_transform()->Find(String::New(kModelAnchorCards + n + "Option/" + kModelAnchorPrefix + n));
}

void TrainingWindowView::PlayModels()
{
    std::vector<TrainingWindowModel::ModelRequest> models;
    models.swap(m_Model.models);
    for (const TrainingWindowModel::ModelRequest& m : models)
    {
        if (m.roleId == 0)
        {
            GameObjectPool::ReleaseAt(m.poolEntry);
            continue;
        }
        Ref<ZorvoEngine::Transform> anchor = ModelAnchor(m.poolEntry);
        if (IsDead(anchor.Get()))
        {
            GAME_LOG1(String::New("Window 25: no anchor for option model " + std::to_string(m.poolEntry + 1)));
            continue;
        }
        // The option role's first appearance, or its body kind without one.
        const RoleRow row = ConfigTables::GetRoleRow(m.roleId);
        const bool listed = row.appearanceIds.Get() && row.appearanceIds->GetLength() > 0 && (*row.appearanceIds)[0] != 0;
        Ref<EffectDisplayInfo> info = listed ? EffectDisplayInfo::FromIdList(0, row, 0) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(row), 1);
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(m.poolEntry, anchor, info, nullptr, true));
    }
    std::vector<TrainingWindowModel::AnimationRequest> animations;
    animations.swap(m_Model.animations);
    for (const TrainingWindowModel::AnimationRequest& a : animations)
        GameObjectPool::PlayEntryAnimByKind(a.poolEntry, a.kind);
}

void TrainingWindowView::ApplyOptions()
{
    const TrainingWindowModel& m = m_Model;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<ZorvoEngine::UI::Text> name = At(optionNameTexts, i);
        SetText(name, m.optionNameTexts[static_cast<size_t>(i)]);
        SetColour(name, UIPalette::GetQualityColor(static_cast<QualityGrade>(m.optionNameGrades[static_cast<size_t>(i)])));
    }
    for (int32_t j = 0; j < 3; ++j)
    {
        const TrainingWindowModel::OptionBand& b = m.bands[static_cast<size_t>(j)];
        Ref<ZorvoEngine::UI::Image> bar = At(bandBars, j);
        Ref<ZorvoEngine::UI::Text> text = At(bandTexts, j);
        Ref<ZorvoEngine::UI::Text> name = At(statNameTexts, j);
        SetActive(IsDead(bar.Get()) ? nullptr : bar->get_gameObject(), b.shown);
        SetActive(IsDead(text.Get()) ? nullptr : text->get_gameObject(), b.shown);
        SetActive(IsDead(name.Get()) ? nullptr : name->get_gameObject(), b.shown);
        if (!b.shown)
            continue;
        SetText(name, b.statName);
        const bool fall = TrainingWindowModel::IsFallBand(b.band);
        const ZorvoEngine::Color colour = fall ? ZorvoEngine::Color{1, 0, 0, 1} : ZorvoEngine::Color{0, 1, 0, 1};
        SetText(text, b.text);
        SetColourKeepAlpha(text, colour);
        if (IsDead(bar.Get()))
            continue;
        const float f = TrainingWindowModel::kBandWidths[static_cast<size_t>(b.band - 1)];
        SetColourKeepAlpha(bar, colour);
        Ref<ZorvoEngine::RectTransform> rect = bar->get_rectTransform();
        rect->set_sizeDelta(ZorvoEngine::Vector2{barUnit * f, barUnit});
        ZorvoEngine::Vector3 p = rect->get_localPosition();
        p.x = f * 14.0f - 20.0f;
        rect->set_localPosition(p);
        rect->set_localScale(ZorvoEngine::Vector3{0.8f, fall ? -0.8f : 0.8f, 0.8f});
    }
}

void TrainingWindowView::ShowOptionPanel(bool open)
{
    m_PanelState = open ? 1 : 0;
    if (!IsDead(panelBlocker.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(panelBlocker, !open);
    SetActive(optionPanel, open);
    for (const Ref<Tweening::Tweener>& t : m_BlinkTweens)
        if (t && t->IsActive())
            t->Kill();
    m_BlinkTweens.clear();
    blinkElapsed = 0;
    if (!open)
        return;
    for (int32_t j = 0; j < 3; ++j)
    {
        SetAlpha(At(bandTexts, j), 0);
        SetAlpha(At(bandBars, j), 1);
    }
    BlinkBars();
}

void TrainingWindowView::BlinkBars()
{
    std::erase_if(m_BlinkTweens, [](const Ref<Tweening::Tweener>& t) { return !t || !t->IsActive(); });
    for (int32_t j = 0; j < 3; ++j)
        for (Ref<ZorvoEngine::UI::Graphic> g : {Ref<ZorvoEngine::UI::Graphic>(At(bandBars, j).Get()),
                                                Ref<ZorvoEngine::UI::Graphic>(At(bandTexts, j).Get())})
        {
            if (IsDead(g.Get()))
                continue;
            ZorvoEngine::Color end = g->get_color();
            end.a = end.a == 0.0f ? 1.0f : 0.0f;
            m_BlinkTweens.push_back(TweenGraphicColorTo(g, end, kBlinkSeconds));
        }
}

void TrainingWindowView::ApplyList()
{
    m_AppliedListRefreshes = m_Model.listRefreshes;
    if (IsDead(roleList.Get()))
        return;
    roleList->SetCount(m_Model.listCount);
    if (m_Model.listScrollPosition >= 0)
        roleList->ScrollToIndex(m_Model.listScrollPosition);
    roleList->RefreshItems();
}

void TrainingWindowView::FillRoleCell(int32_t position, Win25RoleCell& cell)
{
    const TrainingRoleCell c = m_Model.FillRoleCell(position);
    SetActive(IsDead(cell.frameImage.Get()) ? nullptr : cell.frameImage->get_gameObject(), c.frameShown);
    if (!c.frameShown)
        return;
    SetText(cell.levelText, String::Format(u"{0}", c.level));
    SetSprite(cell.iconImage, GameUtil::GetRoleIcon(c.roleId));
    SetSprite(cell.frameImage, GameUtil::GetQualitySprite(c.qualityGrade));
    SetSprite(cell.rankImage, GameUtil::GetOffsetSprite(c.rank));
    if (IsDead(cell.selectButton.Get()))
        return;
    Game::Ui::SwitchControl(cell.selectButton, c.interactable);
    Ref<ZorvoEngine::UI::ClickEvent> click = cell.selectButton->get_clickEvent();
    click->RemoveAllListeners();
    if (!c.hasClick)
        return;
    System::WeakRef<TrainingWindowView> self = Ref<TrainingWindowView>(this);
    const uint8_t role = c.roleIndex;
    click->AddListener(ZorvoEngine::ZorvoAction::New([self, role] {
        if (Ref<TrainingWindowView> view = self.Lock(); !IsDead(view.Get()))
        {
            view->m_Model.SetShownRole(role);
            view->Apply();
        }
    }));
}

void TrainingWindowView::OnTrainClicked()
{
    m_Model.OnTrainClicked();
    Apply();
}

void TrainingWindowView::OnRefreshClicked()
{
    m_Model.OnRefreshClicked();
    Apply();
}

void TrainingWindowView::OnOptionClicked(const Ref<GameObject>& anchor)
{
    if (IsDead(anchor.Get()))
        return;
    m_Model.OnOptionClicked(anchor->get_name());
    Apply();
}

void TrainingWindowView::OnClose() { m_Model.OnClose(false); }
void TrainingWindowView::OnCloseToMain() { m_Model.OnClose(true); }
void TrainingWindowView::OnHelpClicked() { UIManager::Navigate(kHelpWindow, {}); }
} // namespace Game

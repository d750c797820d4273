#include "Game/Module3/Views/DrawWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Log/GameLog.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/ScrollRect.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;
using namespace Module3Widgets;
using namespace TextArgs;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win73RoleSlot, "Win73RoleSlot", GAME_WIN73_ROLE_SLOT_FIELDS)

GAME_DEFINE_CLASS(Win73RoleRowCell)
{
    ZORVO_FIELDS(GAME_WIN73_ROLE_ROW_CELL_FIELDS)
    ZORVO_CTOR();
}

GAME_DEFINE_CLASS(DrawWindow)
{
    ZORVO_FIELDS(GAME_DRAW_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnButton);
    ZORVO_METHOD(OnPageToggle);
    ZORVO_METHOD(ShowResultsAfterTip);
}

void RegisterModule3WindowScripts()
{
    Win73RoleSlot::StaticClass();
    Win73RoleRowCell::StaticClass();
    DrawWindow::StaticClass();
}

namespace
{
constexpr Color Bytes(float r, float g, float b, float a) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0.2f, 0.15f, 1};

// The sprites of the draw buttons: the first two enabled, the priced two enabled, all disabled.
constexpr const char* kSpriteOnce = "draw_button";
constexpr const char* kSpritePriced = "draw_button_priced";
constexpr const char* kSpriteOff = "draw_button_off";
constexpr const char* kBackgroundTexture = "draw_back";
constexpr const char* kStripBackTexture = "draw_slot_back";
constexpr const char* kTipTexture = "draw_tip";
// The level prefix and the two-number progress of the level panel.
constexpr const char* kLevelPrefix = "Lv.";
constexpr const char* kProgressFormat = "{0}/{1}";
const char* const kTabIcons[DrawWindow::kKinds] = {"draw_pool_1", "draw_pool_2", "draw_pool_3", "draw_pool_4", "draw_pool_5"};

template<class T>
Ref<T> Part(const Ref<GameObject>& root, const char* name)
{
    if (IsDead(root.Get()))
        return nullptr;
    Ref<Transform> t = root->get_transform()->Find(String::New(name));
    return IsDead(t.Get()) ? nullptr : t->get_gameObject()->GetComponent<T>();
}
Ref<GameObject> PartObject(const Ref<GameObject>& root, const char* name)
{
    if (IsDead(root.Get()))
        return nullptr;
    Ref<Transform> t = root->get_transform()->Find(String::New(name));
    return IsDead(t.Get()) ? nullptr : t->get_gameObject();
}
Ref<GameObject> Copy(const Ref<GameObject>& templ)
{
    Ref<GameObject> copy = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
    copy->SetActive(true);
    copy->get_transform()->SetParent(templ->get_transform()->get_parent(), false);
    return copy;
}
Ref<System::Object> UiSprite(const char* name)
{
    return Ui::UIManager::HasInstance() ? Ref<System::Object>(Ui::UIManager::Instance()->GetSprite(String::New(name)).Get()) : nullptr;
}
void LoadTexture(const char* name, const Ref<ZorvoEngine::UI::RawImage>& image)
{
    if (!IsDead(image.Get()))
        TextureLoader::LoadToImage(String::New(name), image, false, nullptr);
}
Win73Ctrl* Ctrl() { return Win73Ctrl::Instance(); }
} // namespace

const Color DrawWindow::kGradeBack[3] = {Bytes(37, 97, 122, 160), Bytes(120, 75, 124, 160), Bytes(229, 203, 89, 160)};
const Color DrawWindow::kGradeName[3] = {Bytes(92, 203, 255, 255), Bytes(228, 114, 255, 255), Bytes(255, 255, 0, 255)};

// ---- The role list's row cell -------------------------------------------------------------------

void Win73RoleRowCell::Ctor()
{
    ZorvoEngine::UI::UIComponentBase::Ctor();
    rowSlots = System::Array<Win73RoleSlot>::New(kSlotCount);
}

void Win73RoleRowCell::SetIndex(int32_t row)
{
    if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(DrawWindow::kWindowId); !IsDead(view.Get()))
        view->FillListRow(row, rowSlots);
}

// ---- Set-up and opening -------------------------------------------------------------------------

void DrawWindow::Ctor() { UIWindow::Ctor(); }

Ref<String> DrawWindow::GetWindowName() { return String::New(u"Wn073Draw"); }

int32_t DrawWindow::PoolNameText(int32_t kind) { return kind >= 1 && kind <= kKinds ? 20093 + kind : 36204; }

void DrawWindow::OnInit()
{
    Win73View::Install(this);
    m_NeedsBuild = true;
    static const int32_t kLabels[] = {20086, 20087, 20088, 20090, 36205, 36205, 20093, 20091, 20488, 20105, 20082, 20105, 20108};
    int32_t at = 0;
    for (int32_t id : kLabels)
        SetText(At(labelTexts, at++), Text(id));
    SetText(At(labelTexts, at++), Text(20089, String::Empty()));
    SetText(At(labelTexts, at++), Text(20099, 23, 59));
    SetText(drawsLeftText, String::New("10"));
    if (!IsDead(roleList.Get()))
        roleList->EnsureInitialized();
    if (Ref<ZorvoEngine::UI::Button> fourth = At(drawButtons, 3); !IsDead(fourth.Get()))
        m_DrawEffect = EffectManager::Instance()->PlayEffect(0, kDrawEffect, true, fourth->get_transform());
}

void DrawWindow::OnDestroy()
{
    Win73View::Uninstall(this);
    EffectManager::StopEffect(Ref<System::Object>(m_DrawEffect.Get()));
    m_DrawEffect = nullptr;
    UIWindow::OnDestroy();
}

void DrawWindow::OnShow(bool shown)
{
    if (!shown)
        return;
    Win73Ctrl* draw = Ctrl();
    if (!m_OpenedSinceClose)
    {
        draw->currentKind = Win73Ctrl::GetDefaultKind();
        draw->selectedKind = draw->GetCurrentKind();
        m_OpenedSinceClose = true;
    }
    if (m_NeedsBuild)
    {
        m_NeedsBuild = false;
        BuildTabs();
        BuildStrip();
    }
    else
        for (int32_t i = 0; i < static_cast<int32_t>(m_Tabs.size()); ++i)
            ApplyTab(i);
    ShowPoolName(draw->selectedKind, true);
    FillStrip(draw->selectedKind);
    RefreshTabs(draw->GetCurrentKind());
    LoadBackgrounds();
    SetActive(listPanel, false);
    SetActive(levelPanel, false);
    ShowStripModels(true);
    for (int32_t i = 0; mainViewParts.Get() && i < mainViewParts->GetLength(); ++i)
        SetActive((*mainViewParts)[i], false);
    SetActive(noticePanel, false);
    SetActive(tipPanel, false);
    SetActive(mainPanel, true);
    SetText(hintText, Win73Ctrl::GetDrawHintText());
    SetText(hintText2, Text(20093));
    Ref<System::Array<uint8_t>> entries = System::Array<uint8_t>::New(2);
    (*entries)[0] = 2;
    (*entries)[1] = 3;
    System::WeakRef<DrawWindow> weak = Ref<DrawWindow>(this);
    Mod3Sub30Ctrl::Instance()->QueryMany(
        entries,
        [weak](bool ok, const Ref<System::Array<uint8_t>>&) {
            Ref<DrawWindow> self = weak.Lock();
            if (IsDead(self.Get()))
                return;
            const Mod3Sub30Ctrl* prices = Mod3Sub30Ctrl::Instance();
            SetText(self->priced2Text, ok ? String::New(std::to_string(prices->GetCountA(2))) : String::Empty());
            SetText(self->priced3Text, ok ? String::New(std::to_string(prices->GetCountA(3))) : String::Empty());
        },
        false, nullptr);
    RefreshCounters(String::Empty());
    ShowPage(pageToggle);
    m_NoticeOn = false;
    SetActive(noticeMarker, false);
    draw->RefreshTokenCounts();
    PlayerData* player = PlayerData::Instance();
    if (!player->HasFlag(1008))
        player->SetFlag(1008);
    const uint8_t kind = draw->GetCurrentKind();
    draw->BuildKindPool(kind);
    draw->QueryKindLevel(kind);
    draw->QueryKindExp(kind, false);
}

void DrawWindow::BuildTabs()
{
    for (int32_t i = 0; i < kKinds; ++i)
        m_TabData[static_cast<size_t>(i)] = {PoolNameText(i + 1), kTabIcons[i], ConfigTables::GetPairBaseValue(i + 1)};
    m_Tabs.clear();
    if (IsDead(tabTemplate.Get()))
        return;
    for (int32_t i = 0; i < kKinds; ++i)
    {
        TabSlot slot;
        slot.root = Copy(tabTemplate);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(slot.root.Get()), String::New("PoolTab" + std::to_string(i + 1)));
        slot.button = slot.root->GetComponent<ZorvoEngine::UI::Button>();
        slot.icon = Part<ZorvoEngine::UI::RawImage>(slot.root, "Icon");
        slot.lockOverlay = PartObject(slot.root, "Lock");
        slot.image2 = Part<ZorvoEngine::UI::Image>(slot.root, "Back");
        slot.nameText = Part<ZorvoEngine::UI::Text>(slot.root, "Name");
        slot.highlightA = PartObject(slot.root, "HighlightA");
        slot.highlightB = PartObject(slot.root, "HighlightB");
        m_Tabs.push_back(slot);
        ApplyTab(i);
    }
    tabTemplate->SetActive(false);
}

void DrawWindow::ApplyTab(int32_t i)
{
    const TabSlot& slot = m_Tabs[static_cast<size_t>(i)];
    const TabData& data = m_TabData[static_cast<size_t>(i)];
    LoadTexture(data.iconTexture, slot.icon);
    SetText(slot.nameText, Text(data.nameTextId));
    const int32_t kind = i + 1;
    Listen(slot.button, [kind] {
        if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
            view->SelectKind(kind);
    });
}

void DrawWindow::BuildStrip()
{
    m_Strip.clear();
    if (IsDead(stripTemplate.Get()))
        return;
    for (int32_t i = 0; i < kStripSlots; ++i)
    {
        StripSlot slot;
        slot.root = Copy(stripTemplate);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(slot.root.Get()), String::New("StripSlot" + std::to_string(i)));
        slot.badgeImage = Part<ZorvoEngine::UI::Image>(slot.root, "Badge");
        slot.gradeImage = Part<ZorvoEngine::UI::Image>(slot.root, "Grade");
        slot.backImage = Part<ZorvoEngine::UI::RawImage>(slot.root, "Back");
        slot.button = Part<ZorvoEngine::UI::Button>(slot.root, "RoleButton");
        slot.nameText = Part<ZorvoEngine::UI::Text>(slot.root, "Name");
        slot.modelRoot = PartObject(slot.root, "ModelRoot");
        Ref<GameObject> holder = PartObject(slot.modelRoot, "ModelHolder");
        slot.modelHolder = IsDead(holder.Get()) ? nullptr : holder->get_transform();
        m_Strip.push_back(slot);
    }
    stripTemplate->SetActive(false);
}

// ---- Tabs, counters and pages -------------------------------------------------------------------

void DrawWindow::SelectKind(int32_t kind)
{
    Win73Ctrl* draw = Ctrl();
    if (kind == draw->selectedKind || kind < 1 || kind > kKinds)
        return;
    FillStrip(kind);
    draw->selectedKind = static_cast<uint8_t>(kind);
    SetActive(ObjectOf(levelValueMainText), draw->IsSelectedKindUnlocked());
    ShowPoolName(kind, true);
    if (draw->IsSelectedKindUnlocked())
    {
        SetTokenIndicators(Win73Ctrl::HasTokens());
        draw->currentKind = draw->selectedKind;
        RefreshTabs(draw->currentKind);
        draw->QueryKindExp(draw->currentKind, false);
        draw->QueryKindLevel(draw->currentKind);
        return;
    }
    RefreshTabs(draw->selectedKind);
    draw->ShowKindLockedMessage();
    draw->currentKind = Win73Ctrl::GetDefaultKind();
    SetTokenIndicators(false);
}

void DrawWindow::RefreshTabs(int32_t kind)
{
    PlayerData* player = PlayerData::Instance();
    for (size_t i = 0; i < m_Tabs.size(); ++i)
    {
        const TabSlot& slot = m_Tabs[i];
        const uint16_t flag = m_TabData[i].unlockFlag;
        SetActive(slot.lockOverlay, flag != 0 && !player->HasFlag(flag));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(slot.icon.Get()), UIPalette::Entry(47));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(slot.nameText.Get()), UIPalette::Entry(45));
        SetActive(slot.highlightA, false);
        SetActive(slot.highlightB, false);
    }
    if (kind >= 1 && kind <= static_cast<int32_t>(m_Tabs.size()))
    {
        const size_t i = static_cast<size_t>(kind - 1);
        const uint16_t flag = m_TabData[i].unlockFlag;
        if (flag == 0 || player->HasFlag(flag))
        {
            SetColour(Ref<ZorvoEngine::UI::Graphic>(m_Tabs[i].icon.Get()), kWhite);
            SetColour(Ref<ZorvoEngine::UI::Graphic>(m_Tabs[i].nameText.Get()), kWhite);
            SetActive(m_Tabs[i].highlightA, true);
            SetActive(m_Tabs[i].highlightB, true);
        }
    }
    SetDrawButtonsEnabled(Ctrl()->IsSelectedKindUnlocked());
}

void DrawWindow::PlayDrawEffect(bool play)
{
    if (!play)
    {
        EffectManager::StopEffect(Ref<System::Object>(m_DrawEffect.Get()));
        m_DrawEffect = nullptr;
        return;
    }
    Ref<ZorvoEngine::UI::Button> fourth = At(drawButtons, 3);
    if (!m_DrawEffect && !IsDead(fourth.Get()))
        m_DrawEffect = EffectManager::Instance()->PlayEffect(0, kDrawEffect, true, fourth->get_transform());
}

void DrawWindow::SetDrawButtonsEnabled(bool enabled)
{
    m_DrawEnabled = enabled;
    for (int32_t i = 0; drawButtons.Get() && i < drawButtons->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Button> button = (*drawButtons)[i]; !IsDead(button.Get()))
            button->set_enabled(enabled);
    PlayDrawEffect(enabled);
    for (int32_t i = 0; drawButtonImages.Get() && i < drawButtonImages->GetLength(); ++i)
        SetSprite((*drawButtonImages)[i], UiSprite(!enabled ? kSpriteOff : i < 2 ? kSpriteOnce : kSpritePriced));
}

void DrawWindow::SetTokenIndicators(bool has)
{
    SetActive(tokenGroup, has);
    SetActive(tokenGroup2, has);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(onceCostText.Get()), has ? kWhite : kRed);
    SetActive(tenTokenMarker, has);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(tenCostText.Get()), has ? kWhite : kRed);
}

void DrawWindow::ShowPoolName(int32_t kind, bool showHeader)
{
    SetActive(poolHeader, showHeader);
    SetText(poolNameText, Text(PoolNameText(kind)));
}

void DrawWindow::RefreshCounters(const Ref<String>& message)
{
    Win73Ctrl* draw = Ctrl();
    SetText(onceCostText, String::New("1"));
    draw->QueryDrawCounter(2);
    SetTokenIndicators(Win73Ctrl::HasTokens());
    SetText(tenCostText, String::New("10"));
    const bool ten = Win73Ctrl::CountTokens() >= 10;
    SetActive(tenTokenMarker, ten);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(tenCostText.Get()), ten ? kWhite : kRed);
    const Mod3Sub30Ctrl* prices = Mod3Sub30Ctrl::Instance();
    SetText(priced2Text, String::New(std::to_string(prices->GetCountA(2))));
    SetText(priced3Text, String::New(std::to_string(prices->GetCountA(3))));
    if (message && message->get_Length() > 0)
        GameUtil::ShowMessage(message, kMessageNotice);
}

void DrawWindow::RefreshFromState()
{
    Win73Ctrl* draw = Ctrl();
    // The tokens the bag holds and the gold the purse holds, as a draw paid them.
    SetText(tokenCountText, String::New(std::to_string(GameUtil::CountItem(Win73Ctrl::kToken))));
    SetText(currencyText, String::New(std::to_string(PlayerData::Instance()->GetCurrency1())));
    if (draw->IsSelectedKindUnlocked())
    {
        SetTokenIndicators(Win73Ctrl::HasTokens());
        const bool ten = Win73Ctrl::CountTokens() >= 10;
        SetActive(tenTokenMarker, ten);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(tenCostText.Get()), ten ? kWhite : kRed);
    }
    // The pools a flag unlocked meanwhile.
    PlayerData* player = PlayerData::Instance();
    for (size_t i = 0; i < m_Tabs.size(); ++i)
        SetActive(m_Tabs[i].lockOverlay, m_TabData[i].unlockFlag != 0 && !player->HasFlag(m_TabData[i].unlockFlag));
    // The level panel while it shows: its tickets and the pool's level and experience.
    if (!IsDead(levelPanel.Get()) && levelPanel->get_activeSelf())
        ShowKindLevel(draw->GetCurrentKind(), true);
}

void DrawWindow::OnPageToggle(bool on)
{
    pageToggle = on;
    ShowPage(on);
}

void DrawWindow::ShowPage(bool on)
{
    SetColour(pageATab, on ? kWhite : UIPalette::Entry(45));
    SetColour(pageBTab, on ? UIPalette::Entry(45) : kWhite);
    SetActive(pageA, on);
    SetActive(pageB, !on);
}

// ---- The featured strip -------------------------------------------------------------------------

void DrawWindow::LoadBackgrounds()
{
    LoadTexture(kBackgroundTexture, backgroundImage);
    for (const StripSlot& slot : m_Strip)
        LoadTexture(kStripBackTexture, slot.backImage);
}

void DrawWindow::FillStrip(int32_t kind)
{
    const std::vector<Win12Row> heads = Ctrl()->BuildKindPool(kind)[2];
    for (const StripSlot& slot : m_Strip)
        SetActive(slot.root, false);
    const int32_t n = static_cast<int32_t>(std::min(heads.size(), m_Strip.size()));
    for (int32_t k = 0; k < n; ++k)
    {
        const StripSlot& slot = m_Strip[static_cast<size_t>(k)];
        const uint16_t roleId = heads[static_cast<size_t>(k)].GetRoleId();
        const RoleRow role = ConfigTables::GetRoleRow(roleId);
        SetActive(slot.root, true);
        SetText(slot.nameText, GameUtil::GetRoleName(roleId));
        SetOverride(slot.gradeImage, GameUtil::GetOffsetSprite(role.grade + 1));
        SetSprite(slot.badgeImage, GameUtil::GetOffsetSprite232(RoleFields::MarkNumber(role)));
        Listen(slot.button, [roleId] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->OnFeaturedRole(roleId);
        });
        if (IsDead(slot.modelHolder.Get()))
            continue;
        // The role's model in the slot: the holder's earlier children hidden, its first
        // appearance or, without one, its body kind.
        for (int32_t c = 0; c < slot.modelHolder->get_childCount(); ++c)
            slot.modelHolder->GetChild(c)->get_gameObject()->SetActive(false);
        const bool listed = role.appearanceIds.Get() && role.appearanceIds->GetLength() > 0 && (*role.appearanceIds)[0] != 0;
        Ref<EffectDisplayInfo> info =
            listed ? EffectDisplayInfo::FromIdList((*role.appearanceIds)[0], role, 0) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(role), 1);
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(k, slot.modelHolder, info, nullptr, true));
        m_ModelCount = std::max(m_ModelCount, k + 1);
    }
    SetActive(stripArrowLeft, n > 4);
    SetActive(stripArrowRight, n > 4);
    if (n <= 4 && !IsDead(stripScroll.Get()))
        stripScroll->set_movementType(2);
}

void DrawWindow::OnFeaturedRole(uint16_t roleId)
{
    if (!Ctrl()->CanViewRoleDetail())
    {
        NoticeText(39125);
        return;
    }
    PlayDrawEffect(false);
    System::WeakRef<DrawWindow> weak = Ref<DrawWindow>(this);
    RoleListFilter::Instance()->OpenRolePicker(roleId, [weak] {
        if (Ref<DrawWindow> self = weak.Lock(); !IsDead(self.Get()))
            self->PlayDrawEffect(true);
    });
}

// ---- The role list ------------------------------------------------------------------------------

int32_t DrawWindow::ListRowCount() const
{
    const Win73Ctrl* draw = Win73Ctrl::Instance();
    const auto rows = [](size_t n) { return static_cast<int32_t>((n + kRowSlots - 1) / kRowSlots); };
    return rows(draw->gradeLists[2].size()) + rows(draw->gradeLists[1].size());
}

void DrawWindow::ShowStripModels(bool shown)
{
    for (const StripSlot& slot : m_Strip)
        SetActive(slot.modelRoot, shown);
}

void DrawWindow::OpenPoolList(int32_t kind)
{
    SetActive(listPanel, true);
    ShowStripModels(false);
    SetText(listTitleText, Text(20082));
    Ctrl()->BuildKindPool(kind);
    RefreshPoolList();
}

void DrawWindow::RefreshPoolList()
{
    if (IsDead(roleList.Get()))
        return;
    roleList->SetCount(ListRowCount());
    roleList->ScrollToIndex(0);
    roleList->RefreshItems();
}

void DrawWindow::FillListRow(int32_t r, const Ref<System::Array<Win73RoleSlot>>& slots)
{
    Win73Ctrl* draw = Ctrl();
    const auto rows = [](size_t n) { return static_cast<int32_t>((n + kRowSlots - 1) / kRowSlots); };
    const int32_t g3 = rows(draw->gradeLists[2].size());
    const int32_t g2 = rows(draw->gradeLists[1].size());
    int32_t c = 0;
    int32_t grade = 0;
    if (r >= 0 && r < g3)
    {
        grade = 3;
        c = r;
    }
    else if (r >= g3 && r < g3 + g2)
    {
        grade = 2;
        c = r - g3;
    }
    if (grade == 0 || !slots.Get())
        return;
    const std::vector<Win12Row>& list = draw->gradeLists[static_cast<size_t>(grade - 1)];
    draw->gradeRows = list;
    const Color back = kGradeBack[grade - 1];
    const Color name = kGradeName[grade - 1];
    for (int32_t i = 0; i < kRowSlots && i < slots->GetLength(); ++i)
    {
        Win73RoleSlot& slot = slots->Data()[i];
        SetActive(ObjectOf(slot.button), false);
        SetActive(ObjectOf(slot.frameImage), false);
        SetActive(ObjectOf(slot.iconImage), false);
        SetActive(ObjectOf(slot.gradeImage), false);
        SetActive(ObjectOf(slot.nameText), false);
        const size_t at = static_cast<size_t>(c * kRowSlots + i);
        if (at < list.size())
        {
            const uint16_t roleId = list[at].GetRoleId();
            const RoleRow role = ConfigTables::GetRoleRow(roleId);
            SetText(slot.nameText, Text(static_cast<int32_t>(role.nameTextId)));
            SetOverride(slot.iconImage, GameUtil::GetRoleIcon(roleId));
            SetOverride(slot.frameImage, GameUtil::GetQualitySprite(role.grade + 1));
            SetOverride(slot.gradeImage, GameUtil::GetOffsetSprite(role.grade + 1));
            SetColour(slot.nameText.Get() ? Ref<ZorvoEngine::UI::Graphic>(slot.nameText.Get()) : nullptr, name);
            const bool shown = role.grade != 1 && roleId != 0;
            SetActive(ObjectOf(slot.button), shown);
            SetActive(ObjectOf(slot.frameImage), shown);
            SetActive(ObjectOf(slot.iconImage), shown);
            SetActive(ObjectOf(slot.gradeImage), shown);
            SetActive(ObjectOf(slot.nameText), shown);
            Listen(slot.button, [roleId] { RoleListFilter::Instance()->OpenRolePicker(roleId, nullptr); });
        }
        else if (!IsDead(slot.button.Get()))
            slot.button->get_clickEvent()->RemoveAllListeners();
        SetColour(slot.background1, back);
        SetColour(slot.background2, back);
        SetColour(slot.background3, back);
        SetActive(ObjectOf(slot.button), at < list.size() ? grade != 1 && list[at].GetRoleId() != 0 : true);
        SetActive(ObjectOf(slot.background1), grade != 1);
        SetActive(ObjectOf(slot.background2), false);
        SetActive(ObjectOf(slot.background3), false);
    }
}

// ---- Buttons ------------------------------------------------------------------------------------

void DrawWindow::OnButton(int32_t index)
{
    Win73Ctrl* draw = Ctrl();
    switch (index)
    {
    case 0:
    {
        SetActive(mainPanel, false);
        m_NoticeOn = false;
        int32_t models = 0;
        for (const StripSlot& slot : m_Strip)
            if (!IsDead(slot.modelHolder.Get()))
                models += slot.modelHolder->get_childCount();
        for (int32_t i = 0; i < models; ++i)
            GameObjectPool::ReleaseAt(i);
        m_ModelCount = 0;
        UIManager::Back();
        m_OpenedSinceClose = false;
        return;
    }
    case 1: DrawChecks(1, 0); return;
    case 2: DrawChecks(10, 1); return;
    case 3:
    case 4:
    {
        const uint8_t entry = static_cast<uint8_t>(index - 1);
        System::WeakRef<DrawWindow> weak = Ref<DrawWindow>(this);
        Mod3Sub30Ctrl::Instance()->QueryOne(
            entry,
            [weak, entry](bool ok, const Ref<System::Array<uint8_t>>& ids) {
                if (Ref<DrawWindow> self = weak.Lock(); !IsDead(self.Get()))
                    self->OnPricedEntry(entry, ok, ids);
            },
            false, 0);
        return;
    }
    case 5:
        SetActive(mainPanel, true);
        SetActive(listPanel, false);
        SetActive(levelPanel, false);
        ShowStripModels(true);
        ShowPoolName(draw->selectedKind, true);
        RefreshTabs(draw->GetCurrentKind());
        return;
    case 8:
        PlayDrawEffect(false);
        ShowPoolName(draw->GetCurrentKind(), false);
        OpenPoolList(draw->GetCurrentKind());
        return;
    case 9:
        PlayDrawEffect(false);
        ShowPoolName(draw->GetCurrentKind(), false);
        draw->QueryKindExp(draw->GetCurrentKind(), true);
        return;
    case 12: draw->UseKindTickets(); return;
    case 13:
        SetActive(noticeMarker, m_NoticeOn);
        SetActive(noticePanel, m_NoticeOn);
        return;
    default: return;
    }
}

bool DrawWindow::HasTokenStack(int32_t n)
{
    Ref<System::Array<EquipRecord>> records = PlayerData::Instance()->GetEquipRecords();
    for (int32_t i = 0; records.Get() && i < records->GetLength(); ++i)
        if ((*records)[i].itemId == Win73Ctrl::kToken && (*records)[i].quantity >= n)
            return true;
    return false;
}

void DrawWindow::DrawChecks(int32_t need, uint8_t mode)
{
    Win73Ctrl* draw = Ctrl();
    const uint8_t kind = draw->GetCurrentKind();
    if (kind == 0 || kind > kKinds)
        return;
    if (!HasTokenStack(need))
    {
        RefreshCounters(Text(28020));
        return;
    }
    // Tokens pay: the purse is not asked; the draw brings a general and may bring items.
    if (!TellRefusal({0, 0, true, true}, mode))
        draw->SendDraw(kind, mode);
}

bool DrawWindow::TellRefusal(const Spend::Ask& ask, int32_t mode)
{
    switch (Spend::Check(ask))
    {
    case Spend::Refusal::None: return false;
    case Spend::Refusal::PurseShort:
        GameUtil::ShowDialog3(Text(28098), Text(28002), String::Empty(), nullptr, Text(20004), [] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->OpenShop();
        }, 4);
        return true;
    case Spend::Refusal::BagFull: ShowBagFullDialog(); return true;
    case Spend::Refusal::RosterFull: ShowRolesFullDialog(mode); return true;
    case Spend::Refusal::RoleInFormation: Spend::Tell(Spend::Refusal::RoleInFormation, ask); return true;
    }
    return true;
}

void DrawWindow::OnPricedEntry(uint8_t entry, bool ok, const Ref<System::Array<uint8_t>>& ids)
{
    if (!ok || !ids.Get() || ids->GetLength() == 0 || (*ids)[0] != entry)
    {
        GAME_LOG1(String::New("Window 73: the price of draw entry " + std::to_string(entry) + " did not come"));
        return;
    }
    Win73Ctrl* draw = Ctrl();
    const uint8_t kind = draw->GetCurrentKind();
    if (kind == 0 || kind > kKinds)
        return;
    if (TellRefusal({1, Mod3Sub30Ctrl::Instance()->GetCountA(entry), true, true}, entry))
        return;
    draw->SendDraw(kind, entry);
    draw->QueryDrawCounter(entry);
}

void DrawWindow::ShowBagFullDialog()
{
    GameUtil::ShowDialog3(
        Text(28097), Text(38144), Text(38142),
        [] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->OpenWin18();
        },
        Text(38143),
        [] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->OpenBag();
        },
        4);
}

void DrawWindow::ShowRolesFullDialog(int32_t mode)
{
    GameUtil::ShowDialog3(
        Text(28010), Text(28011), Text(28013),
        [mode] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->DrawAnyway(mode);
        },
        Text(38142),
        [] {
            if (Ref<DrawWindow> view = UIManager::GetWindowAs<DrawWindow>(kWindowId); !IsDead(view.Get()))
                view->OpenWin18();
        },
        4);
}

void DrawWindow::DrawAfterBagWarning(int32_t mode)
{
    if (!TellRefusal({0, 0, false, true}, mode))
        Ctrl()->SendDraw(Ctrl()->GetCurrentKind(), static_cast<uint8_t>(mode));
}

void DrawWindow::DrawAnyway(int32_t mode) { Ctrl()->SendDraw(Ctrl()->GetCurrentKind(), static_cast<uint8_t>(mode)); }
void DrawWindow::OpenBag() { Win71Ctrl::Instance()->OpenPage(0); }
void DrawWindow::OpenWin18() { Win18Ctrl::Instance()->OpenPage(0); }
void DrawWindow::OpenRoleList() { UIManager::Navigate(16); }
void DrawWindow::OpenShop() { UIManager::Navigate(78); }

// ---- Results and the tip panel ------------------------------------------------------------------

void DrawWindow::ShowResults(const Ref<String>& note, int32_t titleTextId)
{
    Win73Ctrl* draw = Ctrl();
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    popup->SetList(draw->pendingResults, true);
    if (!draw->pendingResults.empty())
        popup->ShowWithHint(note, Text(titleTextId), true);
    draw->pendingResults.clear();
}

int32_t DrawWindow::PickTipText() { return Win73Ctrl::Roll()(21049, 21054); }

void DrawWindow::ShowTipPanel()
{
    SetActive(tipPanel, true);
    LoadTexture(kTipTexture, tipImage);
    SetText(tipTitleText, Text(20111));
    const int32_t r = PickTipText();
    SetText(tipText1, Text(r));
    SetText(tipText2, Text(r - 937));
}

void DrawWindow::ShowResultsAfterTip()
{
    SetActive(tipPanel, false);
    ItemListPopupCtrl::Instance()->SetList(Ctrl()->pendingResults, false);
    ShowResults(resultNote, 20109);
}

// ---- Counters the controller sets ---------------------------------------------------------------

void DrawWindow::SetDrawsLeftText(int32_t drawsLeft) { SetText(drawsLeftText, String::New(std::to_string(drawsLeft))); }
void DrawWindow::SetTokenCountText(uint16_t tokens) { SetText(tokenCountText, String::New(std::to_string(tokens))); }
void DrawWindow::SetCurrencyText(uint32_t amount) { SetText(currencyText, String::New(std::to_string(amount))); }

// ---- The level panel ----------------------------------------------------------------------------

void DrawWindow::SetTicketButton(bool enabled)
{
    // Drawn off when no ticket can be used, yet still tapped: the use then says why not.
    if (!IsDead(useTicketButton.Get()))
        useTicketButton->set_enabled(true);
    SetSprite(useTicketImage, UiSprite(enabled ? kSpriteOnce : kSpriteOff));
}

void DrawWindow::ShowTicketTip(uint16_t itemId) { GameUtil::ShowItemTip(itemId); }

void DrawWindow::ShowKindLevel(int32_t kind, bool show)
{
    Win73Ctrl* draw = Ctrl();
    const uint8_t level = draw->GetKindLevelEntry(kind).count;
    // The level's value, and the experience the next level needs (the top level's at the top).
    const GrowthRow row = ConfigTables::GetGrowthRow(level);
    const uint8_t value = row.value7;
    const uint8_t nextId = level >= Win73Ctrl::kTopLevel && level < 255 ? Win73Ctrl::kTopLevel : static_cast<uint8_t>(level + 1);
    const uint16_t need = ConfigTables::GetGrowthRow(nextId).value6;
    const uint16_t exp = draw->GetKindExpEntry(kind).value;
    const uint16_t ticket = static_cast<uint16_t>(Win73Ctrl::kTicketBase + draw->GetCurrentKind());
    const ItemRow item = ConfigTables::GetItemRow(ticket);
    SetActive(levelPanel, show);
    if (show)
        ShowStripModels(false);
    SetText(levelTitleText, Text(20105));
    SetText(levelValueText, Text(38140, value));
    // What the next level still needs, not a fixed 0 beside a progress that says otherwise; the top
    // level needs nothing more.
    const int32_t more = level >= Win73Ctrl::kTopLevel ? 0 : std::max(0, int32_t{need} - int32_t{exp});
    SetText(levelNoteText, Text(21356, more));
    SetText(levelLabelText, Text(38032));
    SetText(levelValueText2, Text(21358, value));
    SetText(levelValueMainText, Text(38140, value));
    SetActive(ObjectOf(ticketButton), true);
    SetText(ticketNameText, GameUtil::GetItemName(ticket));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(ticketNameText.Get()), UIPalette::GetQualityColor(static_cast<QualityGrade>(item.quality)));
    SetText(ticketCountText, String::New(std::to_string(GameUtil::CountItem(ticket))));
    const std::string prefix = std::string(kLevelPrefix) + std::to_string(level);
    if (level > 9)
    {
        SetText(levelText, String::Concat(String::New(prefix), Text(38137)));
        SetText(expText, String::Empty());
    }
    else
    {
        SetText(levelText, String::New(prefix));
        SetText(expText, String::Format(String::New(kProgressFormat), String::New(std::to_string(exp)), String::New(std::to_string(need))));
    }
    SetOverride(ticketIcon, GameUtil::GetItemIcon(ticket));
    SetOverride(ticketFrame, GameUtil::GetQualitySprite(item.quality));
    // A level below the top fills by its progress (a need of 0 is met by any progress).
    if (!IsDead(expBar.Get()))
        expBar->set_fillAmount(level >= Win73Ctrl::kTopLevel ? 1.0f : need == 0 ? (exp >= need ? 1.0f : 0.0f) : std::min(1.0f, float(exp) / float(need)));
    Listen(ticketButton, [ticket] { GameUtil::ShowItemTip(ticket); });
    SetTicketButton(draw->IsSelectedKindUnlocked() && draw->CanUseTickets(level));
}
} // namespace Game

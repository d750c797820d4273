#include "Game/Formation/Views/Win13Window.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(PlaceIndexTag)
{
    ZORVO_FIELDS(GAME_PLACE_INDEX_TAG_FIELDS)
}

GAME_DEFINE_CLASS(PostLinkRowCell)
{
    ZORVO_FIELDS(GAME_POST_LINK_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win13Window)
{
    ZORVO_FIELDS(GAME_WIN13_WINDOW_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnPageButton);
    ZORVO_METHOD(OnFormationButton);
    ZORVO_METHOD(OnSlotButton);
    ZORVO_METHOD(OnReplaceButton);
    ZORVO_METHOD(OnDetailButton);
    ZORVO_METHOD(OnItemButton);
    ZORVO_METHOD(OnTimedSlotsButton);
    ZORVO_METHOD(OnHomeButton);
    ZORVO_METHOD(OnBackButton);
}

namespace
{
constexpr float kDragCentreRaise = 50;
constexpr float kDragDepth = 400;
constexpr float kGroupPageShift = -133;
constexpr int32_t kItemWindow = 29;
// The timed slots (window 28), which the slots' state leads to.
constexpr int32_t kTimedSlotsWindow = 28;
constexpr int32_t kPickerWindow = 16;
constexpr int32_t kDetailWindow = 15;
constexpr int32_t kPostsFeature = 38;
constexpr uint16_t kPostsLevel = 38;
constexpr uint16_t kItemLevel = 8;
constexpr const char* kLockSprite = "icon_slot_lock";
constexpr const char* kEmptySprite = "icon_slot_empty";
constexpr const char* kEmptyFigureSprite = "icon_figure_empty";
constexpr const char* kLowLevelItemSprite = "icon_item_locked";
constexpr const char* kEmptyItemSprite = "icon_item_empty";
constexpr const char* kEmptyPostSprite = "icon_post_empty";
constexpr uint16_t kMatchEffect = 55;
constexpr uint16_t kSlotHintEffect = 55;
constexpr const char* kUnlockablePostSprite = "icon_post_unlock";
constexpr const char* kLockedPostSprite = "icon_post_lock";
constexpr const char16_t* kBackgrounds[3] = {u"formation_back", u"formation_grid", u"formation_front"};
constexpr const char16_t* kPowerFormat = u"{0}";
constexpr const char16_t* kLinePrefix = u"  ";
constexpr const char16_t* kPercentSuffix = u"%";
constexpr const char16_t* kLineEnd = u"\n";

const Color kWhite{1, 1, 1, 1};
const Color kGray{0.5f, 0.5f, 0.5f, 1};
const Color kBlack{0, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};

Win13Window::PointerSource& Win13Pointer()
{
    static Win13Window::PointerSource source;
    return source;
}
Win13Window::HitSource& Win13Hits()
{
    static Win13Window::HitSource source;
    return source;
}

Win13Window::RaySource& Win13Rays()
{
    static Win13Window::RaySource source;
    return source;
}

Win13Window::Pointer Win13ReadPointer()
{
    if (Win13Pointer())
        return Win13Pointer()();
    Win13Window::Pointer p;
    p.position = ZorvoEngine::Input::get_mousePosition();
    p.held = ZorvoEngine::Input::GetMouseButton(0);
    p.pressed = ZorvoEngine::Input::GetMouseButtonDown(0);
    p.released = ZorvoEngine::Input::GetMouseButtonUp(0);
    return p;
}

template<class T>
int32_t Win13Length(const Ref<System::Array<Ref<T>>>& array)
{
    return array.Get() ? array->GetLength() : 0;
}

void SetAnchoredX(const Ref<ZorvoEngine::RectTransform>& rect, float x)
{
    if (IsDead(rect.Get()))
        return;
    const ZorvoEngine::Vector2 p = rect->get_anchoredPosition();
    rect->set_anchoredPosition(ZorvoEngine::Vector2{x, p.y});
}
void SetLocalX(const Ref<ZorvoEngine::Component>& c, float x)
{
    if (IsDead(c.Get()))
        return;
    const Vector3 p = c->get_transform()->get_localPosition();
    c->get_transform()->set_localPosition(Vector3{x, p.y, p.z});
}
Ref<String> Win13Number(int64_t v) { return String::New(std::to_string(v)); }
// The level line: text 20008 is a composite format of one argument, shared with the other windows.
Ref<String> LevelText(const Ref<String>& level) { return GameText::GetTextWith(20008, level); }

// The value of a number in an object's name: its last digit (the prefab names its like buttons
// "Formation0" ... "Formation2").
int32_t Win13NameValue(const Ref<GameObject>& go)
{
    if (IsDead(go.Get()))
        return -1;
    const Ref<String> name = go->get_name();
    if (!name || name->Length() == 0)
        return -1;
    const char16_t last = name->View().back();
    return last >= u'0' && last <= u'9' ? last - u'0' : -1;
}
} // namespace

void Win13Window::SetInputForTests(PointerSource pointer, HitSource hits)
{
    Win13Pointer() = std::move(pointer);
    Win13Hits() = std::move(hits);
}

void Win13Window::SetRayForTests(RaySource rays) { Win13Rays() = std::move(rays); }

void Win13Window::Ctor()
{
    needsMemberCache = 1;
    readParameters = 1;
    selectedPlace = 0;
}

Ref<String> Win13Window::GetWindowName() { return String::New(u"Wn013Formation"); }

void Win13Window::OnInit()
{
    Install(this);
}

void Win13Window::OnDestroy()
{
    Uninstall(this);
    UIWindow::OnDestroy();
}

// ---- Showing ------------------------------------------------------------------------------------

void Win13Window::OnShowWithParams(const WindowArgs& args)
{
    Install(this);
    if (readParameters != 0 && args.Get() && args->GetLength() >= 1)
    {
        // Brought back, it keeps the tab and page it was left on. Opened with the tab alone (the
        // main window's entry, a tip's), it opens on the own formation's page, not on the page an
        // earlier visit left it on (another player's formation).
        tabIndex = TabToShow(tabIndex, static_cast<uint8_t>((*args)[0] - 1));
        page = TabToShow(page, args->GetLength() >= 2 ? (*args)[1] : 0);
    }
    else
        readParameters = 1;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    formationIndex = ctrl->GetSelectedFormation();
    LoadBackgroundImages();
    if (page == 0 || page == 3)
    {
        if (needsMemberCache != 0)
        {
            needsMemberCache = 0;
            ctrl->InitFormationPower();
        }
        Refresh();
    }
    else if (page == 1)
        m_Group.RequestMembers();
    else if (page == 2)
        Refresh();
    if (page == 0)
        ctrl->QueryTimedSlots();
}

void Win13Window::OnShow(bool shown)
{
    if (shown)
        Install(this);
}

void Win13Window::ResetToOwnFormation(bool reset)
{
    if (!reset)
        return;
    tabIndex = 0;
    page = 0;
    formationIndex = Win13Ctrl::Instance()->GetSelectedFormation();
    LoadBackgroundImages();
    Refresh();
    Win13Ctrl::Instance()->QueryTimedSlots();
}

void Win13Window::LoadBackgroundImages()
{
    // The three pictures of the scene are part of the window's prefab here.
    for (const char16_t* name : kBackgrounds)
        (void)name;
}

Ref<String> Win13Window::GetTargetText(int32_t code) { return GameText::GetText(69800 + code); }

void Win13Window::SetTimedStateText(uint8_t state)
{
    const int32_t text = state == 1 ? 20081 : state == 2 ? 20009 : 20080;
    SetText(timedStateText, GameText::GetText(text));
    SetActive(timedStateBadge, state == 2);
}

void Win13Window::Refresh()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ShowFormationItem();
    RefreshTabs();
    if (page <= 2)
    {
        SetAnchoredX(layoutRect, 220);
        SetText(hintTextA, GameText::GetText(69942));
        SetText(hintTextB, GameText::GetText(69940));
        if (!IsDead(modelRoot.Get()))
            modelRoot->get_transform()->set_localPosition(Vector3{page == 0 ? 0.0f : 133.0f, -60, 0});
        if (page == 1)
        {
            SetText(hintTextA, GameText::GetText(220178));
            SetText(hintTextB, GameText::GetText(20683));
            SetText(titleText, GameText::GetText(220177));
            SetAnchoredX(layoutRect, 260);
        }
        else
            SetText(titleText, GameText::GetText(21064));
        // A hint that invites a drag stands only where a drag acts: never on the viewed formation,
        // and on the group formation only for its first member, who alone moves the figures.
        SetActive(IsDead(hintTextA.Get()) ? nullptr : hintTextA->get_gameObject(), page != 2);
        SetActive(IsDead(hintTextB.Get()) ? nullptr : hintTextB->get_gameObject(), page != 1 || m_Group.isFirstMember);
        if (page == 0)
        {
            SetLocalX(rightColumn, 180);
            const bool lowLevel = PlayerData::Instance()->GetLevel() < kItemLevel;
            if (lowLevel)
            {
                SetText(itemName, GameText::GetText(21662));
                SetSprite(itemIcon, NamedSprite(kLowLevelItemSprite));
                SetImageSize(itemIcon, 67, 67);
            }
            if (!IsDead(itemButton.Get()))
                Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(itemButton.Get()), !lowLevel);
        }
        // The other player's item is only shown; the own item is chosen from the figure page too.
        else if (!IsDead(itemButton.Get()))
            Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(itemButton.Get()), page == 1);
        SetActive(bubble, false);
        SetActive(itemPanelObject, true);
        SetActive(IsDead(layoutObjectC.Get()) ? nullptr : layoutObjectC->get_gameObject(), true);
        SetActive(layoutObjectA, true);
        SetActive(layoutObjectB, true);
        SetActive(pageThreeObject, false);
        SetActive(pageZeroObject, page == 0);
        SetActive(pageZeroObjectB, page == 0);
        if (const Ref<ZorvoEngine::UI::Image> tab = At(tabButtons, 3); !IsDead(tab.Get()))
            SetActive(tab->get_gameObject(), page == 0);
        SelectLeaderPlace();
        RefreshPortraitBar();
        StartLoadModels();
        ctrl->SetPlaceMarkerActive(false);
    }
    else
    {
        HideMemberBubble();
        m_Post.QueryPrices();
        RefreshPostPage();
        SetText(titleText, GameText::GetText(20075));
        SetLocalX(rightColumn, 312);
        SetActive(pageThreeObject, true);
        // The objects of the other pages' layout go with it.
        SetActive(layoutObjectA, false);
        SetActive(layoutObjectB, false);
        SetActive(IsDead(layoutObjectC.Get()) ? nullptr : layoutObjectC->get_gameObject(), false);
        SetActive(pageZeroObject, false);
        SetActive(pageZeroObjectB, false);
        // The member portraits pick nothing on the post page (its own portraits pick the posts'
        // roles); the other pages' portrait bar makes them tappable again.
        for (int32_t i = 0; i < Win13Length(portraitButtons); ++i)
            if (const Ref<ZorvoEngine::UI::Button> button = At(portraitButtons, i); !IsDead(button.Get()))
                Game::Ui::ShowAsPlain(button, true);
        Game::Ui::SwitchControl(itemButton, true);
    }
    for (int32_t i = 0; i < Win13Length(formationButtons); ++i)
    {
        SetColour(At(formationButtons, i), i == formationIndex ? kWhite : kGray);
        SetColour(At(formationLabels, i), i == formationIndex ? kWhite : kGray);
    }
    ctrl->RefreshPlaceColliders();
}

void Win13Window::SelectLeaderPlace()
{
    selectedPlace = (Win13Ctrl::Instance()->GetSlot(formationIndex, 0) >> 8) & 0xFF;
}

void Win13Window::RefreshTabs()
{
    for (int32_t i = 0; i < Win13Length(tabHighlights); ++i)
        SetActive(At(tabHighlights, i), i == tabIndex);
    for (int32_t i = 0; i < Win13Length(tabButtons); ++i)
        SetColour(At(tabButtons, i), i == tabIndex ? kWhite : kGray);
}

void Win13Window::RefreshPortraitBar()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const std::array<FigureRecord, 6>& figures = ctrl->GetFigures();
    const FormationRecord f = ctrl->GetWorkingFormation(formationIndex);
    const int32_t limit = page == 2 ? RoleListFilter::GetOpenSlotLimitFor(ctrl->GetViewedValue()) : RoleListFilter::GetOpenSlotLimit();
    for (int32_t i = 0; i < 6; ++i)
    {
        const Ref<ZorvoEngine::UI::Image> portrait = At(portraits, i);
        if (!IsDead(portrait.Get()))
            portrait->get_transform()->set_localPosition(Vector3{portrait->get_transform()->get_localPosition().x, 0, 0});
        const Ref<ZorvoEngine::UI::Button> button = At(portraitButtons, i);
        if (!IsDead(button.Get()))
            Game::Ui::ShowAsPlain(button, false);
        // Every page starts the slot without its hint: another page's portrait is not empty there.
        StopSlotEffect(i);
        if (i >= 2)
            SetActive(At(slotStateLabels, i - 2) ? At(slotStateLabels, i - 2)->get_gameObject() : nullptr, false);
        const Ref<ZorvoEngine::UI::Text> levelText = i >= 1 ? At(slotLevelTexts, i - 1) : nullptr;
        if (page == 1)
        {
            static const Color pairColours[3] = {ColourFromBytes(247, 242, 83), ColourFromBytes(205, 255, 90), ColourFromBytes(62, 219, 241)};
            SetColour(At(portraitFrames, i), pairColours[i / 2]);
            if (!IsDead(levelText.Get()))
                levelText->get_gameObject()->SetActive(false);
            const FigureRecord& fig = figures[static_cast<size_t>(i)];
            if (fig.roleId == 0)
            {
                SetSprite(portrait, NamedSprite(kEmptyFigureSprite));
                SetImageSize(portrait, 42, 42);
                // No figure to pick there.
                if (!IsDead(button.Get()))
                    Game::Ui::ShowAsPlain(button, true);
                continue;
            }
            SetSprite(portrait, GameUtil::GetRoleIcon(fig.roleId));
            SetImageSize(portrait, 64, 64);
            const int32_t state = m_Group.GetMemberStateAt(fig.placeIndex);
            if (state == 1)
                SetColour(portrait, kWhite);
            else if ((state == 2 || state == 3) && i >= 2)
            {
                const Ref<ZorvoEngine::UI::Text> label = At(slotStateLabels, i - 2);
                if (!IsDead(label.Get()))
                {
                    label->get_gameObject()->SetActive(true);
                    SetText(label, GameText::GetText(state == 2 ? 220078 : 220101));
                }
                SetColour(portrait, ColourFromBytes(46, 46, 46));
            }
            continue;
        }
        SetColour(At(portraitFrames, i), ColourFromBytes(245, 245, 245));
        if (i > limit)
        {
            SetSprite(portrait, NamedSprite(kLockSprite));
            SetImageSize(portrait, 42, 42);
            if (!IsDead(portrait.Get()))
                portrait->get_transform()->set_localPosition(Vector3{portrait->get_transform()->get_localPosition().x, 8, 0});
            if (!IsDead(button.Get()))
                Game::Ui::ShowAsPlain(button, true);
            if (!IsDead(levelText.Get()))
            {
                levelText->get_gameObject()->SetActive(true);
                SetText(levelText, LevelText(Win13Number(GameConstants::kSlotUnlockLevels[i])));
            }
            continue;
        }
        if (!IsDead(levelText.Get()))
            levelText->get_gameObject()->SetActive(false);
        if (page == 2)
        {
            const FigureRecord& fig = figures[static_cast<size_t>(i)];
            SetSprite(portrait, fig.roleId != 0 ? GameUtil::GetRoleIcon(fig.roleId) : NamedSprite(kEmptySprite));
            SetImageSize(portrait, fig.roleId != 0 ? 64.0f : 42.0f, fig.roleId != 0 ? 64.0f : 42.0f);
            // Another player's formation is only looked at: its portraits pick nothing.
            if (!IsDead(button.Get()))
                Game::Ui::ShowAsPlain(button, true);
            continue;
        }
        const uint8_t role = (*f.Slots)[i].RoleIndex;
        if (role == Win13Ctrl::kNoRole)
        {
            SetSprite(portrait, NamedSprite(kEmptySprite));
            SetImageSize(portrait, 42, 42);
            if (!IsDead(portrait.Get()))
                m_SlotEffects[static_cast<size_t>(i)] = EffectManager::Instance()->PlayEffect(0, kSlotHintEffect, true, portrait->get_transform());
            continue;
        }
        SetSprite(portrait, GameUtil::GetRoleIcon(PlayerData::Instance()->GetRole(role).roleId));
        SetImageSize(portrait, 64, 64);
    }
}

void Win13Window::StopSlotEffect(int32_t slot)
{
    Ref<EffectData>& effect = m_SlotEffects[static_cast<size_t>(slot)];
    if (effect.Get())
        EffectManager::StopEffect(Ref<System::Object>(effect.Get()));
    effect = nullptr;
}

void Win13Window::ShowFormationItem()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->BuildItemList();
    EquipRecord shown{};
    if (page == 0 || page == 1)
        shown = ctrl->FindItemBySlot(static_cast<uint16_t>(ctrl->GetSelectedItemSlot())).equip;
    else if (page == 2)
        shown = ctrl->GetViewedItem();
    if (shown.itemId == 0)
    {
        SetSprite(itemIcon, NamedSprite(kEmptyItemSprite));
        SetImageSize(itemIcon, 42, 42);
        SetText(itemName, GameText::GetText(20084));
        SetText(itemLevel, LevelText(String::New(u"-")));
        SetText(itemType, GameText::GetText(69990));
        SetText(itemBonus, String::New(u"\n\n\n"));
        return;
    }
    const ItemRow item = ConfigTables::GetItemRow(shown.itemId);
    const SpecialBonusRow row = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(item.setId & 0xFF));
    if (row.id == 0)
        return;
    const uint16_t grade = FormationItemFields::Grade(shown);
    const uint8_t level = FormationItemFields::Level(shown);
    SetSprite(itemIcon, GameUtil::GetNumberedSpriteB(row.iconNumber));
    SetImageSize(itemIcon, 67, 67);
    SetText(itemName, GameText::GetText(static_cast<int32_t>(row.value2)));
    SetText(itemLevel, LevelText(Win13Number(level + 1)));
    SetText(itemType, GameText::GetText(21140 + grade));
    std::u16string lines;
    for (int32_t i = 0; row.entries && i < row.entries->GetLength() && i < 4; ++i)
    {
        const SpecialBonusEntry& e = (*row.entries)[i];
        if (e.attr == 0)
            continue;
        const float value = std::floor(static_cast<float>(e.base) + static_cast<float>(e.perLevel) * level);
        std::u16string number = e.attr > 28 ? std::u16string(Win13Number(static_cast<int64_t>(std::floor(value / 10)))->View()) + kPercentSuffix
                                             : std::u16string(Win13Number(static_cast<int64_t>(value))->View());
        const Ref<String> label = String::Concat(GetTargetText(e.condition), GameUtil::GetStatName(e.attr));
        const Ref<String> line = String::New(std::u16string(label->View()) + kLinePrefix + number);
        const Color c = i <= grade ? ColourFromBytes(255, 255, 0) : ColourFromBytes(153, 153, 153);
        lines += std::u16string(GameText::ColorText(line, c.r, c.g, c.b, 1)->View()) + kLineEnd;
    }
    SetText(itemBonus, String::New(lines));
}

// ---- Models -------------------------------------------------------------------------------------

void Win13Window::StartLoadModels()
{
    dragging = 0;
    m_KnownHits.clear();
    CoroutineMgr::Start(LoadModelsRoutine());
}

Ref<System::IEnumerator> Win13Window::LoadModelsRoutine()
{
    modelsRequested = 0;
    modelsLoaded = 0;
    modelsLoading = 1;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationRecord f = ctrl->GetWorkingFormation(formationIndex);
    const std::array<FigureRecord, 6> figures = ctrl->GetFigures();
    const Ref<ZorvoEngine::Transform> parent = FigureParent();
    for (int32_t p = 0; p < 9 && page <= 2; ++p)
    {
        RoleRow row{};
        int32_t k = 0;
        if (page == 0)
        {
            // The last slot on the place; its role's appearance number is 1-based.
            for (const FormationSlot& s : *f.Slots)
                if (s.Position == p && s.RoleIndex != Win13Ctrl::kNoRole)
                {
                    const RoleRecord r = PlayerData::Instance()->GetRole(s.RoleIndex);
                    row = r.roleId != 0 ? ConfigTables::GetRoleRow(r.roleId) : RoleRow{};
                    k = r.level2.Level;
                }
        }
        else
            for (const FigureRecord& fig : figures)
                if (fig.placeIndex == p && fig.roleId != 0 && fig.valueByte != 0)
                {
                    row = ConfigTables::GetRoleRow(fig.roleId);
                    k = fig.valueByte;
                }
        // An appearance number outside the row's list gives no model.
        if (row.id == 0 || !row.appearanceIds || k < 1 || k > row.appearanceIds->GetLength())
            continue;
        const uint16_t modelId = (*row.appearanceIds)[k - 1];
        if (modelId == 0)
            continue;
        ++modelsRequested;
        Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(modelId, row, k - 1);
        System::WeakRef<Win13Window> self(this);
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
            p, parent, info,
            [self](int32_t index, const Ref<GameObject>& model) {
                if (Ref<Win13Window> window = self.Lock(); !IsDead(window.Get()))
                    window->OnModelLoaded(index, model);
            },
            true));
    }
    co_return;
}

Ref<ZorvoEngine::Transform> Win13Window::FigureParent() const
{
    if (IsDead(modelRoot.Get()))
        return nullptr;
    const Ref<ZorvoEngine::Transform> root = modelRoot->get_transform();
    const Ref<ZorvoEngine::Transform> figures = root->Find(System::String::New("Figures"));
    return IsDead(figures.Get()) ? root : figures;
}

Vector3 Win13Window::ToFigureSpace(const Vector3& rootLocal) const
{
    const Ref<ZorvoEngine::Transform> parent = FigureParent();
    if (IsDead(parent.Get()) || parent.Get() == modelRoot->get_transform().Get())
        return rootLocal;
    return parent->InverseTransformPoint(modelRoot->get_transform()->TransformPoint(rootLocal));
}

void Win13Window::OnModelLoaded(int32_t place, const Ref<GameObject>& model)
{
    const Vector3 at = ToFigureSpace(Win13Ctrl::Instance()->GetPlacePosition(place));
    if (!IsDead(model.Get()))
    {
        Ref<ZorvoEngine::Transform> t = model->get_transform();
        t->set_localPosition(at);
        t->set_localEulerAngles(Vector3{14, 220, 9});
        t->set_localScale(Vector3{70, 70, 70});
    }
    ++modelsLoaded;
    if (page == 1)
    {
        const int32_t state = m_Group.GetMemberStateAt(place);
        if (state == 1)
            GameObjectPool::SetEntryTint(place, kWhite);
        else if (state == 2 || state == 3)
            GameObjectPool::SetEntryTint(place, ColourFromBytes(46, 46, 46));
    }
}

void Win13Window::ReleaseModels() { GameObjectPool::ReleaseAll(); }

void Win13Window::RefreshPlaceHighlights()
{
    static const Color memberColours[3] = {ColourFromBytes(255, 255, 0), ColourFromBytes(205, 255, 90), ColourFromBytes(62, 219, 241)};
    for (int32_t p = 0; p < 9; ++p)
    {
        if (p != selectedPlace)
        {
            GameObjectPool::SetEntryOutline(p, kBlack);
            continue;
        }
        if (page == 0)
            GameObjectPool::SetEntryOutline(p, kYellow);
        else if (page == 1)
        {
            const int32_t member = m_Group.GetMemberIndexAt(p);
            if (member < 3)
                GameObjectPool::SetEntryOutline(p, memberColours[member]);
        }
    }
}

Ref<System::IEnumerator> Win13Window::SnapRoutine()
{
    co_yield nullptr;
    if (IsDead(this))
        co_return;
    if (page == 1)
        Win13Ctrl::Instance()->PlaceFigureModels();
    else if (page == 0)
        Win13Ctrl::Instance()->PlaceFormationModels();
}

// ---- Picking and dragging -----------------------------------------------------------------------

Vector3 Win13Window::DragPosition(const Pointer& pointer, bool groupPage) const
{
    const float scale = ConfigTables::GetUiScale();
    const Vector3 centre{ZorvoEngine::Screen::get_width() * 0.5f, ZorvoEngine::Screen::get_height() * 0.5f + kDragCentreRaise, kDragDepth};
    Vector3 p{(pointer.position.x - centre.x) * scale, (pointer.position.y - centre.y) * scale, (pointer.position.z - centre.z) * scale};
    // The screen's centre is where the scene of the places stands when the window centres it; a
    // layout that stands it elsewhere takes the model along, so that it stays under the finger.
    if (!IsDead(modelRoot.Get()))
        if (const Ref<ZorvoEngine::Transform> scene = modelRoot->get_transform()->get_parent(); !IsDead(scene.Get()))
        {
            const Vector3 offset = const_cast<Win13Window*>(this)->get_transform()->InverseTransformPoint(scene->get_position());
            p.x -= offset.x;
            p.y -= offset.y;
        }
    if (groupPage)
        p.x += kGroupPageShift;
    return Win13Ctrl::Instance()->ClampToScene(p);
}

void Win13Window::CastHits(const Pointer& pointer)
{
    m_Hits.clear();
    if (Win13Hits())
    {
        Win13Hits()(pointer.position, m_Hits);
        return;
    }
    ZorvoEngine::Ray ray;
    if (Win13Rays())
        ray = Win13Rays()(pointer.position);
    else
    {
        Ref<ZorvoEngine::Camera> camera = Ui::UIManager::HasInstance() ? Ui::UIManager::Instance()->GetUICamera() : nullptr;
        if (IsDead(camera.Get()))
            return;
        ray = camera->ScreenPointToRay(pointer.position);
    }
    Ref<System::Array<ZorvoEngine::RaycastHit>> hits = ZorvoEngine::Physics::RaycastAll(ray);
    // Nearest first: where a general's body stands before the feet of one behind him, a press there
    // takes the general the person sees.
    std::vector<std::pair<float, Ref<GameObject>>> found;
    for (int32_t i = 0; hits && i < hits->GetLength(); ++i)
        if (Ref<ZorvoEngine::Transform> t = (*hits)[i].get_transform(); !IsDead(t.Get()))
            found.emplace_back((*hits)[i].get_distance(), t->get_gameObject());
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& hit : found)
        m_Hits.push_back(std::move(hit.second));
}

int32_t Win13Window::FirstPlaceHit(int32_t& hitIndex)
{
    for (size_t i = 0; i < m_Hits.size(); ++i)
    {
        const int32_t place = PlaceOf(m_Hits[i]);
        if (place == kNotAPlace)
            continue;
        hitIndex = static_cast<int32_t>(i);
        return place;
    }
    hitIndex = -1;
    return -1;
}

int32_t Win13Window::PlaceOf(const Ref<GameObject>& go)
{
    if (IsDead(go.Get()))
        return kNotAPlace;
    // An object's name and tag are read once: a drag frame reads the same few objects again.
    for (const KnownHit& known : m_KnownHits)
        if (known.object.Get() == go.Get())
            return known.place;
    int32_t place = kNotAPlace;
    if (const Ref<String> name = go->get_name(); name && name->View() == kPlaceColliderName)
    {
        const Ref<PlaceIndexTag> tag = go->GetComponent<PlaceIndexTag>();
        place = IsDead(tag.Get()) ? -2 : tag->place;
    }
    if (m_KnownHits.size() >= kKnownHitsKept)
        m_KnownHits.clear();
    m_KnownHits.push_back(KnownHit{go, place});
    return place;
}

void Win13Window::Update()
{
    if (UIManager::IsShown(kItemWindow) || Win56Ctrl::Instance()->IsStepActive() || page == 2)
        return;
    if (modelsLoading != 0 && modelsLoaded == modelsRequested)
    {
        RefreshPlaceHighlights();
        modelsLoading = 0;
    }
    const Pointer pointer = Win13ReadPointer();
    if (dragging == 1 && pointer.held)
        StepDrag(pointer);
    else if (dragging == 1)
        StepRelease(pointer);
    else
        StepPress(pointer);
}

void Win13Window::StepDrag(const Pointer& pointer)
{
    if (page == 1 && !m_Group.isFirstMember)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    HideMemberBubble();
    if (page == 1)
    {
        if (m_Group.GetMemberStateAt(selectedPlace) == 2)
        {
            dragging = 0;
            return;
        }
        const Vector3 at = ToFigureSpace(DragPosition(pointer, true));
        GameObjectPool::SetEntryLocalPosition(selectedPlace, at.x, at.y, at.z);
    }
    else if (page == 0)
    {
        const Vector3 at = ToFigureSpace(DragPosition(pointer, false));
        GameObjectPool::SetEntryLocalPosition(selectedPlace, at.x, at.y, at.z);
    }
    CastHits(pointer);
    int32_t hit = -1;
    const int32_t place = FirstPlaceHit(hit);
    // The marker stands on the place the finger is over, and only there: where it shows is where a
    // release puts the general, and with none shown the general goes back to his place.
    ctrl->SetPlaceMarkerActive(place >= 0);
    if (place >= 0)
        ctrl->ShowPlaceMarker(place);
}

void Win13Window::StepRelease(const Pointer& pointer)
{
    if (!pointer.released)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->SetPlaceMarkerActive(false);
    CastHits(pointer);
    int32_t hit = -1;
    const int32_t target = FirstPlaceHit(hit);
    const int32_t before = hit < 0 ? static_cast<int32_t>(m_Hits.size()) : hit;
    for (int32_t i = 0; i < before; ++i)
        CoroutineMgr::Start(SnapRoutine());
    if (target == -2)
        return; // a place collider without its tag: nothing changes
    if (target >= 0)
    {
        if (page == 1)
        {
            if (m_Group.isFirstMember)
            {
                if (m_Group.GetMemberStateAt(selectedPlace) == 2)
                {
                    dragging = 0;
                    return;
                }
                if (ctrl->MoveFigure(static_cast<uint8_t>(selectedPlace), static_cast<uint8_t>(target)))
                {
                    CoroutineMgr::Start(SnapRoutine());
                    m_Group.SavePlaces();
                }
                else
                    CoroutineMgr::Start(SnapRoutine());
            }
            ctrl->CommitMove();
            ShowGroupBubble(target + 1);
        }
        else if (page == 0)
        {
            const bool moved = target != selectedPlace;
            ctrl->MoveByPlaces(static_cast<uint8_t>(selectedPlace), static_cast<uint8_t>(target), formationIndex);
            CoroutineMgr::Start(SnapRoutine());
            ctrl->CommitMove();
            // A tap shows the general's card; a general moved shows none, so that no card is left
            // over the general who stands behind his new place.
            if (moved)
                HideMemberBubble();
            else
                ShowMemberBubble(target);
        }
        selectedPlace = target;
    }
    if (m_Hits.empty())
        CoroutineMgr::Start(SnapRoutine());
    dragging = 0;
}

void Win13Window::StepPress(const Pointer& pointer)
{
    if (!pointer.pressed)
        return;
    CastHits(pointer);
    int32_t hit = -1;
    const int32_t target = FirstPlaceHit(hit);
    if (target < 0)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    if (page == 1)
    {
        ShowGroupBubble(target + 1);
        bool found = false;
        for (const FigureRecord& f : ctrl->GetFigures())
            found = found || (f.placeIndex == target && f.roleId != 0);
        if (!found)
            return;
    }
    else if (page == 0)
    {
        ShowMemberBubble(target);
        uint8_t role = Win13Ctrl::kNoRole;
        bool found = false;
        for (const FormationSlot& s : *ctrl->GetWorkingFormation(formationIndex).Slots)
            if (s.Position == target)
            {
                role = s.RoleIndex;
                found = true;
            }
        if (!found || role == Win13Ctrl::kNoRole)
            return;
    }
    selectedPlace = target;
    RefreshPlaceHighlights();
    dragging = 1;
    for (int32_t i = 0; i < Win13Length(placeColliders); ++i)
        if (Ref<ZorvoEngine::Collider> c = At(placeColliders, i); !IsDead(c.Get()))
            c->set_enabled(true);
}

void Win13Window::SetPlaceColliders(const std::array<bool, 9>& enabled)
{
    for (int32_t i = 0; i < Win13Length(placeColliders) && i < 9; ++i)
        if (Ref<ZorvoEngine::Collider> c = At(placeColliders, i); !IsDead(c.Get()))
            c->set_enabled(enabled[static_cast<size_t>(i)]);
}

bool Win13Window::IsPlaceMarkerActive() const { return !IsDead(placeMarker.Get()) && placeMarker->get_activeSelf(); }

void Win13Window::SetPlaceMarkerObjectActive(bool active) { SetActive(placeMarker, active); }

void Win13Window::MovePlaceMarker(const Vector3& position, float scaleX, float scaleY)
{
    if (!IsDead(placeMarker.Get()))
        placeMarker->get_transform()->set_localPosition(position);
    if (!IsDead(placeMarkerImage.Get()))
    {
        const Vector3 s = placeMarkerImage->get_localScale();
        placeMarkerImage->set_localScale(Vector3{scaleX, scaleY, s.z});
    }
}

// ---- The bubble ---------------------------------------------------------------------------------

void Win13Window::HideMemberBubble() { SetActive(bubble, false); }

bool Win13Window::IsBubbleShown() const { return !IsDead(bubble.Get()) && bubble->get_activeSelf(); }

void Win13Window::ShowMemberBubble(int32_t place)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationRecord f = ctrl->GetWorkingFormation(ctrl->GetSelectedFormation());
    int32_t slot = -1;
    for (int32_t i = 0; i < 6; ++i)
        if ((*f.Slots)[i].Position == place)
            slot = i;
    if (slot < 0)
        return HideMemberBubble();
    const RoleRecord role = PlayerData::Instance()->GetRole((*f.Slots)[slot].RoleIndex);
    if (role.roleId == 0)
        return HideMemberBubble();
    const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
    const uint32_t power = static_cast<uint32_t>(ctrl->GetSlotDetails()[static_cast<size_t>(slot)].power);
    const Color c = GameUtil::GetRoleGradeColor(row.grade);
    SetText(bubbleTitle, GameText::GetTextWith(21629, GameText::ColorText(GameText::GetText(static_cast<int32_t>(row.nameTextId)), c.r, c.g, c.b, c.a),
                                             Win13Number(role.level)));
    if (!IsDead(bubbleLine.Get()))
    {
        bubbleLine->get_rectTransform()->set_anchoredPosition(ZorvoEngine::Vector2{46, -10});
        bubbleLine->set_text(String::Format(String::New(kPowerFormat), static_cast<int64_t>(power)));
    }
    SetSprite(bubbleTypeIcon, GameUtil::GetRoleTypeSprite(row.type));
    SetActive(bubble, true);
    const Vector3 at = ctrl->GetPlacePosition(place);
    if (!IsDead(bubble.Get()))
        bubble->get_transform()->set_localPosition(Vector3{at.x + 10, at.y + 170, -500});
}

void Win13Window::ShowGroupBubble(int32_t place)
{
    if (place == 0)
        return SetActive(bubble, false);
    const int32_t kind = m_Group.GetFigureKind(place);
    const GroupFigure figure = m_Group.GetFigureAt(place);
    if (figure.roleId == 0)
        return SetActive(bubble, false);
    const RoleRow row = ConfigTables::GetRoleRow(figure.roleId);
    const Ref<String> name = m_Group.GetMemberNameAt(place);
    if (kind == 1)
    {
        const Color c = GameUtil::GetRoleGradeColor(row.grade);
        SetText(bubbleTitle, GameText::GetTextWith(21627, name, GameText::ColorText(GameText::GetText(static_cast<int32_t>(row.nameTextId)), c.r, c.g, c.b, c.a),
                                                 Win13Number(figure.valueA)));
    }
    else
        SetText(bubbleTitle, GameText::GetTextWith(kind == 0 ? 21625 : 21626, name, Win13Number(figure.valueA)));
    if (!IsDead(bubbleLine.Get()))
    {
        bubbleLine->get_rectTransform()->set_anchoredPosition(ZorvoEngine::Vector2{46, -20});
        bubbleLine->set_text(String::Format(String::New(kPowerFormat), static_cast<int64_t>(figure.valueC)));
    }
    SetSprite(bubbleTypeIcon, GameUtil::GetRoleTypeSprite(row.type));
    SetActive(bubble, true);
    const Vector3 at = Win13Ctrl::Instance()->GetPlacePosition(place - 1);
    if (!IsDead(bubble.Get()))
        bubble->get_transform()->set_localPosition(Vector3{at.x + 120, at.y + 170, -500});
}

// ---- Buttons ------------------------------------------------------------------------------------

void Win13Window::OnPageButton(const Ref<GameObject>& button) { SelectPage(Win13NameValue(button)); }

void Win13Window::SelectPage(int32_t value)
{
    if (value == 1 && (page == 0 || page == 2))
        return;
    if (value == 2)
    {
        if (page == 3 || GameUtil::IsFeatureClosedById(kPostsFeature, true))
            return;
        if (PlayerData::Instance()->GetLevel() < kPostsLevel)
            return TextArgs::NoticeText(69971);
        Win13Ctrl::Instance()->SaveFormations();
        RoleListFilter::Instance()->Build(0, 1, 1, 0);
        ReleaseModels();
        tabIndex = 3;
        page = 3;
        Refresh();
        return;
    }
    // Another page stands other generals (or none): the models of the page left go first, so that
    // none of them stays on a place the new page leaves empty.
    if (page != 0)
        ReleaseModels();
    tabIndex = 0;
    page = 0;
    Refresh();
}

void Win13Window::OnFormationButton(const Ref<GameObject>& button) { SelectFormation(Win13NameValue(button)); }

void Win13Window::SelectFormation(int32_t value)
{
    if (value < 0 || value >= Win13Ctrl::kFormationCount || value == formationIndex)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->SetSelectedFormation(static_cast<uint8_t>(value));
    formationIndex = static_cast<uint8_t>(value);
    ReleaseModels();
    Refresh();
    ctrl->SaveFormations();
    if (page == 0 || page == 3)
        ctrl->RefreshFormationPower();
    if (page == 0 && !ctrl->HasAnyRole(formationIndex))
        GameUtil::ShowMessage(String::New(Win13Ctrl::kEmptyFormationMessage), kMessageNotice);
}

void Win13Window::OnSlotButton(const Ref<GameObject>& button) { SelectSlot(Win13NameValue(button)); }

void Win13Window::SelectSlot(int32_t slot)
{
    if (slot < 0 || slot >= 6)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    if (page == 0)
    {
        if (slot > RoleListFilter::GetOpenSlotLimit())
            return;
        const uint16_t value = ctrl->GetSlot(formationIndex, slot);
        if ((value & 0xFF) == Win13Ctrl::kNoRole)
        {
            UIManager::Navigate(kPickerWindow, {2});
            return;
        }
        const int32_t place = value >> 8;
        // The portrait of the general picked already, his card showing, puts the card away.
        if (place == selectedPlace && IsBubbleShown())
            return HideMemberBubble();
        selectedPlace = place;
        RefreshPlaceHighlights();
        // The portrait picks its general as a press on its place does: the outline and the
        // general's bubble (its name, level and power), so that the pick is seen.
        ShowMemberBubble(selectedPlace);
    }
    else if (page == 1)
    {
        const FigureRecord& f = ctrl->GetFigures()[static_cast<size_t>(slot)];
        if (f.roleId == 0)
            return;
        if (f.placeIndex == selectedPlace && IsBubbleShown())
            return HideMemberBubble();
        selectedPlace = f.placeIndex;
        RefreshPlaceHighlights();
        ShowGroupBubble(selectedPlace + 1);
    }
}

void Win13Window::OnReplaceButton()
{
    if (page != 0)
        return;
    bool occupied = false;
    for (const FormationSlot& s : *Win13Ctrl::Instance()->GetWorkingFormation(formationIndex).Slots)
    {
        if (s.Position == selectedPlace && s.RoleIndex == 0)
            return TextArgs::NoticeText(69973);
        occupied = occupied || (s.Position == selectedPlace && s.RoleIndex != Win13Ctrl::kNoRole);
    }
    // A place without a general has no one to replace: the picker would take any choice in silence.
    if (!occupied)
        return TextArgs::NoticeText(Win13Ctrl::kNoGeneralOnPlaceText);
    UIManager::Navigate(kPickerWindow, {3});
}

void Win13Window::OnDetailButton()
{
    if (page == 1)
        return;
    if (page == 2)
        return TextArgs::NoticeText(20541);
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    // A formation without a general has no one to show: the tap says so, and the board keeps its
    // models (they go only when the details open).
    if (!ctrl->HasAnyRole(formationIndex))
        return GameUtil::ShowMessage(String::New(Win13Ctrl::kEmptyFormationMessage), kMessageNotice);
    const FormationRecord f = ctrl->GetWorkingFormation(formationIndex);
    for (const FormationSlot& s : *f.Slots)
        if (s.Position == selectedPlace && s.RoleIndex != Win13Ctrl::kNoRole)
        {
            ReleaseModels();
            RoleListFilter::Instance()->Build(0, 0, 0, 0);
            RoleListFilter::Instance()->SetSelectedRole(s.RoleIndex);
            if (ctrl->SaveFormations())
                ctrl->SetOpenDetailAfterSave(true);
            else
                UIManager::Navigate(kDetailWindow, {});
            return;
        }
    // A place without a general has no details to show.
    TextArgs::NoticeText(Win13Ctrl::kNoGeneralOnPlaceText);
}

void Win13Window::OnItemButton()
{
    if (page == 2)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->BuildItemList();
    if (ctrl->GetItemCount() == 0)
        return TextArgs::NoticeText(21172);
    SetActive(itemPanelObject, false);
    UIManager::Open(kItemWindow, {0, 0});
}

// The timed slots' state leads to them: the slots done, their badge lit, are collected there.
void Win13Window::OnTimedSlotsButton() { UIManager::Navigate(kTimedSlotsWindow, {0}); }

void Win13Window::OnHomeButton()
{
    if (BattleScene::Instance()->IsRunning())
        return OnBackButton();
    ReleaseModels();
    Win13Ctrl::Instance()->SaveFormations();
    UIManager::BackTo(kWindowMain);
    needsMemberCache = 1;
}

void Win13Window::OnBackButton()
{
    ReleaseModels();
    Win13Ctrl::Instance()->SaveFormations();
    UIManager::Back();
    needsMemberCache = 1;
}

void Win13Window::GoToRecruit()
{
    UIManager::BackTo(kWindowMain);
    Win13Ctrl::Instance()->SaveFormations();
    GameUtil::JumpTo(2, PlayerData::Instance()->HasFlag(814) ? 10003 : 10029, 255, nullptr);
}

// ---- The post page ------------------------------------------------------------------------------

void Win13Window::RefreshPostPage()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    SetText(resourceText, Win13Number(PlayerData::Instance()->GetCurrency1()));
    for (int32_t i = 0; i < Win13PostPanel::kPosts; ++i)
    {
        const PostRecord p = ctrl->posts[static_cast<size_t>(i)];
        const Ref<ZorvoEngine::UI::Image> portrait = At(postPortraits, i);
        const Ref<ZorvoEngine::UI::Text> name = At(postNames, i);
        const Ref<ZorvoEngine::UI::Button> button = At(postButtons, i);
        SetActive(At(postUnlockGroups, i), false);
        if (!IsDead(button.Get()))
            button->get_clickEvent()->RemoveAllListeners();
        Ref<EffectData>& matchEffect = m_MatchEffects[static_cast<size_t>(i)];
        EffectManager::StopEffect(Ref<System::Object>(matchEffect.Get()));
        matchEffect = nullptr;
        System::WeakRef<Win13Window> self(this);
        const auto bind = [&](std::function<void(Win13Window&)> action) {
            if (!IsDead(button.Get()))
                button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, action] {
                    if (Ref<Win13Window> w = self.Lock(); !IsDead(w.Get()))
                        action(*w);
                }));
        };
        const PlacementRow row = ConfigTables::GetPlacementRow(p.rowId);
        const Color quality = UIPalette::GetQualityColor(static_cast<QualityGrade>(row.boost + 1));
        switch (m_Post.StateOf(i))
        {
        case Win13PostPanel::PostState::OpenWithRole:
        {
            const RoleRecord role = PlayerData::Instance()->GetRole(p.roleIndex);
            SetSprite(portrait, GameUtil::GetRoleIcon(role.roleId));
            SetImageSize(portrait, 64, 64);
            bind([i](Win13Window& w) { w.SelectPost(i); });
            SetText(name, GameText::ColorText(GameText::GetText(static_cast<int32_t>(row.nameTextId)), quality.r, quality.g, quality.b, 1));
            if (ctrl->PostMatchesRole(i) && !IsDead(portrait.Get()))
                matchEffect = EffectManager::Instance()->PlayEffect(0, kMatchEffect, true, portrait->get_transform());
            break;
        }
        case Win13PostPanel::PostState::OpenEmpty:
            SetSprite(portrait, NamedSprite(kEmptyPostSprite));
            SetImageSize(portrait, 42, 42);
            bind([i](Win13Window& w) { w.m_Post.OpenRolePicker(i); });
            SetText(name, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
            SetColour(name, ColourFromBytes(153, 153, 153));
            break;
        case Win13PostPanel::PostState::Unlockable:
            SetSprite(portrait, NamedSprite(kUnlockablePostSprite));
            SetImageSize(portrait, 40, 47);
            SetText(name, GameText::GetText(21703));
            SetColour(name, ColourFromBytes(247, 242, 83));
            SetActive(At(postUnlockGroups, i), true);
            bind([i](Win13Window& w) { w.m_Post.ShowUnlockDialog(i); });
            break;
        case Win13PostPanel::PostState::Locked:
            SetSprite(portrait, NamedSprite(kLockedPostSprite));
            SetImageSize(portrait, 64, 64);
            SetColour(name, ColourFromBytes(153, 153, 153));
            SetText(name, i == 0 ? String::Empty()
                                 : GameText::GetTextWith(i < 3 ? 20376 : 20377, Win13Number(m_Post.unlockThresholds[static_cast<size_t>(i)])));
            break;
        }
    }
    IInventory* bag = Inventory::Instance();
    SetText(redrawPriceText, bag && bag->CountById(Win13PostPanel::kRedrawItem) > 0
                                 ? GameText::GetText(68727)
                                 : GameText::GetTextWith(21655, Win13Number(m_Post.prices[1])));
    for (const auto& [button, action] : std::initializer_list<std::pair<Ref<ZorvoEngine::UI::Button>, int>>{
             {changeButton, 0}, {upgradeButton, 1}, {redrawButton, 2}})
    {
        if (IsDead(button.Get()))
            continue;
        button->get_clickEvent()->RemoveAllListeners();
        System::WeakRef<Win13Window> self(this);
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, action] {
            Ref<Win13Window> w = self.Lock();
            if (IsDead(w.Get()))
                return;
            if (action == 0)
                w->m_Post.OpenRolePicker(w->m_Post.selectedPost);
            else if (action == 1)
                w->m_Post.Upgrade();
            else
                w->m_Post.Redraw();
        }));
    }
    m_Post.BuildLinkList();
    if (!IsDead(linkList.Get()))
    {
        linkList->EnsureInitialized();
        linkList->SetCount(static_cast<int32_t>(m_Post.links.size()));
        linkList->ScrollToIndex(0);
        linkList->RefreshItems();
    }
    SelectPost(m_Post.selectedPost);
}

void Win13Window::SelectPost(int32_t post)
{
    if (post < 0 || post >= Win13PostPanel::kPosts)
        return;
    for (int32_t i = 0; i < Win13Length(postHighlights); ++i)
        SetActive(At(postHighlights, i), i == post);
    m_Post.selectedPost = static_cast<uint8_t>(post);
    const PlacementRow row = ConfigTables::GetPlacementRow(Win13Ctrl::Instance()->posts[static_cast<size_t>(post)].rowId);
    SetText(postNameText, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    SetText(bonusText, Win13PostPanel::BuildBonusText(post));
    SetText(statText, Win13PostPanel::BuildStatText(post));
}

void Win13Window::FillLinkCell(int32_t index, PostLinkRowCell& cell)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Post.links.size()))
        return;
    const RoleLinkEntry& e = m_Post.links[static_cast<size_t>(index)];
    const RoleRecord role = PlayerData::Instance()->GetRole(e.roleIndex);
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationRecord f = ctrl->GetWorkingFormation(formationIndex);
    RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(e.roleIndex);
    uint8_t bits = 0;
    RoleStatCtrl::EvaluateBonuses(bits, e.roleIndex, 0, detail.equipSlots, &f);
    const bool active = ((bits >> e.position) & 1) != 0;
    SetText(cell.roleName, GameUtil::GetRoleName(role.roleId));
    SetText(cell.linkName, GameText::GetText(static_cast<int32_t>(e.link.value2)));
    SetColour(cell.linkName, active ? ColourFromBytes(255, 232, 193) : ColourFromBytes(223, 223, 223));
    SetColour(cell.description, ColourFromBytes(245, 245, 245));
    SetColour(cell.marker, active ? ColourFromBytes(92, 255, 113) : ColourFromBytes(223, 223, 223));
    SetText(cell.description, RoleStatCtrl::DescribeBonusCondition(e.link.id, role.roleId, active));
    const Color green = ColourFromBytes(146, 231, 63);
    SetText(cell.effectText, GameText::ColorText(RoleStatCtrl::DescribeBonusEffect(e.link.id), green.r, green.g, green.b, 1));
    if (!IsDead(cell.activeMark.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(cell.activeMark, active);
}

void Win13Window::PlayPostEffect(uint8_t post)
{
    const Ref<ZorvoEngine::UI::Image> portrait = At(postPortraits, post);
    if (!IsDead(portrait.Get()))
        EffectManager::Instance()->PlayEffect(0, 7, false, portrait->get_transform());
}

void PostLinkRowCell::SetIndex(int32_t index)
{
    if (Ref<Win13Window> w = UIManager::GetWindowAs<Win13Window>(Win13Window::kWindowId); !IsDead(w.Get()))
        w->FillLinkCell(index, *this);
}
} // namespace Game

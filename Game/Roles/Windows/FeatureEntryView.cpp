#include "Game/Roles/Windows/FeatureEntryView.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(FeatureEntryView)
{
    ZORVO_FIELDS(GAME_FEATURE_ENTRY_VIEW_FIELDS)
    ZORVO_METHOD(OnEntryClicked);
    ZORVO_METHOD(ScrollNext);
    ZORVO_METHOD(ScrollPrevious);
    ZORVO_METHOD(GoHome);
    ZORVO_METHOD(GoBack);
}

namespace
{
struct KindLabel
{
    int32_t textId;
    ZorvoEngine::Color colour;
};

bool KindLabelOf(int32_t kind, KindLabel& out)
{
    auto bytes = [](int r, int g, int b) { return ZorvoEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
    switch (kind)
    {
    case 0: out = {21500, bytes(146, 231, 63)}; return true;
    case 1: out = {21499, bytes(209, 120, 246)}; return true;
    case 2: out = {21498, bytes(247, 242, 83)}; return true;
    default: return false;
    }
}

template<class T>
Ref<T> Child(const Ref<GameObject>& root, const char* name)
{
    Ref<Transform> t = root->get_transform()->Find(String::New(name));
    return IsDead(t.Get()) ? nullptr : t->get_gameObject()->GetComponent<T>();
}

Ref<GameObject> ChildObject(const Ref<GameObject>& root, const char* name)
{
    Ref<Transform> t = root->get_transform()->Find(String::New(name));
    return IsDead(t.Get()) ? nullptr : t->get_gameObject();
}

void SetActive(const Ref<GameObject>& go, bool active)
{
    if (!IsDead(go.Get()))
        go->SetActive(active);
}
} // namespace

Ref<String> FeatureEntryView::GetWindowName() { return String::New(u"Wn021FeatureEntry"); }

void FeatureEntryView::Build()
{
    built = true;
    const Ref<String> stripName = String::Concat(GetWindowName(), String::New(kStripSuffix));
    if (IsDead(content.Get()))
        content = GameGeneric::FindComponent<ZorvoEngine::RectTransform>(stripName->ToUtf8());
    if (IsDead(grid.Get()))
        grid = GameGeneric::FindComponent<ZorvoEngine::UI::GridLayoutGroup>(stripName->ToUtf8());
    const auto& entries = Win33Ctrl::Instance()->GetFeatureEntries();
    entryCount = static_cast<uint8_t>(entries.size());
    m_Rows.clear();
    if (IsDead(entryTemplate.Get()))
        return;
    const Ref<Transform> parent = entryTemplate->get_transform()->get_parent();
    for (const FeatureEntry& e : entries)
    {
        FeatureEntryRow row;
        row.root = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(entryTemplate.Get())));
        row.root->SetActive(true);
        row.root->get_transform()->SetParent(parent, false);
        row.button = Child<ZorvoEngine::UI::Button>(row.root, kButton);
        row.lockLabel = Child<ZorvoEngine::UI::Text>(row.root, kLockLabel);
        row.nameLabel = Child<ZorvoEngine::UI::Text>(row.root, kNameLabel);
        if (!IsDead(row.nameLabel.Get()))
            row.nameLabel->set_text(GameText::GetText(e.textId));
        row.kindLabel = Child<ZorvoEngine::UI::Text>(row.root, kKindLabel);
        KindLabel kind;
        if (!IsDead(row.kindLabel.Get()) && KindLabelOf(e.kind, kind))
        {
            row.kindLabel->set_color(kind.colour);
            row.kindLabel->set_text(GameText::GetText(kind.textId));
        }
        row.dot = ChildObject(row.root, kDot);
        if (Ref<ZorvoEngine::UI::Image> icon = Child<ZorvoEngine::UI::Image>(row.root, kIcon);
            !IsDead(icon.Get()) && Ui::UIManager::HasInstance())
            icon->set_sprite(Ui::UIManager::Instance()->GetSprite(String::New(e.iconName.c_str())));
        m_Rows.push_back(row);
    }
    entryTemplate->SetActive(false);
    if (!IsDead(content.Get()))
        m_ViewWidth = content->get_sizeDelta().x;
    LayoutStrip();
}

void FeatureEntryView::LayoutStrip()
{
    if (IsDead(content.Get()) || IsDead(grid.Get()))
        return;
    const float cell = grid->get_cellSize().x;
    const float spacing = grid->get_spacing().x;
    content->set_sizeDelta(Vector2{entryCount * (cell + spacing), 500});
    Vector3 p = content->get_localPosition();
    p.x += 2.0f * entryCount * cell;
    content->set_localPosition(p);
}

void FeatureEntryView::OnShowWithParams(const WindowArgs& args)
{
    if (!built)
        Build();
    const bool fromRoleDetail = args.Get() && args->GetLength() >= 2 && (*args)[1] == 2;
    outsideRoleDetail = !fromRoleDetail;
    SetActive(roleDetailExtra, fromRoleDetail);
    if (!IsDead(panel.Get()))
        panel->get_transform()->set_localPosition(Vector3{fromRoleDetail ? -218.0f : -298.0f, 0, 0});
    if (!IsDead(content.Get()))
        content->set_localPosition(Vector3{kStripStartX, 0, 0});
    m_TargetX = kStripStartX;
    RefreshArrows();
    const uint16_t level = PlayerData::Instance()->GetLevel();
    const auto& entries = Win33Ctrl::Instance()->GetFeatureEntries();
    System::WeakRef<FeatureEntryView> self = Ref<FeatureEntryView>(this);
    for (size_t i = 0; i < m_Rows.size() && i < entries.size(); ++i)
    {
        const FeatureEntry& e = entries[i];
        FeatureEntryRow& row = m_Rows[i];
        const Ref<GameObject> buttonObject = IsDead(row.button.Get()) ? nullptr : row.button->get_gameObject();
        if (level < e.requiredLevel)
        {
            SetActive(buttonObject, false);
            SetActive(row.dot, false);
            if (!IsDead(row.lockLabel.Get()))
                row.lockLabel->set_text(
                    String::Concat(GameText::GetText(kLockedText), String::Format(u"{0}", int32_t{e.requiredLevel})));
            continue;
        }
        SetActive(buttonObject, true);
        if (!IsDead(row.lockLabel.Get()))
            row.lockLabel->set_text(String::Empty());
        SetActive(row.dot, e.hasHint);
        if (IsDead(buttonObject.Get()))
            continue;
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(buttonObject.Get()),
                                         String::Format(u"{0}", static_cast<uint32_t>(e.textId)));
        // The row's own button: a search of the scene by the numeric name could find another
        // window's object of that name.
        Ref<ZorvoEngine::UI::ClickEvent> click = row.button->get_clickEvent();
        click->RemoveAllListeners();
        System::WeakRef<GameObject> target = buttonObject;
        click->AddListener(ZorvoEngine::ZorvoAction::New([self, target] {
            Ref<FeatureEntryView> view = self.Lock();
            Ref<GameObject> go = target.Lock();
            if (!IsDead(view.Get()) && !IsDead(go.Get()))
                view->OnEntryClicked(go);
        }));
    }
}

void FeatureEntryView::OnEntryClicked(const Ref<GameObject>& entry)
{
    if (IsDead(entry.Get()))
        return;
    const Ref<String> name = entry->get_name();
    const uint64_t id = System::Number::ParseUInt64(name ? name->View() : std::u16string_view{}, 0xFFFFFFFFu);
    Win33Ctrl::Instance()->OpenFeature(static_cast<int32_t>(static_cast<uint32_t>(id)), outsideRoleDetail);
}

float FeatureEntryView::ScrollReach() const
{
    if (IsDead(grid.Get()))
        return 0.0f;
    const float cell = grid->get_cellSize().x;
    const float spacing = grid->get_spacing().x;
    const float width = entryCount > 0 ? entryCount * (cell + spacing) - spacing : 0.0f;
    return std::max(0.0f, width - m_ViewWidth);
}

void FeatureEntryView::Scroll(float by)
{
    if (IsDead(content.Get()))
        return;
    // The strip moves a button at a time between its start and the place where its last button
    // stands at the right edge of the width it is shown in, never past either end.
    const float cell = IsDead(grid.Get()) ? 0.0f : grid->get_cellSize().x;
    const float target = std::clamp(m_TargetX + by * (cell + 2), kStripStartX - ScrollReach(), kStripStartX);
    if (target == m_TargetX)
        return;
    m_TargetX = target;
    Vector3 end = content->get_localPosition();
    end.x = target;
    TweenLocalPositionTo(content, end, 0.3f, false);
    RefreshArrows();
}

void FeatureEntryView::RefreshArrows()
{
    const auto arrow = [this](const char* name, bool open) {
        if (Ref<ZorvoEngine::UI::Button> button = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(CachedGameObject(), name);
            !IsDead(button.Get()))
            Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(button.Get()), open);
    };
    arrow(kPreviousArrow, m_TargetX < kStripStartX);
    arrow(kNextArrow, m_TargetX > kStripStartX - ScrollReach());
}

void FeatureEntryView::ScrollNext() { Scroll(-1); }
void FeatureEntryView::ScrollPrevious() { Scroll(1); }
void FeatureEntryView::GoHome() { UIManager::BackToMain(); }

void FeatureEntryView::GoBack()
{
    RoleListFilter::Instance()->Build(0, 0, 0, 0);
    UIManager::Back();
}

void FeatureEntryView::OnDestroy()
{
    for (FeatureEntryRow& row : m_Rows)
        if (!IsDead(row.button.Get()))
            row.button->get_clickEvent()->RemoveAllListeners();
    UIWindow::OnDestroy();
}
} // namespace Game

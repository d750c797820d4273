#include "Game/UI/Windows/SampleWindow.h"

#include "Game/Records/GameDelegates.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Game/UI/Windows/WindowParts.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Scrollbar.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <string>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Vector2;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::DefaultControlFactory;
using ZorvoEngine::UI::DefaultControlSprites;
using ZorvoEngine::UI::Text;
using namespace WindowParts;

ZORVO_DEFINE_CLASS_IN(SampleListRow, "Assembly-CSharp.dll", "", "SampleListRow")
{
    ZORVO_FIELDS(GAME_SAMPLE_LIST_ROW_FIELDS)
}

ZORVO_DEFINE_CLASS_IN(SampleWindow, "Assembly-CSharp.dll", "", "SampleWindow")
{
    ZORVO_FIELDS(GAME_SAMPLE_WINDOW_FIELDS)
    ZORVO_METHOD(OpenMessageBox);
    ZORVO_METHOD(ShowTip);
    ZORVO_METHOD(ShowList);
    ZORVO_METHOD(CloseWindow);
}

namespace
{
// The UI camera draws the objects of this layer.
constexpr int32_t kUiObjectLayer = 5;

void OnClick(const Ref<Button>& button, std::function<void()> action)
{
    if (!Missing(button.Get()))
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([action] { action(); }));
}

Ref<RectTransform> RectOf(const Ref<GameObject>& go) { return System::Cast<RectTransform>(go->get_transform()); }
} // namespace

void SampleListRow::SetIndex(int32_t value)
{
    index = value;
    if (!Missing(label.Get()))
        label->set_text(String::New(("Row " + std::to_string(value + 1)).c_str()));
}

Ref<String> SampleWindow::GetWindowName() { return String::New(u"Wn960SampleWindow"); }

void SampleWindow::OnBindElements()
{
    Ref<GameObject> self = CachedGameObject();
    messageButton = GameGeneric::FindChildComponent<Button>(self, kMessageButton);
    tipButton = GameGeneric::FindChildComponent<Button>(self, kTipButton);
    listButton = GameGeneric::FindChildComponent<Button>(self, kListButton);
    closeButton = GameGeneric::FindChildComponent<Button>(self, kCloseButton);
    listPanel = GameGeneric::FindChildComponent<RectTransform>(self, kListPanel);
    System::WeakRef<SampleWindow> weak = Ref<SampleWindow>(this);
    auto call = [weak](void (SampleWindow::*method)()) {
        return [weak, method] {
            if (Ref<SampleWindow> w = weak.Lock())
                (w.Get()->*method)();
        };
    };
    OnClick(messageButton, call(&SampleWindow::OpenMessageBox));
    OnClick(tipButton, call(&SampleWindow::ShowTip));
    OnClick(listButton, call(&SampleWindow::ShowList));
    OnClick(closeButton, call(&SampleWindow::CloseWindow));
}

void SampleWindow::OnShow(bool) {}

void SampleWindow::OpenMessageBox()
{
    System::WeakRef<SampleWindow> weak = Ref<SampleWindow>(this);
    GameUtil::Handler handler = GameObjectEventHandler::New([weak](GameObjectRef, int32_t tag) {
        if (Ref<SampleWindow> w = weak.Lock())
            w->OnBoxButton(tag);
    });
    GameUtil::ShowDialog3(String::New("Sample message box"), String::New("Press a button: its tag shows in a tip."), nullptr, 0,
                          handler, 1, String::New("Yes"), handler, 2, String::New("No"), 4);
}

void SampleWindow::OnBoxButton(int32_t tag)
{
    lastTag = tag;
    GameUtil::ShowMessage(7, String::New(("Button tag " + std::to_string(tag)).c_str()));
}

void SampleWindow::ShowTip() { GameUtil::ShowMessage(7, String::New("A notice tip from the sample window")); }

void SampleWindow::ShowList()
{
    if (Missing(listPanel.Get()))
        return;
    if (Missing(list.Get()))
        BuildList();
    if (!Missing(list.Get()))
        list->ScrollToStart();
}

void SampleWindow::CloseWindow() { Ui::UIManager::Instance()->Close(kWindowId, true); }

// A vertical scroll view filling the panel; its content holds the list, the source and one row
// template (a text with its row component); the pool covers the view and one row beyond each edge.
void SampleWindow::BuildList()
{
    const DefaultControlSprites sprites{};
    Ref<GameObject> view = DefaultControlFactory::BuildScrollView(sprites);
    DefaultControlFactory::AttachTo(view, listPanel->get_gameObject());
    Ref<RectTransform> viewRect = RectOf(view);
    viewRect->set_anchorMin(Vector2{0, 0});
    viewRect->set_anchorMax(Vector2{1, 1});
    viewRect->set_pivot(Vector2{0.5f, 0.5f});
    viewRect->set_anchoredPosition(Vector2{0, 0});
    viewRect->set_sizeDelta(Vector2{0, 0});
    Ref<ZorvoEngine::UI::ScrollRect> scroll = view->GetComponent<ZorvoEngine::UI::ScrollRect>();
    scroll->set_horizontal(false);
    scroll->set_vertical(true);
    // No scroll bars and no background of its own: the panel shows through.
    for (Ref<ZorvoEngine::UI::Scrollbar> bar : {scroll->get_horizontalScrollbar(), scroll->get_verticalScrollbar()})
        if (!Missing(bar.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(bar->get_gameObject().Get()));
    scroll->set_horizontalScrollbar(nullptr);
    scroll->set_verticalScrollbar(nullptr);
    if (Ref<ZorvoEngine::UI::Image> background = view->GetComponent<ZorvoEngine::UI::Image>(); !Missing(background.Get()))
        background->set_color(ZorvoEngine::Color::Make(0, 0, 0, 0));
    const float width = listPanel->get_rect().m_Width, height = listPanel->get_rect().m_Height;

    Ref<GameObject> content = scroll->get_content()->get_gameObject();
    Ref<GameObject> row = DefaultControlFactory::BuildText(sprites);
    DefaultControlFactory::AttachTo(row, content);
    Ref<RectTransform> rowRect = RectOf(row);
    rowRect->set_anchorMin(Vector2{0, 1});
    rowRect->set_anchorMax(Vector2{0, 1});
    rowRect->set_pivot(Vector2{0, 1});
    rowRect->set_anchoredPosition(Vector2{0, 0});
    rowRect->set_sizeDelta(Vector2{width, kRowHeight});
    Ref<Text> label = row->GetComponent<Text>();
    label->set_color(ZorvoEngine::Color::Make(1, 1, 1, 1));
    label->set_alignment(4);
    // The rows take the font of the window's own labels.
    if (!Missing(listButton.Get()))
        if (Ref<Text> own = listButton->get_gameObject()->GetComponentInSelfOrChildren<Text>(); !Missing(own.Get()))
        {
            label->set_font(own->get_font());
            label->set_fontSize(own->get_fontSize());
        }
    row->AddComponent<SampleListRow>()->label = label;
    DefaultControlFactory::SetLayerDeep(view, kUiObjectLayer);

    content->AddComponent<RecyclingScrollListSource>();
    list = content->AddComponent<RecyclingScrollList>();
    list->poolSize = std::max(1, static_cast<int32_t>(height / kRowHeight) + 2);
    list->Setup();
    list->EnsureInitialized();
    list->SetCount(kRowCount);
    list->RefreshItems();
}
} // namespace Game

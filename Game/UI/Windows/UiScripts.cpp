#include "Game/UI/Windows/UiScripts.h"

#include "Game/Bootstrap/GameEntry.h"
#include "Game/EventScripts/ButtonBinding.h"
#include "Game/Foundation/Notices.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/IconText/InlineIconText.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "Game/UI/Windows/SampleWindow.h"
#include "Game/UI/Windows/SmallWindows.h"
#include "Game/UI/Widgets/PointerDrag.h"
#include "Game/UI/Widgets/SmallComponents.h"
#include "Game/UI/Widgets/TabBarWidget.h"

namespace Game::Ui
{
namespace
{
// The manager's object, made once and kept across scene loads; a manager the scene brought is kept.
void CreateUiManager()
{
    if (UIManager::HasInstance() ||
        ZorvoEngine::Object::FindFirstObjectOfType(System::Ref<System::Type>(ZorvoEngine::TypeOf<UIManager>())))
        return;
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("UIManager"));
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(go.Get()));
    go->AddComponent<UIManager>();
}

// The back key's box: stay (only closes the box) or quit.
void ShowBackKeyBox()
{
    GameUtil::Handler quit = GameObjectEventHandler::New([](GameObjectRef, int32_t) { BundleManager::Quit(); });
    GameUtil::ShowDialog3(GameText::GetText(21477), GameText::GetText(21308), nullptr, 0, nullptr, 0,
                          GameText::GetText(21309), quit, 0, GameText::GetText(21310), 4);
}
} // namespace

void RegisterUiScripts()
{
    UIWindow::StaticClass();
    UIManager::StaticClass();
    MessageBoxWindow::StaticClass();
    NoticeWindow::StaticClass();
    TogglePanelView::StaticClass();
    HomeTipView::StaticClass();
    DragPanelSlot::StaticClass();
    DragPanelView::StaticClass();
    Win52View::StaticClass();
    Win65View::StaticClass();
    SampleWindow::StaticClass();
    SampleListRow::StaticClass();
    ButtonBinding::StaticClass();
    RecyclingScrollList::StaticClass();
    RecyclingScrollListSource::StaticClass();
    ScrollDragWatcher::StaticClass();
    TabBarWidget::StaticClass();
    DragRelay::StaticClass();
    DragMoveParent::StaticClass();
    InputLabelOffset::StaticClass();
    ReferenceHolder::StaticClass();
    MouseDragMover::StaticClass();
    MouseDragRotator::StaticClass();
    InlineIconText::StaticClass();
    VertexColorTint::StaticClass();
    FourColorGradient::StaticClass();
    ClickCountRelay::StaticClass();
    EventButton::StaticClass();
    LongPressButton::StaticClass();
    PressReleaseButton::StaticClass();
    SpriteFrameAnimation::StaticClass();
    InstallSharedWindows();
    GameEntry::SetUiFactory(&CreateUiManager);
    StartupUi::BackKeyBox = &ShowBackKeyBox;
}
} // namespace Game::Ui

#include "Tools/SampleData/SampleGameUiScene.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Game/UI/Windows/SampleWindow.h"
#include "Tools/SampleData/SampleGameUi.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Web/WebBindings.h"

#include <string>

namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

struct SampleGameUiObjects
{
    System::WeakRef<ZorvoEngine::UI::Button> openButton;
    System::WeakRef<ZorvoEngine::UI::Button> devButton;
    System::WeakRef<ZorvoEngine::UI::InputField> field;
    bool made = false;
} gGameUi;

void Log(const std::string& text) { ZorvoEngine::Debug::Log(String::New(text.c_str())); }

Ref<String> Path(const char* name) { return String::New((std::string(kSampleGameUiFolder) + "/" + name).c_str()); }

// Runs a window load to its end (it loads, sets up and registers before its last frame wait).
void LoadWindow(Game::Ui::UIManager& manager, int32_t id)
{
    Ref<System::IEnumerator> load = manager.LoadWindowFromResources(String::New(kSampleGameUiFolder), manager.WindowPrefabName(id),
                                                                     manager.LayerOf(id));
    while (load->MoveNext())
    {
    }
}

Ref<ZorvoEngine::UI::Button> WindowButton(const char* name)
{
    Ref<Game::SampleWindow> window;
    Ref<Game::Ui::UIManager> manager = Game::Ui::UIManager::Instance();
    if (!manager || !manager->TryGetWindow(Game::SampleWindow::kWindowId, window))
        return nullptr;
    return Game::GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(window->get_gameObject(), name);
}

Ref<Game::Win999View> DevWindow()
{
    Ref<Game::Win999View> window;
    Ref<Game::Ui::UIManager> manager = Game::Ui::UIManager::Instance();
    if (!manager || !manager->TryGetWindow(Game::Win999View::kWindowId, window))
        return nullptr;
    return window;
}

Ref<ZorvoEngine::UI::Button> DevButton(const char* name)
{
    Ref<Game::Win999View> window = DevWindow();
    return window ? Game::GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(window->get_gameObject(), name) : nullptr;
}

// A button of the widget canvas's column, its label in the canvas's font.
Ref<ZorvoEngine::UI::Button> ColumnButton(const SampleWidgetObjects& widgets, const char* caption, ZorvoEngine::Vector2 anchored,
                                          float width)
{
    using namespace ZorvoEngine::UI;
    Ref<GameObject> buttonObject = DefaultControlFactory::BuildButton(DefaultControlSprites{});
    DefaultControlFactory::AttachTo(buttonObject, widgets.canvas);
    Ref<ZorvoEngine::RectTransform> rect = ZorvoEngine::CheckedCast<ZorvoEngine::RectTransform>(buttonObject->get_transform());
    rect->set_anchorMin(ZorvoEngine::Vector2{0, 1});
    rect->set_anchorMax(ZorvoEngine::Vector2{0, 1});
    rect->set_anchoredPosition(anchored);
    rect->set_sizeDelta(ZorvoEngine::Vector2{width, 30});
    Ref<Text> label = buttonObject->GetComponentInSelfOrChildren<Text>();
    label->set_text(String::New(caption));
    if (Ref<Text> font = widgets.canvas->GetComponentInSelfOrChildren<Text>(); font && font.Get() != label.Get())
    {
        label->set_font(font->get_font());
        label->set_fontSize(font->get_fontSize());
    }
    return buttonObject->GetComponent<Button>();
}

void Press(const Ref<ZorvoEngine::UI::Button>& button)
{
    if (button.Get() != nullptr && !Game::IsDead(button.Get()))
        button->Press();
}
} // namespace

ZorvoEngine::UI::DefaultControlSprites SampleWidgetSprites()
{
    auto load = [](const char* name) {
        return System::As<ZorvoEngine::Sprite>(ZorvoEngine::Resources::Load(Path(name)));
    };
    ZorvoEngine::UI::DefaultControlSprites sprites;
    sprites.checkmarkSprite = load(kSampleWidgetCheckmark);
    sprites.dropdownArrowSprite = load(kSampleWidgetDropdownArrow);
    return sprites;
}

bool CreateSampleGameUi(const SampleWidgetObjects& widgets)
{
    gGameUi = SampleGameUiObjects{};
    // The developer window's classes, for its prefab's scripts.
    Game::Win999View::StaticClass();
    Game::EffectStepItem::StaticClass();
    if (!ZorvoEngine::Resources::Load(Path("Wn960")))
        return false;
    // The manager's event system takes over from the scene's.
    if (widgets.eventSystem)
        widgets.eventSystem->SetActive(false);
    Ref<GameObject> managerObject = System::New<GameObject>(String::New("UIManager"));
    Ref<Game::Ui::UIManager> manager = Game::Ui::UIManager::GetOrAdd(managerObject);
    manager->Setup();
    manager->RegisterWindowLayers();
    // The atlas's sprites join the UI's sprite table (the manager's loader empties it as it wakes).
    Ref<Game::SpriteAtlasAsset> atlas = System::As<Game::SpriteAtlasAsset>(ZorvoEngine::Resources::Load(Path(kSampleGameUiAtlas)));
    if (atlas && atlas->sprites.Get())
        for (int32_t i = 0; i < atlas->sprites->GetLength(); ++i)
            Game::UISpriteLoader::AddSprite((*atlas->sprites)[i]);
    for (int32_t id : {Game::SampleWindow::kWindowId, 1, 5, 52, 65})
        LoadWindow(*manager, id);
    Log("The game UI is ready: " + std::to_string(manager->RegisteredCount()) + " windows loaded, " +
        std::to_string(Game::UISpriteLoader::SpriteCount()) + " sprites in the table.");

    // The scene's button that opens the sample window, under the widget column; in the top left corner
    // the button of the developer window, loaded when it is first pressed.
    if (widgets.canvas)
    {
        Ref<ZorvoEngine::UI::Button> open = ColumnButton(widgets, "Game window",
                                                         ZorvoEngine::Vector2{SampleWidgetLayout::kColumnX, -(SampleWidgetLayout::kDropdownY + 40)},
                                                         SampleWidgetLayout::kColumnWidth);
        open->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([] {
            if (Ref<Game::Ui::UIManager> manager = Game::Ui::UIManager::Instance())
                manager->Open(Game::SampleWindow::kWindowId, System::Array<int32_t>::New(0));
        }));
        gGameUi.openButton = open;
        Ref<ZorvoEngine::UI::Button> dev = ColumnButton(widgets, "Developer window", ZorvoEngine::Vector2{82, -70}, 136);
        dev->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([] {
            Ref<Game::Ui::UIManager> manager = Game::Ui::UIManager::Instance();
            if (!manager)
                return;
            if (!manager->GetWindow(Game::Win999View::kWindowId))
                LoadWindow(*manager, Game::Win999View::kWindowId);
            manager->Open(Game::Win999View::kWindowId, System::Array<int32_t>::New(0));
        }));
        gGameUi.devButton = dev;
        gGameUi.field = widgets.canvas->GetComponentInSelfOrChildren<ZorvoEngine::UI::InputField>();
    }
    gGameUi.made = true;
    return true;
}

void UpdateSampleGameUi(int frame)
{
    if (!gGameUi.made)
        return;
    switch (frame)
    {
    case 2:
        Press(gGameUi.openButton.Lock());
        if (Game::Ui::UIManager::Instance()->IsWindowShown(Game::SampleWindow::kWindowId))
            Log("The scene's button opened the game's sample window.");
        break;
    case 3:
    {
        Press(WindowButton(Game::SampleWindow::kListButton));
        Ref<Game::SampleWindow> window;
        if (Game::Ui::UIManager::Instance()->TryGetWindow(Game::SampleWindow::kWindowId, window) && window->GetList())
            Log("The sample window's list shows " + std::to_string(Game::SampleWindow::kRowCount) + " rows from row " +
                std::to_string(window->GetList()->GetFirstVisibleIndex() + 1) + ".");
        break;
    }
    case 4:
    case 7:
        Press(WindowButton(Game::SampleWindow::kMessageButton));
        if (Game::Ui::UIManager::Instance()->IsWindowShown(1))
            Log("The sample window opened the message box.");
        break;
    case 5:
    {
        Ref<Game::MessageBoxWindow> box = Game::GameUtil::GetMessageBox();
        if (box)
            Press(box->plainButton1);
        Ref<Game::SampleWindow> window;
        if (Game::Ui::UIManager::Instance()->TryGetWindow(Game::SampleWindow::kWindowId, window))
            Log("The message box's \"Yes\" reported tag " + std::to_string(window->LastTag()) + ", shown in a tip.");
        break;
    }
    case 6:
        Press(WindowButton(Game::SampleWindow::kTipButton));
        if (Ref<ZorvoEngine::UI::InputField> field = gGameUi.field.Lock(); field && !Game::IsDead(field.Get()))
            field->set_text(String::New("Zorvo"));
        break;
    // After the screenshot: the developer window's effect step panel takes two steps and exports them.
    case 12:
        Press(gGameUi.devButton.Lock());
        if (Game::Ui::UIManager::Instance()->IsWindowShown(Game::Win999View::kWindowId))
            Log("The developer window opened with its effect step panel.");
        break;
    case 13:
        if (Ref<Game::Win999View> dev = DevWindow())
        {
            Press(DevButton("DevAddStep"));
            if (Ref<ZorvoEngine::UI::InputField> ms = dev->stepInputs.Get() ? (*dev->stepInputs)[1] : nullptr)
                ms->set_text(String::New("250"));
            Press(DevButton("DevAddStep"));
            std::string captions;
            if (Ref<Game::TaggedListPanel> list = dev->GetStepList())
                if (Ref<System::List<Ref<Game::EffectStepItem>>> items = list->GetRowComponents<Game::EffectStepItem>())
                    for (const Ref<Game::EffectStepItem>& item : *items)
                        captions += (captions.empty() ? "\"" : ", \"") + item->Describe()->ToUtf8() + "\"";
            Log("The effect step panel lists " + std::to_string(dev->GetStepList() ? dev->GetStepList()->GetRowCount() : 0) +
                " steps: " + captions + ".");
        }
        break;
    case 14: Press(DevButton("DevExport")); break;
    case 15: Game::Ui::UIManager::Instance()->Close(Game::Win999View::kWindowId, true); break;
    default: break;
    }
}

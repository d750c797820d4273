#include "Game/Chat/Windows/ChildTogglePanelView.h"

#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(TabPart, "TabPart", GAME_TOGGLE_PANEL_TAB_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(SubTabPart, "SubTabPart", GAME_TOGGLE_PANEL_SUB_TAB_FIELDS)
GAME_DEFINE_CLASS(ChildTogglePanelView)
{
    ZORVO_FIELDS(GAME_CHILD_TOGGLE_PANEL_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(SetSubTab);
    ZORVO_METHOD(ShowExtraPanel);
    ZORVO_METHOD(ShowTab1Variant);
    ZORVO_METHOD(ShowTab1Content);
    ZORVO_METHOD(Back);
    ZORVO_METHOD(OnEntryValue);
}

namespace
{
constexpr int32_t kExtraFormatText = 20993;
constexpr int32_t kExtraArgumentText = 21210;
constexpr int32_t kVariantOnText = 21200;
constexpr int32_t kVariantOffText = 21209;
constexpr int32_t kCaptionAText = 20704;

Color Selected() { return Bytes(245, 245, 245); }
Color Unselected() { return Bytes(153, 153, 153); }

Ref<ZorvoEngine::UI::Text> HeaderCaption(const TabPart& tab)
{
    return ChildComponent<ZorvoEngine::UI::Text>(tab.Header, ChildTogglePanelView::kHeaderCaption);
}
} // namespace

void ChildTogglePanelView::Ctor()
{
    Tabs = System::Array<TabPart>::New(2);
    SubTabs = System::Array<SubTabPart>::New(2);
    SpareObjects = System::Array<Ref<ZorvoEngine::GameObject>>::New(4);
    SubTab = 1;
}

Ref<String> ChildTogglePanelView::PrefabName() { return String::New(u"Wn113TogglePanel"); }

void ChildTogglePanelView::OnShowWithParams(const WindowArgs& args)
{
    // Opened, on the main tab its parameters name and the first sub-tab; brought back, on those it
    // was left on.
    SubTab = TabToShow<int32_t>(SubTab, 1);
    RefreshSubTabs();
    MainTab = TabToShow<uint8_t>(MainTab, args.Get() && args->GetLength() > 0 ? static_cast<uint8_t>((*args)[0]) : 0);
    RefreshMainTabs();
}

void ChildTogglePanelView::SetSubTab(int32_t tab)
{
    SubTab = tab;
    RefreshSubTabs();
}

void ChildTogglePanelView::RefreshSubTabs()
{
    SetActive(ExtraPanel, false);
    SetActive(ObjectA, false);
    SetActive(ObjectB, false);
    for (int32_t i = 0; SubTabs.Get() && i < 2 && i < SubTabs->GetLength(); ++i)
    {
        const SubTabPart& part = (*SubTabs)[i];
        const bool selected = SubTab == i + 1;
        SetColour(part.Caption, selected ? Selected() : Unselected());
        SetColour(part.Icon, selected ? Selected() : Unselected());
        ShowPart(part.Marker, selected);
        SetActive(part.Panel, selected);
    }
}

void ChildTogglePanelView::RefreshMainTabs()
{
    SetActive(ExtraPanel, false);
    SetActive(ObjectA, false);
    SetActive(ObjectB, false);
    for (int32_t i = 0; Tabs.Get() && i < Tabs->GetLength(); ++i)
    {
        const TabPart& tab = (*Tabs)[i];
        if (i != MainTab)
        {
            SetActive(tab.Content, false);
            SetActive(tab.Header, false);
            continue;
        }
        SetActive(tab.Content, true);
        SetActive(tab.Header, true);
        if (i == 1)
            for (int32_t p = 0; p < 2; ++p)
            {
                const Ref<ZorvoEngine::UI::RawImage> image = ChildComponent<ZorvoEngine::UI::RawImage>(tab.Content, kPictureNames[p]);
                if (!Alive(image.Get()))
                    return; // a layout without the picture stops here
                TextureLoader::LoadToImage(String::New(kPictureFiles[p]), image, true, nullptr);
            }
    }
    if (MainTab != 1 || !Tabs.Get() || Tabs->GetLength() < 2)
        return;
    for (int32_t i = 0; SubTabs.Get() && i < SubTabs->GetLength(); ++i)
        SetActive((*SubTabs)[i].Panel, false);
    const Ref<ZorvoEngine::GameObject> content = (*Tabs)[1].Content;
    SetText(ChildComponent<ZorvoEngine::UI::Text>(content, kCaptionA), Text(kCaptionAText));
    SetText(ChildComponent<ZorvoEngine::UI::Text>(content, kCaptionB), String::New(kCaptionBText));
}

void ChildTogglePanelView::ShowExtraPanel(bool show)
{
    SetActive(ExtraPanel, show);
    const Ref<ZorvoEngine::GameObject> frame = Child(ExtraPanel, kExtraCaptionParent);
    SetText(ChildComponent<ZorvoEngine::UI::Text>(frame, kExtraCaption), Format(kExtraFormatText, Text(kExtraArgumentText)));
}

void ChildTogglePanelView::ShowTab1Variant(bool flag)
{
    if (!Tabs.Get() || Tabs->GetLength() < 2)
        return;
    SetActive((*Tabs)[0].Content, true);
    SetActive((*Tabs)[1].Content, false);
    SetActive((*Tabs)[1].Header, true);
    SetText(HeaderCaption((*Tabs)[1]), Text(flag ? kVariantOnText : kVariantOffText));
    SetActive(ObjectA, !flag);
    SetActive(ObjectB, flag);
}

void ChildTogglePanelView::ShowTab1Content()
{
    if (!Tabs.Get() || Tabs->GetLength() < 2)
        return;
    // The pictures page, reached from the overview, shows what an opening on it shows: its header,
    // its two pictures and their captions (showing the content alone left the frames empty under
    // the overview's header).
    MainTab = 1;
    RefreshMainTabs();
}

void ChildTogglePanelView::Back() { UIManager::Back(); }

void ChildTogglePanelView::OnEntryValue(int32_t) {}

GAME_DEFINE_SERIALIZABLE_STRUCT(Win113Entry, "Win113Entry", GAME_WIN113_ENTRY_FIELDS)
GAME_DEFINE_CLASS(Win113EntryCell)
{
    ZORVO_FIELDS(GAME_WIN113_ENTRY_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(NotifyWindow);
}

void Win113Entry::SetText(const Ref<String>& text) const { Label->set_text(text); }

void Win113Entry::ShowForKind(int32_t kind) const { Object->SetActive(kind == 6); }

void Win113EntryCell::Ctor() { Entries = System::Array<Win113Entry>::New(2); }

void Win113EntryCell::NotifyWindow(int32_t value)
{
    const Ref<ChildTogglePanelView> window = UIManager::GetWindowAs<ChildTogglePanelView>(ChildTogglePanelView::kWindowId);
    if (!window)
        return;
    for (int32_t i = 0; i < Entries->GetLength(); ++i)
        window->OnEntryValue(value);
}
} // namespace Game

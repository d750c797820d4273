#pragma once
// The widget trees of window 14 (the player's profile with its edit panel) and window 93 (the text
// entry) as their prefabs lay them out, for the windows' tests and their fields' fuzz harness.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module4/Views/Win14Window.h"
#include "Game/Module4/Views/Win93Windows.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"

namespace Game::ProfileWindowsTest
{
inline System::Ref<ZorvoEngine::GameObject> Object(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 20, 20));
}
inline System::Ref<ZorvoEngine::UI::Text> Label(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    return Object(name, parent)->AddComponent<ZorvoEngine::UI::Text>();
}
// An input field with the text that shows what it holds.
inline System::Ref<ZorvoEngine::UI::InputField> Input(const char* name, const System::Ref<ZorvoEngine::GameObject>& parent)
{
    System::Ref<ZorvoEngine::UI::InputField> input = Object(name, parent)->AddComponent<ZorvoEngine::UI::InputField>();
    input->set_textComponent(Label("Shown", input->get_gameObject()));
    return input;
}

// The player window 14 shows: id 10001 with 1000 of the first currency, named Zhao, with the
// phrases Won and Lost, over a level table whose level 20 needs 400.
inline void UsePlayer()
{
    System::Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
    (*levels)[0] = NewRecord<LevelRow>();
    (*levels)[0].level = 20;
    (*levels)[0].threshold1 = 400;
    ConfigTables::BuildLevelTable(levels);
    PlayerData* player = PlayerData::Instance();
    PlayerProfile profile = player->GetProfile();
    profile.PlayerId = 10001;
    profile.Currency1 = 1000;
    player->SetProfile(profile);
    player->SetPlayerName(System::String::New("Zhao"));
    player->SetVictoryPhrase(System::String::New("Won"));
    player->SetDefeatPhrase(System::String::New("Lost"));
}

// Window 14, set up and active under the canvas.
inline System::Ref<Mod4Sub132View> MakeProfileWindow(const System::Ref<ZorvoEngine::GameObject>& canvas)
{
    System::Ref<ZorvoEngine::GameObject> root = Object("Wn014", canvas);
    System::Ref<Mod4Sub132View> w = root->AddComponent<Mod4Sub132View>();
    w->infoPanel = Object("Info", root);
    w->nameText = Label("Name", w->infoPanel);
    w->levelText = Label("Level", w->infoPanel);
    w->playerIdText = Label("Id", w->infoPanel);
    w->stepText = Label("Step", w->infoPanel);
    w->editPanel = Object("Edit", root);
    w->titleText = Label("Title", w->editPanel);
    w->promptText = Label("Prompt", w->editPanel);
    w->noteText = Label("Note", w->editPanel);
    w->currentNameText = Label("Current", w->editPanel);
    w->input1 = Input("Input1", w->editPanel);
    w->input2 = Input("Input2", w->editPanel);
    w->renameExtras = Object("Extras", w->editPanel);
    w->rowA = Object("RowA", w->editPanel);
    w->Setup();
    root->SetActive(true);
    return w;
}

// Window 93, set up and active under the canvas: its title, confirm button, first input and the
// row of its second input.
inline System::Ref<Win93View> MakeEntryWindow(const System::Ref<ZorvoEngine::GameObject>& canvas)
{
    System::Ref<ZorvoEngine::GameObject> root = Object("Wn093", canvas);
    System::Ref<Win93View> entry = root->AddComponent<Win93View>();
    entry->titleText = Label("Title", root);
    entry->confirmButton = Object("Confirm", root)->AddComponent<ZorvoEngine::UI::Button>();
    entry->input1 = Input("Input1", root);
    entry->secondRow = Object("Second", root);
    entry->input2 = Input("Input2", entry->secondRow);
    entry->Setup();
    root->SetActive(true);
    return entry;
}
} // namespace Game::ProfileWindowsTest

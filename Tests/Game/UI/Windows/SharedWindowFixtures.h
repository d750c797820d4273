#pragma once
// Windows 1 and 5 built in code as their prefabs lay them out: the message box's six layouts and
// the notice window's marquee, tip pair, banner and panel, under a canvas, with the element names
// the windows look up. The plain layout's references are filled as a prefab fills them; the
// others are left for the windows to find by name. Buttons call the box's click operations.

#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace ZorvoEngine
{
class Font;
}

namespace WindowFixtures
{
using System::Ref;
using ZorvoEngine::GameObject;

struct MessageBoxScene
{
    Ref<GameObject> root;
    Ref<Game::MessageBoxWindow> box;
    // Buttons by layout (1-6) and index (0-2); null where a layout has none.
    Ref<ZorvoEngine::UI::Button> buttons[7][3];
};

// The window is set up (bound, hidden) but not registered.
MessageBoxScene MakeMessageBox(const Ref<GameObject>& parent);

struct NoticeScene
{
    Ref<GameObject> root;
    Ref<Game::NoticeWindow> window;
};

// Strip 400 wide, tips with a background each, banner and a panel 300 wide.
NoticeScene MakeNoticeWindow(const Ref<GameObject>& parent);

// A static font whose glyphs 'A' and 'B' advance 3 and 4 units at size 32.
Ref<ZorvoEngine::Font> TestFont();
} // namespace WindowFixtures

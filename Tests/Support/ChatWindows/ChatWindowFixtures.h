#pragma once
// The chat features' windows as fixture widget trees for the tests and benchmarks of the headless
// UI: each builder makes the window's objects under a parent, binds every reference the window's
// prefab binds, builds its lists with their cells, and answers the window (not yet set up).

#include "Game/Chat/Windows/ChatWindow.h"
#include "Game/Chat/Windows/Win104View.h"
#include "Game/Chat/Windows/Win105View.h"
#include "Game/Chat/Windows/Win108View.h"
#include "Game/Chat/Windows/Win10View.h"
#include "Game/Chat/Windows/Win35View.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace ZorvoEngine
{
class Font;
}

namespace ChatFixtures
{
using System::Ref;
using ZorvoEngine::GameObject;

// The font every fixture text uses (a static font of 'A', advance 3, and 'B', advance 4).
Ref<ZorvoEngine::Font> FixtureFont();
// An object with a rect transform under the parent (x, y of its lower left corner, width, height).
Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float x = 0, float y = 0, float width = 100,
                     float height = 30);
Ref<ZorvoEngine::UI::Text> Label(const char* name, const Ref<GameObject>& parent, float width = 200);
Ref<ZorvoEngine::UI::Image> Picture(const char* name, const Ref<GameObject>& parent, float width = 40, float height = 40);
Ref<ZorvoEngine::UI::Button> PushButton(const char* name, const Ref<GameObject>& parent);
Ref<ZorvoEngine::UI::Toggle> Switch(const char* name, const Ref<GameObject>& parent);
Ref<ZorvoEngine::UI::InputField> Input(const char* name, const Ref<GameObject>& parent, float width = 300);

// A vertical list `viewHeight` high whose item template (`cellHeight` high) gets its cell from addCell.
// Lists and the cell showing a row: the role window tests' helpers.
using Game::ViewTest::CellShowing;
using Game::ViewTest::MakeList;

// The chat window (103) with seven tabs, every list and panel.
Ref<Game::ChatWindow> BuildChatWindow(const Ref<GameObject>& parent);
// The mailbox (104): three tabs with their action groups, the row and attachment lists, the detail,
// the compose panel and the friend picker.
Ref<Game::Win104View> BuildMailWindow(const Ref<GameObject>& parent);
// The friends window (105): four tabs with their pages, the three lists of two-slot rows, the search
// and profile inputs, and the detail popup with its intimacy slider.
Ref<Game::Win105View> BuildFriendsWindow(const Ref<GameObject>& parent);
// The player card (108): the card with its portrait and captions, the action slot and info row
// templates, the placeholder and the group panel.
Ref<Game::Win108View> BuildPlayerCard(const Ref<GameObject>& parent);
// The party window (35): the party panel with three member rows (their two-button strips), the
// option objects, counters and state button, and the list panel with its tabs and candidate list.
// Widgets are left for the window to find by name, as a prefab that sets none would.
Ref<Game::Win35View> BuildPartyWindow(const Ref<GameObject>& parent);
// The level-up window (10): the level panel with its title and three lines, the unlock panel with
// the icon, its texts and the extra object, the mask and five target markers (marker i at x = 100 i).
Ref<Game::Win10View> BuildLevelUpWindow(const Ref<GameObject>& parent);
} // namespace ChatFixtures

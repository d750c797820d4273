#include "Game/BagWindows/BagWindowScripts.h"

#include "Game/BagWindows/ItemListPopupView.h"
#include "Game/BagWindows/Mod4Sub135View.h"
#include "Game/BagWindows/Win71Window.h"
#include "Game/BagWindows/Win72View.h"
#include "Game/BagWindows/Win74Window.h"
#include "Game/BagWindows/Win84View.h"
#include "Game/BagWindows/Win89View.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "Game/UI/RichText/TextColorBox.h"

namespace Game
{
void RegisterBagWindowScripts()
{
    Win71Window::StaticClass();
    ListCellForwarder::StaticClass();
    Win84View::StaticClass();
    Win72View::StaticClass();
    Mod4Sub135View::StaticClass();
    Win74Window::StaticClass();
    Win74TreeCell::StaticClass();
    Win74RowCell::StaticClass();
    Win74BagCell::StaticClass();
    ItemListPopupView::StaticClass();
    ItemPopupRowCell::StaticClass();
    Win89View::StaticClass();
    RichTextLabel::StaticClass();
    TextColorBox::StaticClass();
}
} // namespace Game

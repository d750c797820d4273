#include "Game/Module4/Win14View.h"

#include "Game/UI/GameUi.h"

namespace Game
{
Win14View* Win14View::Find()
{
    System::Ref<System::Object> window = UIManager::GetWindow(14);
    return window.Get() ? dynamic_cast<Win14View*>(window.Get()) : nullptr;
}
} // namespace Game

#include "Game/Module4/Win109View.h"

#include "Game/UI/GameUi.h"

namespace Game
{
Win109View* Win109View::Find()
{
    System::Ref<System::Object> window = UIManager::GetWindow(109);
    return window.Get() ? dynamic_cast<Win109View*>(window.Get()) : nullptr;
}
} // namespace Game

#include "Game/Module4/Win109Face.h"

#include "Game/UI/GameUi.h"

namespace Game
{
Win109Face* Win109Face::Find()
{
    System::Ref<System::Object> window = UIManager::GetWindow(109);
    return window.Get() ? dynamic_cast<Win109Face*>(window.Get()) : nullptr;
}
} // namespace Game

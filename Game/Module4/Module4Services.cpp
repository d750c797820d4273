#include "Game/Module4/Module4Services.h"

#include "Game/Foundation/ReplySink.h"
#include "Game/Player/BagShortcuts.h"

#include <string>

namespace Game
{
Module4Services& GetModule4Services()
{
    static Module4Services services;
    return services;
}

void UseFirstItem(uint16_t itemId)
{
    const ItemInfoList items = GameUtil::FindItemsById(itemId);
    const Module4Services& services = GetModule4Services();
    if (items.empty())
        return;
    if (services.UseItem)
        services.UseItem(items.front());
    else
        ReplySink::Record("Win71Ctrl", "UseItem", {std::to_string(items.front()->slotId)});
}
} // namespace Game

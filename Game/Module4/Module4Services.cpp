#include "Game/Module4/Module4Services.h"

namespace Game
{
Module4Services& GetModule4Services()
{
    static Module4Services services;
    return services;
}
} // namespace Game

#include "Game/Module4/ServerDates.h"

#include "Game/Text/GameUtil.h"

#include <cmath>

namespace Game::Module4Dates
{
bool TryFromServerDate(double date, System::DateTime& out)
{
    // The OLE range: 0001-01-01 to 9999-12-31.
    if (!std::isfinite(date) || date <= -657435.0 || date >= 2958466.0)
        return false;
    out = GameUtil::FromServerDate(date);
    return true;
}
} // namespace Game::Module4Dates

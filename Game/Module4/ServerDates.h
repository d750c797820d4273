#pragma once
// Server dates of the module-4 features: an OLE automation date that is not a number, infinite or
// outside the calendar is no date.

#include "Platform/Managed/DateTime.h"

namespace Game::Module4Dates
{
// The date on the server clock; false (and out untouched) for no date.
bool TryFromServerDate(double date, System::DateTime& out);
} // namespace Game::Module4Dates

#include "Runtime/Animation/Core/Blob.h"

#include "Runtime/Utilities/Log.h"

namespace blob_detail
{
void ReportNoStorage(const char* what)
{
    ErrorString(Format("Animation data: no storage for a stored %s; it is dropped.", what));
}

void ReportStaticArraySurplus(uint32_t stored, uint32_t capacity)
{
    WarningString(Format("Animation data: a fixed array holds %u elements, %u stored; the rest is dropped.", capacity, stored));
}
} // namespace blob_detail

#pragma once
// User lists: the links through which assets tell the objects that use them about changes.
#include "Runtime/ObjectModel/ObjectLinkList.h"

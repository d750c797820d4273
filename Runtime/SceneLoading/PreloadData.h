#pragma once
// The list of objects a scene needs besides its own file, stored as the first object of the scene's
// shared-assets file, and the names of the asset bundles whose preload data applies as well.

#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"

class PreloadData : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(PreloadData, NamedObject, ClassID_PreloadData)
    ~PreloadData() override;

    bool ClassQueryFlag() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    std::vector<std::string> m_Dependencies;
};

// Gives class 150 its implementation; before the class registry is initialised.
void RegisterPreloadDataClass();

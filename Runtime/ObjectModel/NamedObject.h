#pragma once
// The abstract base of every asset that carries a name of its own (meshes, textures, materials, ...).

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CommonStrings.h"

class NamedObject : public EditorExtension
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NamedObject, EditorExtension, ClassID_NamedObject)
    ~NamedObject() override;

    const char* GetName() const override;
    // An equal text keeps the very same interned string.
    void SetName(const char* name) override;

    const InternedString& GetInternedName() const { return m_Name; }

private:
    InternedString m_Name;
};

void RegisterNamedObjectClass();

#pragma once
// Components that can be switched on and off and that may take part in the per-frame updates.

#include <cstdint>

#include "Runtime/ObjectModel/Component.h"

class Behaviour : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Zorvo::Component, ClassID_Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Behaviour(int memLabel) : Zorvo::Component(memLabel), m_Enabled(true), m_IsAdded(false) {}

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    virtual void Update();              // 27
    virtual void FixedUpdate();         // 28
    virtual void LateUpdate();          // 29
    virtual void SetEnabled(bool enabled); // 30
    virtual void AddToManager() = 0;    // 31
    virtual void RemoveFromManager() = 0; // 32

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    // In the managers exactly while enabled and active.
    void UpdateEnabledState(bool active);

protected:
    // UpdateEnabledState for a behaviour known to be enabled on an active game object.
    void AddToManagerUnlessAdded()
    {
        if (!m_IsAdded)
        {
            m_IsAdded = true;
            AddToManager();
        }
    }
    // What Deactivate does: out of the managers, if in them.
    void RemoveFromManagerIfAdded()
    {
        if (m_IsAdded)
        {
            m_IsAdded = false;
            RemoveFromManager();
        }
    }

private:
    uint8_t m_Enabled; // serialized as "UInt8"
    bool m_IsAdded;
};

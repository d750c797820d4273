#pragma once
// One alpha factor and three flags applied to a whole subtree of UI elements.

#include "Runtime/ObjectModel/Behaviour.h"

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(CanvasGroup, Behaviour, ClassID_CanvasGroup)

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void AddToManager() override { NotifySubtree(); }
    void RemoveFromManager() override { NotifySubtree(); }

    static void InitializeClass();

    void SetAlpha(float alpha);
    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetInteractable(bool value) { m_Interactable = value; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }
    // "OnCanvasGroupChanged" to the game object and everything below it, while it is active.
    void NotifySubtree();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};
} // namespace UI

// The product of the enabled groups' alphas from t up to (not including) stop; a group that ignores
// its parents ends the walk and the result leaves base out, otherwise the result is multiplied by base.
float GetGroupAlpha(Transform* t, Transform* stop, float base);

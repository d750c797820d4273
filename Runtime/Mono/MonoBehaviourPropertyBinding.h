#pragma once
// The animation binding of a script behaviour's enabled flag: a curve on "m_Enabled" of a
// MonoBehaviour reads 1 or 0 and switches the behaviour on for values outside (-0.001, 0.001).
//
// The animation module defines the binding interface and its registration; until it is present
// (GetIAnimation answers null) the binding is neither made nor registered.

#include <string>

class Behaviour;

class MonoBehaviourPropertyBinding
{
public:
    float ReadCurveValue(const Behaviour& target) const;
    void WriteCurveValue(Behaviour& target, float value) const;
    bool MatchAttribute(const std::string& attribute, bool isReference) const;
    int ValueTypeCode() const { return 100001; }
};

void InitializeMonoBehaviourBinding();
void CleanupMonoBehaviourBinding();
MonoBehaviourPropertyBinding* GetMonoBehaviourBinding();

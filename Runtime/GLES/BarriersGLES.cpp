#include "Runtime/GLES/BarriersGLES.h"

#include "Runtime/GLES/TranslateGLES.h"

void BarriersGLES::Mark(Kind kind, uint64_t writeTime)
{
    if (m_Last[kind] < writeTime)
        m_Pending |= gl::MemoryBarrierBit(kind);
}

void BarriersGLES::BarrierNow(Kind kind, uint64_t writeTime)
{
    if (m_Last[kind] >= writeTime)
        return;
    const GLbitfield bit = gl::MemoryBarrierBit(kind);
    if (m_Issue != nullptr)
        m_Issue(bit);
    m_Last[kind] = m_Time++;
    m_Pending &= ~bit;
}

void BarriersGLES::Flush()
{
    if (m_Pending == 0)
        return;
    const GLbitfield issue = m_Pending & m_Applicable;
    if (issue != 0)
    {
        if (m_Issue != nullptr)
            m_Issue(issue);
        for (int kind = 0; kind < kKindCount; ++kind)
            if ((issue & gl::MemoryBarrierBit(kind)) != 0)
                m_Last[kind] = m_Time;
        m_Pending &= ~issue;
    }
    ++m_Time;
    m_Applicable = kDrawSet;
}

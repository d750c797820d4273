#pragma once
// The bookkeeping that orders GPU writes (compute dispatches, random-write draws) against later
// reads: a barrier clock, the clock value of the last barrier of each kind, the pending barrier bits
// and the set of bits the next flush may issue. Resources keep the clock value of their last write.

#include <cstdint>

typedef unsigned int GLbitfield;

class BarriersGLES
{
public:
    // The 13 barrier kinds, in the order of the memory-barrier table.
    enum Kind
    {
        kVertexAttribArray = 0,
        kElementArray,
        kUniform,
        kTextureFetch,
        kShaderImageAccess,
        kCommand,
        kPixelBuffer,
        kTextureUpdate,
        kBufferUpdate,
        kFramebuffer,
        kTransformFeedback,
        kAtomicCounter,
        kShaderStorage,
        kKindCount,
    };
    // Named sets of GL barrier bits.
    static constexpr GLbitfield kDrawSet = 0x3C2F;
    static constexpr GLbitfield kIndirectDrawSet = 0x3C6F;
    static constexpr GLbitfield kDispatchSet = 0x382C;

    // issue: glMemoryBarrier (may be null: barriers are then only booked).
    explicit BarriersGLES(void (*issue)(GLbitfield) = nullptr) : m_Issue(issue) {}
    void SetIssueFunc(void (*issue)(GLbitfield)) { m_Issue = issue; }

    // Adds the kind's bit to the pending bits when a write at time W has no barrier after it.
    void Mark(Kind kind, uint64_t writeTime);
    // Issues the kind's barrier at once when a write at time W has none after it.
    void BarrierNow(Kind kind, uint64_t writeTime);
    // Issues the pending bits the applicable set allows; the set then becomes the draw set.
    void Flush();
    void SetApplicable(GLbitfield set) { m_Applicable = set; }

    // The time a resource written by the next dispatch or draw gets.
    uint64_t NextWriteTime() const { return m_Time + 1; }
    uint64_t Time() const { return m_Time; }
    GLbitfield Pending() const { return m_Pending; }
    GLbitfield Applicable() const { return m_Applicable; }

private:
    void (*m_Issue)(GLbitfield);
    uint64_t m_Time = 1;
    uint64_t m_Last[kKindCount] = {};
    GLbitfield m_Pending = 0;
    GLbitfield m_Applicable = kDrawSet;
};

#pragma once
// A harness's input read as a run of operations: each step is given its operation's byte and takes
// the argument bytes, texts (TextRecords' records) or byte runs it needs; a byte asked for past the
// input's end reads as 0. What a step throws ends the run and is handed on by its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "Tests/Fuzz/TextRecords.h"

class FuzzOps
{
public:
    FuzzOps(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    uint8_t Next() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // The text record at the reading place, as UTF-16 units when units, else as UTF-8.
    System::Ref<System::String> Text(bool units) { return TextRecords::TakeText(units, m_Data, m_Size, m_At); }
    // The next `wanted` bytes, cut at the input's end.
    std::span<const uint8_t> Bytes(size_t wanted)
    {
        const size_t length = std::min(wanted, m_Size - m_At);
        const std::span<const uint8_t> bytes(m_Data + m_At, length);
        m_At += length;
        return bytes;
    }

    // Each operation byte to step until the input ends; a step's exception to thrown.
    template<class Step, class Thrown>
    void Run(Step step, Thrown thrown)
    {
        try
        {
            while (m_At < m_Size)
                step(Next());
        }
        catch (const std::exception& e)
        {
            thrown(e.what());
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

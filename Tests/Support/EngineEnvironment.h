#pragma once
// A test program's engine, started before its first test by a global test environment.

#include <gtest/gtest.h>

#include "Runtime/Startup/EngineStartup.h"

class EngineEnvironment : public ::testing::Environment
{
public:
    // `configure` fills in the start-up's steps; `then` runs after the start (the services the
    // program's tests share).
    EngineEnvironment(void (*configure)(EngineStartup&), EngineStartStep then) : m_Configure(configure), m_Then(then) {}
    void SetUp() override
    {
        EngineStartup startup;
        m_Configure(startup);
        StartEngine(startup);
        if (m_Then != nullptr)
            m_Then();
    }

private:
    void (*m_Configure)(EngineStartup&);
    EngineStartStep m_Then;
};

inline ::testing::Environment* AddEngineEnvironment(void (*configure)(EngineStartup&), EngineStartStep then = nullptr)
{
    return ::testing::AddGlobalTestEnvironment(new EngineEnvironment(configure, then));
}

#include "Platform/Managed/Enumerator.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <utility>
#include <vector>

namespace System
{

ZORVO_DEFINE_INTERFACE_IN(IDisposable, ZORVO_CORLIB, "System", "IDisposable")
{
    ZORVO_METHOD(Dispose)
}
ZORVO_DEFINE_INTERFACE_IN(IEnumerator, ZORVO_CORLIB, "System.Collections", "IEnumerator")
{
    ZORVO_METHOD(MoveNext)
    ZORVO_METHOD(get_Current)
    ZORVO_METHOD(Reset)
}
ZORVO_DEFINE_INTERFACE_IN(IEnumerable, ZORVO_CORLIB, "System.Collections", "IEnumerable")
{
    ZORVO_METHOD(GetEnumerator)
}

ZORVO_DEFINE_CLASS_IN(CoroutineEnumerator, ZORVO_CORLIB, "System.Runtime.CompilerServices", "CoroutineEnumerator")
{
    b.Interface(IEnumerator::StaticClass());
    b.Interface(IDisposable::StaticClass());
    ZORVO_FIELDS(ZORVO_COROUTINE_FIELDS)
    ZORVO_METHOD(MoveNext)
    ZORVO_METHOD(get_Current)
    ZORVO_METHOD(Reset)
    ZORVO_METHOD(Dispose)
}

namespace
{
std::vector<std::pair<const ClassInfo*, EnumeratorStep>>& EnumeratorSteps()
{
    static std::vector<std::pair<const ClassInfo*, EnumeratorStep>> steps;
    return steps;
}
} // namespace

void SetEnumeratorStep(const ClassInfo* klass, EnumeratorStep step)
{
    for (auto& known : EnumeratorSteps())
        if (known.first == klass)
        {
            known.second = step;
            return;
        }
    EnumeratorSteps().emplace_back(klass, step);
}

EnumeratorStep GetEnumeratorStep(const ClassInfo* klass)
{
    for (const auto& known : EnumeratorSteps())
        if (known.first == klass)
            return known.second;
    return nullptr;
}

namespace
{
enum : int32_t
{
    kRunnable = 0,
    kRunning = 1,
    kFinished = 2,
};
}

CoroutineEnumerator::~CoroutineEnumerator()
{
    if (m_Handle)
        m_Handle.destroy();
}

bool CoroutineEnumerator::MoveNext()
{
    if (_state == kFinished || !m_Handle)
        return false;
    if (_state == kRunning)
        ThrowInvalidOperationException("The enumerator is already running.");
    _current = nullptr;
    _state = kRunning;
    // Keep this enumerator alive while its body runs, whoever drops it meanwhile.
    Ref<Object> keepAlive(this);
    m_Handle.resume();
    if (m_Error)
    {
        std::exception_ptr error = m_Error;
        m_Error = nullptr;
        _state = kFinished;
        _current = nullptr;
        std::rethrow_exception(error);
    }
    if (m_Handle.done())
    {
        _state = kFinished;
        _current = nullptr;
        return false;
    }
    _state = kRunnable;
    return true;
}

void CoroutineEnumerator::Reset()
{
    ThrowNotSupportedException();
}

void CoroutineEnumerator::Dispose()
{
    if (_state == kRunning)
        return;
    _state = kFinished;
    _current = nullptr;
}

Ref<IEnumerator> CoroutinePromise::get_return_object()
{
    Ref<CoroutineEnumerator> e = New<CoroutineEnumerator>();
    e->m_Handle = std::coroutine_handle<CoroutinePromise>::from_promise(*this);
    e->_this = std::move(self);
    enumerator = e.Get();
    return Ref<IEnumerator>(e.Get());
}

void CoroutinePromise::unhandled_exception() noexcept
{
    if (enumerator)
        enumerator->m_Error = std::current_exception();
}

std::suspend_always CoroutinePromise::yield_value(std::nullptr_t) noexcept
{
    enumerator->_current = nullptr;
    return {};
}

std::suspend_always CoroutinePromise::yield_value(Ref<Object> value) noexcept
{
    enumerator->_current = std::move(value);
    return {};
}

} // namespace System

#pragma once
// A hook: a call that code low in the tree makes up into a feature above it, installed by the
// player's composition at start-up. Each hook knows its registry and member name, so that
//  - a hook asked for or called while empty logs `Hook not installed: REGISTRY.MEMBER` (once a call)
//    instead of doing nothing in silence, and answers its result type's default;
//  - the composition's test walks every live hook (HookList) and names the ones still empty.
// A member that may stay empty on purpose is declared with its reason (the third argument); it logs
// nothing and the test leaves it out.

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Game
{
class HookBase
{
public:
    const char* Registry() const { return m_Registry; }
    const char* Member() const { return m_Member; }
    // Why the member may stay empty (null: it must be installed).
    const char* EmptyReason() const { return m_EmptyReason; }
    std::string Name() const { return std::string(m_Registry) + "." + m_Member; }
    virtual bool Installed() const = 0;

protected:
    HookBase(const char* registry, const char* member, const char* emptyReason)
        : m_Registry(registry), m_Member(member), m_EmptyReason(emptyReason)
    {
        std::lock_guard<std::mutex> lock(ListMutex());
        List().push_back(this);
    }
    HookBase(const HookBase& other) : HookBase(other.m_Registry, other.m_Member, other.m_EmptyReason) {}
    HookBase& operator=(const HookBase&) { return *this; }
    virtual ~HookBase()
    {
        std::lock_guard<std::mutex> lock(ListMutex());
        std::vector<const HookBase*>& list = List();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    void ReportEmpty() const
    {
        if (m_EmptyReason == nullptr)
            LogString("Hook not installed: " + Name());
    }

private:
    friend struct HookList;
    static std::vector<const HookBase*>& List()
    {
        static std::vector<const HookBase*>* list = new std::vector<const HookBase*>();
        return *list;
    }
    static std::mutex& ListMutex()
    {
        static std::mutex* mutex = new std::mutex();
        return *mutex;
    }

    const char* m_Registry;
    const char* m_Member;
    const char* m_EmptyReason;
};

template<class Signature>
class Hook;

template<class R, class... Args>
class Hook<R(Args...)> final : public HookBase
{
public:
    using Function = std::function<R(Args...)>;

    Hook(const char* registry, const char* member, const char* emptyReason = nullptr) : HookBase(registry, member, emptyReason) {}
    Hook(const Hook& other) : HookBase(other), m_Function(other.m_Function) {}
    // Assignment takes the other hook's function; the names stay this member's.
    Hook& operator=(const Hook& other)
    {
        m_Function = other.m_Function;
        return *this;
    }
    Hook& operator=(Hook&& other) noexcept
    {
        m_Function = std::move(other.m_Function);
        return *this;
    }
    template<class F>
        requires(!std::is_same_v<std::decay_t<F>, Hook>)
    Hook& operator=(F&& function)
    {
        m_Function = std::forward<F>(function);
        return *this;
    }

    Hook& operator=(Function function)
    {
        m_Function = std::move(function);
        return *this;
    }

    bool Installed() const override { return static_cast<bool>(m_Function); }
    // Asking whether the hook can be called is a use of it: an empty one is named in the log.
    explicit operator bool() const
    {
        if (!m_Function)
            ReportEmpty();
        return static_cast<bool>(m_Function);
    }
    R operator()(Args... args) const
    {
        if (!m_Function)
        {
            ReportEmpty();
            return Default();
        }
        return m_Function(std::forward<Args>(args)...);
    }
    const Function& Get() const { return m_Function; }
    operator const Function&() const { return m_Function; }

private:
    static R Default()
    {
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_reference_v<R>)
        {
            static std::remove_cvref_t<R> none{};
            return none;
        }
        else
            return R{};
    }

    Function m_Function;
};

// Every live hook, for the composition's test.
struct HookList
{
    // The names of the live hooks that are empty and not allowed to be ("REGISTRY.MEMBER"), sorted,
    // each once however many copies of its registry are alive.
    static std::vector<std::string> Empty()
    {
        std::vector<std::string> names;
        {
            std::lock_guard<std::mutex> lock(HookBase::ListMutex());
            for (const HookBase* hook : HookBase::List())
                if (!hook->Installed() && hook->EmptyReason() == nullptr)
                    names.push_back(hook->Name());
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    // Every live hook's name with its reason when it may stay empty ("" when it must be installed).
    static std::vector<std::pair<std::string, std::string>> All()
    {
        std::vector<std::pair<std::string, std::string>> all;
        {
            std::lock_guard<std::mutex> lock(HookBase::ListMutex());
            for (const HookBase* hook : HookBase::List())
                all.emplace_back(hook->Name(), hook->EmptyReason() ? hook->EmptyReason() : "");
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }
};
} // namespace Game

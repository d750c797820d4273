#pragma once
// Managed exceptions. A managed exception travels through C++ as a ManagedException carrying a
// Ref<System::Exception>; the runtime's invocation catches it into its out argument.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <exception>
#include <string>

namespace System
{

#define ZORVO_EXCEPTION_FIELDS(F)                                                                \
    F(Ref<String>, _message, Private)                                                            \
    F(Ref<Exception>, _innerException, Private)                                                  \
    F(Ref<String>, _stackTrace, Private)                                                         \
    F(int32_t, _HResult, Private)

class Exception : public Object
{
    ZORVO_CLASS(Exception, Object)
    ZORVO_DECLARE_FIELDS(ZORVO_EXCEPTION_FIELDS)

    void Ctor();
    void Ctor(const Ref<String>& message);
    void Ctor(const Ref<String>& message, const Ref<Exception>& inner);

    virtual Ref<String> get_Message();
    Ref<Exception> get_InnerException() const { return _innerException; }
    Ref<String> get_StackTrace() const { return _stackTrace; }
    void SetMessage(const Ref<String>& message) { _message = message; }
    void SetStackTrace(const Ref<String>& stackTrace) { _stackTrace = stackTrace; }
    // "Namespace.Name: message"
    Ref<String> ToString() override;
    // The class library's message when none was given.
    virtual const char* DefaultMessage() const { return "Exception of type 'System.Exception' was thrown."; }
};

// The C++ carrier of a managed exception.
class ManagedException : public std::exception
{
public:
    explicit ManagedException(Ref<Exception> e);
    const char* what() const noexcept override { return m_What.c_str(); }
    const Ref<Exception>& Get() const noexcept { return m_Exception; }

private:
    Ref<Exception> m_Exception;
    std::string m_What;
};

[[noreturn]] void Throw(const Ref<Exception>& exception);

// Exception classes of the class library. Each has the parameterless constructor and the one
// taking a message; DefaultMessage gives the library's text.
#define ZORVO_DECLARE_EXCEPTION(Name, Parent)                                                    \
    class Name : public Parent                                                                   \
    {                                                                                            \
        ZORVO_CLASS(Name, Parent)                                                                \
        const char* DefaultMessage() const override;                                             \
    };

ZORVO_DECLARE_EXCEPTION(SystemException, Exception)
ZORVO_DECLARE_EXCEPTION(NullReferenceException, SystemException)
ZORVO_DECLARE_EXCEPTION(IndexOutOfRangeException, SystemException)
ZORVO_DECLARE_EXCEPTION(InvalidCastException, SystemException)
ZORVO_DECLARE_EXCEPTION(InvalidOperationException, SystemException)
ZORVO_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException)
ZORVO_DECLARE_EXCEPTION(NotSupportedException, SystemException)
ZORVO_DECLARE_EXCEPTION(NotImplementedException, SystemException)
ZORVO_DECLARE_EXCEPTION(ArithmeticException, SystemException)
ZORVO_DECLARE_EXCEPTION(OverflowException, ArithmeticException)
ZORVO_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException)
ZORVO_DECLARE_EXCEPTION(FormatException, SystemException)
ZORVO_DECLARE_EXCEPTION(KeyNotFoundException, SystemException)
ZORVO_DECLARE_EXCEPTION(IOException, SystemException)
ZORVO_DECLARE_EXCEPTION(EndOfStreamException, IOException)
ZORVO_DECLARE_EXCEPTION(FileNotFoundException, IOException)
ZORVO_DECLARE_EXCEPTION(DirectoryNotFoundException, IOException)
ZORVO_DECLARE_EXCEPTION(MissingMethodException, SystemException)
ZORVO_DECLARE_EXCEPTION(OutOfMemoryException, SystemException)
ZORVO_DECLARE_EXCEPTION(ArrayTypeMismatchException, SystemException)
ZORVO_DECLARE_EXCEPTION(TargetException, Exception)
ZORVO_DECLARE_EXCEPTION(TargetParameterCountException, Exception)

// ArgumentException and its subclasses carry the parameter name.
class ArgumentException : public SystemException
{
    ZORVO_CLASS(ArgumentException, SystemException)
#define ZORVO_ARGUMENT_EXCEPTION_FIELDS(F) F(Ref<String>, _paramName, Private)
    ZORVO_DECLARE_FIELDS(ZORVO_ARGUMENT_EXCEPTION_FIELDS)
    using Exception::Ctor;
    void Ctor(const Ref<String>& message, const Ref<String>& paramName);
    Ref<String> get_ParamName() const { return _paramName; }
    Ref<String> get_Message() override;
    const char* DefaultMessage() const override;
};
ZORVO_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException)
ZORVO_DECLARE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)

// The name the game's tables use for the dictionary's missing-key error.
using MissingKeyException = KeyNotFoundException;

// Throwing helpers (never return). A null message gives the class's default message.
[[noreturn]] void ThrowNullReferenceException();
[[noreturn]] void ThrowIndexOutOfRangeException();
[[noreturn]] void ThrowInvalidCastException();
[[noreturn]] void ThrowInvalidOperationException(const char* message = nullptr);
[[noreturn]] void ThrowNotSupportedException(const char* message = nullptr);
[[noreturn]] void ThrowKeyNotFoundException();
[[noreturn]] void ThrowArgumentException(const char* message, const char* paramName);
[[noreturn]] void ThrowArgumentNullException(const char* paramName);
[[noreturn]] void ThrowArgumentOutOfRangeException(const char* paramName);
[[noreturn]] void ThrowArgumentOutOfRangeException(const char* paramName, const char* message);
[[noreturn]] void ThrowOverflowException(const char* message = nullptr);
[[noreturn]] void ThrowDivideByZeroException();
[[noreturn]] void ThrowFormatException(const char* message = nullptr);
[[noreturn]] void ThrowEndOfStreamException();
[[noreturn]] void ThrowIOException(const char* message);
[[noreturn]] void ThrowObjectDisposedException(const char* objectName);
// Makes an exception of class K with a message (UTF-8) and throws it.
[[noreturn]] void ThrowWithMessage(ClassInfo* exceptionClass, const char* message);

// Text of "Collection was modified; enumeration operation may not execute."
[[noreturn]] void ThrowCollectionModified();

} // namespace System

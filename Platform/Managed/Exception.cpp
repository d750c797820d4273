#include "Platform/Managed/Exception.h"

#include "Platform/Managed/Runtime.h"

namespace System
{

ZORVO_DEFINE_CLASS_IN(Exception, ZORVO_CORLIB, "System", "Exception")
{
    ZORVO_FIELDS(ZORVO_EXCEPTION_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(get_Message)
    ZORVO_METHOD(get_InnerException)
    ZORVO_METHOD(get_StackTrace)
    ZORVO_METHOD(ToString)
}

void Exception::Ctor()
{
}
void Exception::Ctor(const Ref<String>& message)
{
    _message = message;
}
void Exception::Ctor(const Ref<String>& message, const Ref<Exception>& inner)
{
    _message = message;
    _innerException = inner;
}

Ref<String> Exception::get_Message()
{
    if (_message.Get())
        return _message;
    return String::New(DefaultMessage());
}

Ref<String> Exception::ToString()
{
    Ref<String> message = get_Message();
    std::string text = GetClass()->FullName();
    if (!String::IsNullOrEmpty(message))
        text += ": " + message->ToUtf8();
    return String::New(text);
}

ManagedException::ManagedException(Ref<Exception> e) : m_Exception(std::move(e))
{
    if (m_Exception.Get())
    {
        // The stack text is taken where the exception is first thrown; a rethrow keeps it.
        if (!m_Exception->get_StackTrace().Get())
        {
            const std::vector<RuntimeFrame> frames = RuntimeCurrentFrames();
            if (!frames.empty())
                m_Exception->SetStackTrace(String::New(RuntimeFormatRawStackTrace(frames)));
        }
        m_What = m_Exception->GetClass()->FullName();
        Ref<String> message = m_Exception->get_Message();
        if (message.Get())
            m_What += ": " + message->ToUtf8();
    }
}

void Throw(const Ref<Exception>& exception)
{
    if (!exception.Get())
        ThrowNullReferenceException();
    throw ManagedException(exception);
}

#define ZORVO_DEFINE_EXCEPTION(Name, Namespace, Text)                                            \
    ZORVO_DEFINE_CLASS_IN(Name, ZORVO_CORLIB, Namespace, #Name)                                  \
    {                                                                                            \
    }                                                                                            \
    const char* Name::DefaultMessage() const { return Text; }

ZORVO_DEFINE_EXCEPTION(SystemException, "System", "A system exception has occurred.")
ZORVO_DEFINE_EXCEPTION(NullReferenceException, "System", "Object reference not set to an instance of an object")
ZORVO_DEFINE_EXCEPTION(IndexOutOfRangeException, "System", "Array index is out of range.")
ZORVO_DEFINE_EXCEPTION(InvalidCastException, "System", "Cannot cast from source type to destination type.")
ZORVO_DEFINE_EXCEPTION(InvalidOperationException, "System", "Operation is not valid due to the current state of the object")
ZORVO_DEFINE_EXCEPTION(ObjectDisposedException, "System", "The object was used after being disposed.")
ZORVO_DEFINE_EXCEPTION(NotSupportedException, "System", "Operation is not supported.")
ZORVO_DEFINE_EXCEPTION(NotImplementedException, "System", "The requested feature is not implemented.")
ZORVO_DEFINE_EXCEPTION(ArithmeticException, "System", "Overflow or underflow in the arithmetic operation.")
ZORVO_DEFINE_EXCEPTION(OverflowException, "System", "Number overflow.")
ZORVO_DEFINE_EXCEPTION(DivideByZeroException, "System", "Division by zero")
ZORVO_DEFINE_EXCEPTION(FormatException, "System", "Invalid format.")
ZORVO_DEFINE_EXCEPTION(KeyNotFoundException, "System.Collections.Generic", "The given key was not present in the dictionary.")
ZORVO_DEFINE_EXCEPTION(IOException, "System.IO", "I/O Error")
ZORVO_DEFINE_EXCEPTION(EndOfStreamException, "System.IO", "Failed to read past end of stream.")
ZORVO_DEFINE_EXCEPTION(FileNotFoundException, "System.IO", "Unable to find the specified file.")
ZORVO_DEFINE_EXCEPTION(DirectoryNotFoundException, "System.IO", "Directory not found")
ZORVO_DEFINE_EXCEPTION(MissingMethodException, "System", "Cannot find the requested method.")
ZORVO_DEFINE_EXCEPTION(OutOfMemoryException, "System", "Out of memory.")
ZORVO_DEFINE_EXCEPTION(ArrayTypeMismatchException, "System", "Source array type cannot be assigned to destination array type.")
ZORVO_DEFINE_EXCEPTION(ArgumentNullException, "System", "Argument cannot be null.")
ZORVO_DEFINE_EXCEPTION(ArgumentOutOfRangeException, "System", "Argument is out of range.")
ZORVO_DEFINE_EXCEPTION(TargetException, "System.Reflection", "Object does not match target type.")
ZORVO_DEFINE_EXCEPTION(TargetParameterCountException, "System.Reflection", "Number of parameter does not match expected count.")

ZORVO_DEFINE_CLASS_IN(ArgumentException, ZORVO_CORLIB, "System", "ArgumentException")
{
    ZORVO_FIELDS(ZORVO_ARGUMENT_EXCEPTION_FIELDS)
    ZORVO_METHOD(get_ParamName)
}
void ArgumentException::Ctor(const Ref<String>& message, const Ref<String>& paramName)
{
    Exception::Ctor(message);
    _paramName = paramName;
}
const char* ArgumentException::DefaultMessage() const
{
    return "Value does not fall within the expected range.";
}
Ref<String> ArgumentException::get_Message()
{
    Ref<String> base = Exception::get_Message();
    if (String::IsNullOrEmpty(_paramName))
        return base;
    return String::New(base->ToUtf8() + "\nParameter name: " + _paramName->ToUtf8());
}

namespace
{
template<class E>
[[noreturn]] void ThrowNew(const char* message)
{
    Ref<E> e = NewUninitialized<E>();
    if (message)
        e->SetMessage(String::New(message));
    throw ManagedException(e);
}
template<class E>
[[noreturn]] void ThrowArg(const char* message, const char* paramName)
{
    Ref<E> e = NewUninitialized<E>();
    e->Ctor(message ? String::New(message) : Ref<String>(), paramName ? String::New(paramName) : Ref<String>());
    throw ManagedException(e);
}
} // namespace

void ThrowNullReferenceException() { ThrowNew<NullReferenceException>(nullptr); }
void ThrowIndexOutOfRangeException() { ThrowNew<IndexOutOfRangeException>(nullptr); }
void ThrowInvalidCastException() { ThrowNew<InvalidCastException>(nullptr); }
void ThrowInvalidOperationException(const char* message) { ThrowNew<InvalidOperationException>(message); }
void ThrowNotSupportedException(const char* message) { ThrowNew<NotSupportedException>(message); }
void ThrowKeyNotFoundException() { ThrowNew<KeyNotFoundException>(nullptr); }
void ThrowArgumentException(const char* message, const char* paramName) { ThrowArg<ArgumentException>(message, paramName); }
void ThrowArgumentNullException(const char* paramName) { ThrowArg<ArgumentNullException>(nullptr, paramName); }
void ThrowArgumentOutOfRangeException(const char* paramName) { ThrowArg<ArgumentOutOfRangeException>(nullptr, paramName); }
void ThrowArgumentOutOfRangeException(const char* paramName, const char* message)
{
    ThrowArg<ArgumentOutOfRangeException>(message, paramName);
}
void ThrowOverflowException(const char* message) { ThrowNew<OverflowException>(message); }
void ThrowDivideByZeroException() { ThrowNew<DivideByZeroException>(nullptr); }
void ThrowFormatException(const char* message) { ThrowNew<FormatException>(message); }
void ThrowEndOfStreamException() { ThrowNew<EndOfStreamException>(nullptr); }
void ThrowIOException(const char* message) { ThrowNew<IOException>(message); }
void ThrowObjectDisposedException(const char* objectName)
{
    std::string text = "Cannot access a disposed object.";
    if (objectName)
        text += std::string("\nObject name: '") + objectName + "'.";
    ThrowNew<ObjectDisposedException>(text.c_str());
}
void ThrowCollectionModified()
{
    ThrowNew<InvalidOperationException>("Collection was modified; enumeration operation may not execute.");
}
void ThrowWithMessage(ClassInfo* exceptionClass, const char* message)
{
    if (!exceptionClass || !exceptionClass->IsSubclassOf(Exception::StaticClass(), false))
        exceptionClass = Exception::StaticClass();
    Object* raw = AllocateObject(exceptionClass);
    if (!raw)
        throw std::bad_alloc();
    raw->AddRef();
    Ref<Exception> e = Ref<Exception>::Adopt(static_cast<Exception*>(raw));
    if (message)
        e->SetMessage(String::New(message));
    throw ManagedException(e);
}

} // namespace System

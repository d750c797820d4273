#pragma once
// The six transfer kinds an object's field list runs against. Only their names are needed here: the
// object model declares the virtual entry points that take them, the serialization module defines
// them.
//
// How the field lists get instantiated
// ------------------------------------
// Every serialized class writes its field list once, as
//     template<class TransferFunction> void Transfer(TransferFunction& transfer);
// (base class first, then each field under its serialized name) and puts DECLARE_OBJECT_SERIALIZE()
// in its class body and IMPLEMENT_OBJECT_SERIALIZE(Class) in its .cpp after the Transfer body.
//
// The macro expansion needs the complete definitions of the six classes below: a .cpp that expands
// IMPLEMENT_OBJECT_SERIALIZE includes "Runtime/ObjectModel/ObjectTransferImplementation.h", which
// brings them in from the serialization module.

class TypeTreeBuildTransfer;
class ReadTransfer;
class SwappedReadTransfer;
class WriteTransfer;
class TolerantReadTransfer;
class PPtrRemapTransfer;

#define DECLARE_OBJECT_SERIALIZE()                                                                  \
public:                                                                                             \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);                     \
    void VirtualTransferWrite(WriteTransfer& transfer) override;                                    \
    void VirtualTransferRead(ReadTransfer& transfer) override;                                      \
    void VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer) override;                           \
    void VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer) override;                         \
    void VirtualTransferReadSwapped(SwappedReadTransfer& transfer) override;                        \
    void VirtualTransferTolerantRead(TolerantReadTransfer& transfer) override;

// The head of a serialized object class (Object.h gives DECLARE_OBJECT_CLASS): its class ID and
// factory, the transfer entry points and the constructor that takes the memory label, all public.
#define DECLARE_SERIALIZED_OBJECT_CLASS(Class, Base, ID)                                            \
    DECLARE_OBJECT_CLASS(Class, Base, ID)                                                           \
    DECLARE_OBJECT_SERIALIZE()                                                                      \
    explicit Class(int memLabel);

// The type-tree and tolerant-read wrappers open the "Base" node named after the class; the headers
// of those two transfer kinds supply the helpers that do so. The field list is emitted for all six
// kinds here, so a subclass in another .cpp can call Super::Transfer; the instances are implicit, so
// a .cpp may still instantiate them explicitly as well.
#define IMPLEMENT_OBJECT_SERIALIZE(Class)                                                           \
    [[gnu::used]] static void EmitObjectTransfers(Class*)                                           \
    {                                                                                               \
        static void (Class::* volatile write)(WriteTransfer&) = &Class::Transfer<WriteTransfer>;    \
        static void (Class::* volatile read)(ReadTransfer&) = &Class::Transfer<ReadTransfer>;       \
        static void (Class::* volatile remap)(PPtrRemapTransfer&) = &Class::Transfer<PPtrRemapTransfer>; \
        static void (Class::* volatile swapped)(SwappedReadTransfer&) = &Class::Transfer<SwappedReadTransfer>; \
        static void (Class::* volatile tree)(TypeTreeBuildTransfer&) = &Class::Transfer<TypeTreeBuildTransfer>; \
        static void (Class::* volatile tolerant)(TolerantReadTransfer&) = &Class::Transfer<TolerantReadTransfer>; \
        (void)write, (void)read, (void)remap, (void)swapped, (void)tree, (void)tolerant;            \
    }                                                                                               \
    void Class::VirtualTransferWrite(WriteTransfer& transfer) { Transfer(transfer); }               \
    void Class::VirtualTransferRead(ReadTransfer& transfer) { Transfer(transfer); }                 \
    void Class::VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer) { Transfer(transfer); }      \
    void Class::VirtualTransferReadSwapped(SwappedReadTransfer& transfer) { Transfer(transfer); }   \
    void Class::VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer)                            \
    {                                                                                               \
        TransferBaseTypeTree(transfer, *this, [this](TypeTreeBuildTransfer& t) { Transfer(t); });   \
    }                                                                                               \
    void Class::VirtualTransferTolerantRead(TolerantReadTransfer& transfer)                         \
    {                                                                                               \
        TransferBaseTolerantRead(transfer, *this, [this](TolerantReadTransfer& t) { Transfer(t); });\
    }

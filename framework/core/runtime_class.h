#pragma once

// Run-time class records: a class name, its base's record and, for classes
// that can be created by name (documents, frames, views made by a document
// template), a factory. A class declares its record in its body:
//
//     FW_DECLARE_RUNTIME_CLASS(CMainFrame)
//
// and defines it in its source file with FW_IMPLEMENT_DYNCREATE (made by
// name) or FW_IMPLEMENT_DYNAMIC (record only).

#include "framework/core/command_target.h"

#include <memory>

namespace fw {

struct RuntimeClass {
    const char* className;
    const RuntimeClass* baseClass;
    // nullptr for classes without dynamic creation. Every class made by name
    // is a command target; the caller casts down with dynamic_cast.
    CommandTarget* (*create)();

    bool IsDerivedFrom(const RuntimeClass* base) const
    {
        for (const RuntimeClass* c = this; c != nullptr; c = c->baseClass)
            if (c == base)
                return true;
        return false;
    }
};

// A new object of `record`'s class, owned by the caller; nullptr when there
// is no record, the class cannot be made by name, or what it makes is not a
// T (and so is destroyed at once).
template <class T>
std::unique_ptr<T> CreateObject(const RuntimeClass* record)
{
    if (record == nullptr || record->create == nullptr)
        return nullptr;
    std::unique_ptr<CommandTarget> made(record->create());
    T* object = dynamic_cast<T*>(made.get());
    if (object == nullptr)
        return nullptr;
    made.release();
    return std::unique_ptr<T>(object);
}

} // namespace fw

#define FW_DECLARE_RUNTIME_CLASS(Class)                                   \
public:                                                                    \
    static const ::fw::RuntimeClass class##Class;                          \
    virtual const ::fw::RuntimeClass* GetRuntimeClass() const              \
    {                                                                      \
        return &class##Class;                                              \
    }

#define FW_IMPLEMENT_DYNAMIC(Class, Base)                                 \
    const ::fw::RuntimeClass Class::class##Class = {#Class, &Base::class##Base, nullptr};

#define FW_IMPLEMENT_DYNCREATE(Class, Base)                               \
    const ::fw::RuntimeClass Class::class##Class = {                       \
        #Class, &Base::class##Base, []() -> ::fw::CommandTarget* { return new Class; }};

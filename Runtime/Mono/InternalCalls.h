#pragma once
// Internal calls: the native functions behind the managed engine API's methods without managed body, bound
// by the managed method's full name ("ZelvoEngine.Transform::get_position").
//
// Each binding file keeps one constant table and registers it from a static initializer under its slot (a
// slot is a group of binding files: object, game object, transform, time, ... all belong to the base
// classes); the runtime start runs the slots in ascending order, the tables of one slot by name, once. An
// entry is "raw" when its function is a leaf that never blocks, never allocates managed objects, never calls
// back into managed code and never raises; every other entry is a normal internal call. Both kinds run in the
// runtime's GC-unsafe mode, as its own internal calls do: they read and write managed objects and allocate
// wrappers, which the collector must not find in a thread that it counts as outside managed code.

#include <cstddef>
#include <string>
#include <vector>

enum class InternalCallKind
{
    kNormal,
    kRaw,
};

struct InternalCallEntry
{
    const char* name;
    const void* function;
    InternalCallKind kind;
};

/// The binding files, in registration order.
enum InternalCallSlot
{
    kBindingSlotBaseClasses = 0,
    kBindingSlotAnimation = 1,
    kBindingSlotGraphics = 2,
    kBindingSlotGUI = 3,
    kBindingSlotGUIUtility = 4,
    kBindingSlotGizmosAndEvents = 5,
    kBindingSlotMath = 6,
    kBindingSlotNetworking = 7,
    kBindingSlotPhysics = 8,
    kBindingSlotTextAsset = 9,
    kBindingSlotHook = 10,
    kBindingSlotIPhone = 11,
    kBindingSlotCount = 12,
};

using InternalCallRegistrar = void (*)();

/// Records the registrar of one binding file under its slot (static initializers only). A second registrar
/// of the same name in a slot replaces the first.
void AddInternalCallRegistrar(InternalCallSlot slot, InternalCallRegistrar registrar, const char* tableName);

/// Registers one internal call that runs in the runtime's GC-unsafe mode (every engine call is one).
void AddInternalCallWithoutTransition(const char* name, const void* function);

/// Hands a table to the runtime, in table order. Called by registrars.
void RegisterInternalCalls(const InternalCallEntry* entries, std::size_t count);

/// Every name registered so far, in registration order.
const std::vector<std::string>& GetRegisteredInternalCallNames();

/// Runs the registrar of every filled slot once, in slot order (the runtime start calls it).
void RunInternalCallRegistrars();

#define ZELVO_INTERNAL_CALL_TABLE(slot, table)                                                               \
    static void RegisterInternalCalls_##table()                                                              \
    {                                                                                                        \
        RegisterInternalCalls(table, sizeof(table) / sizeof(table[0]));                                      \
    }                                                                                                        \
    static const int gInternalCallRegistration_##table =                                                     \
        (AddInternalCallRegistrar(slot, &RegisterInternalCalls_##table, #table), 0)

/// A table entry by the managed full name without "ZelvoEngine." ("Transform::get_position").
#define ZELVO_ICALL(name, function)                                                                          \
    {                                                                                                        \
        "ZelvoEngine." name, reinterpret_cast<const void*>(&function), InternalCallKind::kNormal             \
    }
#define ZELVO_ICALL_RAW(name, function)                                                                      \
    {                                                                                                        \
        "ZelvoEngine." name, reinterpret_cast<const void*>(&function), InternalCallKind::kRaw                \
    }

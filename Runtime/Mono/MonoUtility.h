#pragma once
// The two directions between engine objects and their managed wrappers, managed exceptions raised by
// internal calls and logged for script calls, string and array conversion, and the method lookups and calls
// the rest of the scripting host builds on.
//
// Raising: internal calls never unwind native frames. The Raise* functions set the exception as the
// thread's pending one; the binding returns at once (a null or zero result) and the runtime throws it in
// the managed caller when the call returns.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;
typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoImage MonoImage;
typedef struct MonoVTable MonoVTable;
typedef struct _MonoReflectionType MonoReflectionType;

/// Managed bool as it crosses an internal call: one byte.
typedef std::uint8_t ScriptingBool;

// The wrapper record: ZelvoEngine.Object's two fields, whose offsets are read from the engine assembly.
/// Reads the field offsets of ZelvoEngine.Object once the engine assembly is loaded.
bool InitializeWrapperLayout(MonoClass* objectClass);
int GetWrapperInstanceID(MonoObject* wrapper);
/// Offset of m_CachedPointer, read on every binding call.
extern std::size_t gWrapperCachedPointerOffset;
inline void* GetWrapperCachedPointer(MonoObject* wrapper)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + gWrapperCachedPointerOffset);
}
void SetWrapperInstanceID(MonoObject* wrapper, int instanceID);
void SetWrapperCachedPointer(MonoObject* wrapper, void* object);
/// Offset of the first field after the runtime's object header (records with one native pointer).
std::size_t GetFirstFieldOffset();

/// The per-class-ID vtables GetMonoWrapper uses; null while no engine assembly is loaded.
void SetWrapperVTables(MonoVTable* const* vtables, std::size_t count);

/// The object's wrapper, made (without constructor) on first need; null for null, for script behaviours
/// without instance and while no class is known for the object's class.
MonoObject* GetMonoWrapper(Object* object);
/// Links a wrapper (or a script instance) with its engine object under a pinned handle.
MonoObject* BindMonoWrapper(MonoObject* wrapper, Object* object);
MonoObject* GetMonoWrapperForInstanceID(int instanceID);

/// The engine object of a wrapper; null for a null wrapper or a dead object (never raises).
Object* WrapperToNativeOrNull(MonoObject* wrapper);

/// The engine object behind "self" of an internal call. For a null wrapper, a dead object or an object of
/// another class it raises NullReferenceException (pending) and answers null: the binding returns at once.
template <class T>
T* WrapperToNativeOrThrow(MonoObject* wrapper);

/// The optional form for further object arguments: null for null or dead, never raises.
template <class T>
T* WrapperToNativeOptional(MonoObject* wrapper)
{
    Object* object = WrapperToNativeOrNull(wrapper);
    return object != nullptr && Object::DerivesFromClass(object, T::kClassID) ? static_cast<T*>(object)
                                                                              : nullptr;
}

void RaiseNullReferenceException();
void RaiseNullReferenceExceptionWithMessage(const char* message);
void RaiseIndexOutOfRangeException(const char* message);
/// ZelvoEngine.ZelvoException of the engine assembly.
void RaiseZelvoException(const char* message);

/// Logs a managed exception against context, at the script location its stack trace gives; extra text goes
/// in front of the exception text.
void LogMonoException(MonoObject* exception, const Object* context = nullptr, const std::string& extra = "");
/// The next "(at file:line)" entry of a stack trace at or after position; false when there is none.
bool ParseNextStackTraceLocation(const std::string& text, std::size_t& position, int& line,
                                 std::string& file);
bool IsProjectScriptPath(const std::string& path);
/// The location a script exception is reported at: the first project frame of the trace.
void ExtractExceptionLocation(const std::string& text, int& line, std::string& file);

/// The class of the script whose code runs now: the innermost managed frame outside the system's and the
/// engine's assemblies, named by its outermost class (a coroutine's or a lambda's class is nested in its
/// script's); empty when no such frame runs.
std::string CallingScriptClassName();

std::string MonoStringToStdString(MonoString* string);
/// Never null: text the runtime refuses becomes the empty string.
MonoString* CreateMonoStringFromStdString(const std::string& text);
/// A managed string of the UTF-16 units as they are; the empty string when the runtime makes none.
MonoString* CreateMonoStringFromUTF16(const std::vector<std::uint16_t>& units);
/// Never null: a text from a data file or a download, damaged parts read as U+FFFD and said once for the
/// owner (ConvertOutsideTextToUTF16).
MonoString* CreateMonoStringFromOutsideText(const std::string& text, const char* what,
                                            const std::string& owner);
MonoString* CreateMonoString(const char* text);
bool CopyAsciiUtf16(char* destination, const std::uint16_t* units, int count);

MonoArray* CreateMonoArrayFromBuffer(const void* data, int count, MonoClass* elementClass);
MonoArray* CreateMonoArrayFromStridedBuffer(const void* data, int count, MonoClass* elementClass, int stride);
int GetMonoArrayLength(MonoArray* array);
bool IsBoxedTrue(MonoObject* object);
MonoClass* GetMonoClassFromTypeObject(MonoReflectionType* type);

/// Engine class ID of a managed class: its own or nearest ancestor's in namespace ZelvoEngine that names a
/// registered class ("ScriptableObject" standing for "MonoBehaviour"); -1 when none.
int ManagedClassToClassID(MonoClass* klass);

/// First method of that name and kind in the class, else its ancestors.
MonoMethod* FindMethodInClassHierarchy(MonoClass* klass, const char* name, bool isStatic);
MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix);
MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name);
int GetMethodParameterCount(MonoMethod* method);
bool IsMethodStatic(MonoMethod* method);
/// Runs the first parameterless constructor the object's own class declares; the exception slot is set.
void RunDefaultConstructor(MonoObject* object, MonoObject** exception);

/// Static call with exceptions logged; null on failure.
MonoObject* CallStaticMethod(MonoMethod* method, void** arguments);
MonoObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments);
/// The general call with zero or one argument (see the late-bound fallback through SetupCoroutine).
MonoObject* CallManagedMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method,
                              MonoObject* argument, const Object* context);
MonoObject* CallMethodOnInstanceByName(MonoObject* instance, const char* name, MonoObject* argument,
                                       const Object* context);

template <class T>
T* WrapperToNativeOrThrow(MonoObject* wrapper)
{
    // A bound wrapper is of the managed class of its object's class, so managed typing already
    // guarantees the class; only an object found again by instance ID is checked.
    if (wrapper != nullptr)
    {
        if (void* cached = GetWrapperCachedPointer(wrapper))
            return static_cast<T*>(static_cast<Object*>(cached));
    }
    Object* object = WrapperToNativeOrNull(wrapper);
    if (object == nullptr || !Object::DerivesFromClass(object, T::kClassID))
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    return static_cast<T*>(object);
}

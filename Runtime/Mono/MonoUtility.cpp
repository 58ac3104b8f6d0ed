/*
 * Ties engine objects to their managed wrappers and gives the scripting host its strings, arrays,
 * exceptions, lookups and calls. A wrapper holds its object's pointer and instance ID at offsets
 * read from the engine assembly, so InitializeWrapperLayout and SetWrapperVTables have to run
 * before wrappers are made. From then on GetMonoWrapper goes from object to wrapper and
 * WrapperToNativeOrNull goes back. Calls into managed code mostly pass through InvokeLogged, which
 * turns a managed exception into a log entry and a null result. Errors raised for managed callers
 * are instead left pending on the thread.
 */
#include "Runtime/Mono/MonoUtility.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UTF8.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Offsets of ZelvoEngine.Object's m_InstanceID and m_CachedPointer. Until the engine assembly is read they
// take the positions a 64-bit runtime gives them: behind the two-word header.
std::size_t gInstanceIDOffset = 2 * sizeof(void*);

} // namespace

// The instance ID takes four bytes at offset 16 on a 64-bit runtime, and alignment puts the
// following pointer at 24, three words in. It sits outside the unnamed namespace because the
// inline reader in the header needs it.
std::size_t gWrapperCachedPointerOffset = 3 * sizeof(void*);

namespace
{
// Borrowed table indexed by class ID. It is not copied or freed here, so its owner must keep it
// alive until another table, or null, is set.
MonoVTable* const* gWrapperVTables = nullptr;
std::size_t gWrapperVTableCount = 0;

// Counted in UTF-16 units. It sizes a stack buffer in MonoStringToStdString.
const int kMaxDirectStringLength = 256;
} // namespace

// Both fields are looked up before either offset is written, so a failed call leaves the previous
// pair of offsets in force and never a mix of old and new.
bool InitializeWrapperLayout(MonoClass* objectClass)
{
    if (objectClass == nullptr)
        return false;
    MonoClassField* instanceID = mono_class_get_field_from_name(objectClass, "m_InstanceID");
    MonoClassField* cachedPointer = mono_class_get_field_from_name(objectClass, "m_CachedPointer");
    if (instanceID == nullptr || cachedPointer == nullptr)
    {
        ErrorString("ZelvoEngine.Object lacks m_InstanceID or m_CachedPointer");
        return false;
    }
    gInstanceIDOffset = mono_field_get_offset(instanceID);
    gWrapperCachedPointerOffset = mono_field_get_offset(cachedPointer);
    return true;
}

int GetWrapperInstanceID(MonoObject* wrapper)
{
    int id;
    std::memcpy(&id, reinterpret_cast<char*>(wrapper) + gInstanceIDOffset, sizeof(id));
    return id;
}

void SetWrapperInstanceID(MonoObject* wrapper, int instanceID)
{
    std::memcpy(reinterpret_cast<char*>(wrapper) + gInstanceIDOffset, &instanceID, sizeof(instanceID));
}

void SetWrapperCachedPointer(MonoObject* wrapper, void* object)
{
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + gWrapperCachedPointerOffset) = object;
}

// The object header is a vtable pointer and a synchronisation pointer, so this gives 16 on a
// 64-bit runtime.
std::size_t GetFirstFieldOffset()
{
    return sizeof(MonoObject);
}

// A null table forces the count to zero, whatever was passed. The range check in GetMonoWrapper
// then rejects each class ID before the table is indexed.
void SetWrapperVTables(MonoVTable* const* vtables, std::size_t count)
{
    gWrapperVTables = vtables;
    gWrapperVTableCount = vtables != nullptr ? count : 0;
}

// Tries the cached wrapper first and allocates only when there is none, so repeated calls for a
// bound object give managed code the same reference.
MonoObject* GetMonoWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (MonoObject* cached = object->GetCachedMonoObject())
        return cached;
    const int classID = object->GetClassID();
    // A script behaviour's managed side is an instance of its own script class, which the class ID
    // alone cannot tell. If one exists, the cached lookup above has already returned it.
    if (classID == CLASS_MonoBehaviour)
        return nullptr;
    if (classID < 0 || static_cast<std::size_t>(classID) >= gWrapperVTableCount)
        return nullptr;
    MonoVTable* vtable = gWrapperVTables[classID];
    if (vtable == nullptr)
        return nullptr;
    // Only allocates; no constructor runs. The two link fields mean nothing until BindMonoWrapper
    // fills them.
    MonoObject* wrapper = mono_object_new_alloc_specific(vtable);
    if (wrapper == nullptr)
        return nullptr;
    return BindMonoWrapper(wrapper, object);
}

// Both arguments must be non-null. The link is written in both directions: the wrapper gets
// pointer and ID, and the object gets its managed reference, which later GetMonoWrapper calls
// find. The ID lets the object be found again once the pointer is null.
MonoObject* BindMonoWrapper(MonoObject* wrapper, Object* object)
{
    SetWrapperCachedPointer(wrapper, object);
    SetWrapperInstanceID(wrapper, object->GetInstanceID());
    Object::SetManagedReference(object, wrapper);
    return wrapper;
}

// ID 0 stands for no object. An ID that resolves to nothing also ends in null, because
// GetMonoWrapper accepts a null object.
MonoObject* GetMonoWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetMonoWrapper(Object::IDToPointer(instanceID));
}

Object* WrapperToNativeOrNull(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    // The pointer is the quick path. With a null pointer the ID is looked up instead, and the
    // result is not written back, so such a wrapper repeats the lookup on the next call.
    if (void* cached = GetWrapperCachedPointer(wrapper))
        return static_cast<Object*>(cached);
    const int instanceID = GetWrapperInstanceID(wrapper);
    return instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
}

static void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* name, const char* message)
{
    if (image == nullptr)
        return;
    MonoException* exception = mono_exception_from_name_msg(image, nameSpace, name, message);
    // The final 0 means an exception already pending is not overwritten, so the first one raised
    // during an internal call is the one the managed caller sees. Control returns normally, and
    // the binding itself must stop.
    if (exception != nullptr)
        mono_runtime_set_pending_exception(exception, 0);
}

void RaiseNullReferenceException()
{
    RaiseFromImage(mono_get_corlib(), "System", "NullReferenceException", "");
}

void RaiseNullReferenceExceptionWithMessage(const char* message)
{
    RaiseFromImage(mono_get_corlib(), "System", "NullReferenceException", message);
}

void RaiseIndexOutOfRangeException(const char* message)
{
    RaiseFromImage(mono_get_corlib(), "System", "IndexOutOfRangeException", message);
}

void RaiseZelvoException(const char* message)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    // Without the engine assembly no script runs engine code; still never fail silently.
    if (image == nullptr)
        RaiseFromImage(mono_get_corlib(), "System", "Exception", message);
    else
        RaiseFromImage(image, "ZelvoEngine", "ZelvoException", message);
}

bool ParseNextStackTraceLocation(const std::string& text, std::size_t& position, int& line, std::string& file)
{
    const std::size_t at = text.find("(at ", position);
    if (at == std::string::npos)
    {
        position = std::string::npos;
        return false;
    }
    const std::size_t begin = at + 4;
    const std::size_t colon = text.find(':', begin);
    if (colon == std::string::npos)
    {
        position = std::string::npos;
        return false;
    }
    file.assign(text, begin, colon - begin);
    // atoi stops at the first non-digit, so the closing bracket after the number needs no
    // handling.
    line = std::atoi(text.c_str() + colon + 1);
    position = colon;
    return true;
}

// Accepts paths that start with the data folder, and relative ones. The folder is tested for
// emptiness because an empty prefix would match every path.
bool IsProjectScriptPath(const std::string& path)
{
    const std::string& data = GetDataFolderPath();
    if (!data.empty() && path.compare(0, data.size(), data) == 0)
        return true;
    return !path.empty() && path[0] != '/';
}

// When the text has no location, line and file keep the caller's values, so these must be set to
// usable defaults beforehand.
void ExtractExceptionLocation(const std::string& text, int& line, std::string& file)
{
    std::size_t position = 0;
    int firstLine = line;
    std::string firstFile;
    if (!ParseNextStackTraceLocation(text, position, firstLine, firstFile))
        return;
    // The first location is stored before it is judged, so it remains the answer when no later
    // entry is preferred.
    line = firstLine;
    file = firstFile;
    if (IsProjectScriptPath(file))
        return;
    int nextLine;
    std::string nextFile;
    while (ParseNextStackTraceLocation(text, position, nextLine, nextFile))
    {
        if (nextFile.empty() || nextFile[0] != '/')
        {
            line = nextLine;
            file = nextFile;
            return;
        }
    }
}

// The text comes from a managed helper. Without a manager, helper or exception the text stays
// null, and the message is just the extra text, logged without failing.
void LogMonoException(MonoObject* exception, const Object* context, const std::string& extra)
{
    const int contextID = context != nullptr ? context->GetInstanceID() : 0;
    MonoString* text = nullptr;
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager != nullptr && manager->GetCommonClasses().extractStringFromException != nullptr && exception)
    {
        void* arguments[] = {exception};
        MonoObject* raised = nullptr;
        text = reinterpret_cast<MonoString*>(mono_runtime_invoke(
            manager->GetCommonClasses().extractStringFromException, nullptr, arguments, &raised));
        // The helper itself threw. Passing that second exception back to this function could hit
        // the same failure again and again, so a fixed warning ends it here.
        if (raised != nullptr)
        {
            LogMessageWithLocation("Couldn't extract exception string from exception", 0,
                                   "Runtime/Mono/MonoUtility", 271, kLogWarning, contextID, 0);
            return;
        }
    }
    std::string message = extra + MonoStringToStdString(text);
    std::string file;
    int line = -1;
    ExtractExceptionLocation(message, line, file);
    LogStdStringWithLocation(message, 0, file.c_str(), line, kLogScriptingException, contextID, 0);
}

// Units below 128 have the same single byte in UTF-8, so a plain narrowing is exact. The
// destination needs room for count bytes and gets no terminator. After false it may be partly
// written and must be discarded.
bool CopyAsciiUtf16(char* destination, const std::uint16_t* units, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        destination[i] = static_cast<char>(units[i]);
    }
    return true;
}

std::string CallingScriptClassName()
{
    // The stack walk takes a plain function pointer, which cannot capture, so inputs and result
    // travel through its data argument.
    struct Walk
    {
        MonoImage* engine;
        MonoImage* corlib;
        MonoClass* found;
    };
    MonoManager* manager = GetMonoManagerOrNull();
    Walk walk{manager != nullptr ? manager->GetEngineImage() : nullptr, mono_get_corlib(), nullptr};
    // Frames arrive innermost first. Returning 0 goes on to the next frame and 1 stops, so the
    // first accepted class wins. If there is no manager the engine image is null and matches no
    // frame, leaving only the core library to be skipped.
    mono_stack_walk(
        [](MonoMethod* method, int32_t, int32_t, mono_bool managed, void* data) -> mono_bool
        {
            Walk& walk = *static_cast<Walk*>(data);
            MonoClass* klass = method != nullptr && managed ? mono_method_get_class(method) : nullptr;
            if (klass == nullptr)
                return 0;
            MonoImage* image = mono_class_get_image(klass);
            if (image == walk.engine || image == walk.corlib)
                return 0;
            walk.found = klass;
            return 1;
        },
        &walk);
    if (walk.found == nullptr)
        return std::string();
    // The climb ends at a top-level class, for which the runtime gives a null nesting type. The
    // name is returned without its namespace.
    MonoClass* outer = walk.found;
    while (MonoClass* nesting = mono_class_get_nesting_type(outer))
        outer = nesting;
    return mono_class_get_name(outer);
}

std::string MonoStringToStdString(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    // A string of exactly 256 units still fits, since the copy is built from an explicit length
    // and no terminator is stored. One non-ASCII unit sends the whole string to the runtime's
    // conversion below.
    if (length <= kMaxDirectStringLength)
    {
        char buffer[kMaxDirectStringLength];
        if (CopyAsciiUtf16(buffer, reinterpret_cast<const std::uint16_t*>(mono_string_chars(string)), length))
            return std::string(buffer, static_cast<std::size_t>(length));
    }
    MonoError error;
    char* utf8 = mono_string_to_utf8_checked(string, &error);
    if (utf8 == nullptr)
    {
        // The runtime refuses the whole string for one unpaired surrogate; the rest of the text is kept.
        mono_error_cleanup(&error);
        return ConvertUTF16ToUTF8(reinterpret_cast<const std::uint16_t*>(mono_string_chars(string)), length);
    }
    std::string result(utf8);
    // The buffer belongs to the runtime's allocator, so it has to go back through mono_free once
    // copied.
    mono_free(utf8);
    return result;
}

MonoString* CreateMonoString(const char* text)
{
    return CreateMonoStringFromStdString(text != nullptr ? std::string(text) : std::string());
}

MonoString* CreateMonoStringFromStdString(const std::string& text)
{
    // The runtime decodes invalid UTF-8 leniently; such text becomes the empty string instead.
    std::vector<std::uint16_t> units;
    // Clearing drops whatever a failed conversion may have left, so no half-converted text reaches
    // managed code.
    if (!ConvertUTF8ToUTF16Vector(text, units))
        units.clear();
    return CreateMonoStringFromUTF16(units);
}

MonoString* CreateMonoStringFromOutsideText(const std::string& text, const char* what,
                                            const std::string& owner)
{
    std::vector<std::uint16_t> units;
    ConvertOutsideTextToUTF16(text, units, what, owner);
    return CreateMonoStringFromUTF16(units);
}

// The length is passed explicitly, so the units need no terminator and a zero unit inside the text
// does not cut it short.
MonoString* CreateMonoStringFromUTF16(const std::vector<std::uint16_t>& units)
{
    MonoString* string =
        mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(units.data()),
                              static_cast<std::int32_t>(units.size()));
    return string != nullptr ? string : mono_string_new_wrapper("");
}

// Null data or a negative count gives an empty array, not null. Elements are copied as raw bytes,
// so the native layout must equal the managed one, and data must hold count elements of the
// managed size.
MonoArray* CreateMonoArrayFromBuffer(const void* data, int count, MonoClass* elementClass)
{
    if (data == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (array != nullptr && count > 0)
    {
        const int size = mono_class_array_element_size(elementClass);
        std::memcpy(mono_array_addr_with_size(array, size, 0), data, static_cast<std::size_t>(size) * count);
    }
    return array;
}

// For records that are spaced wider than the managed element. With element size 12 and stride 16,
// element 2 is read from byte 32 and stored at byte 24. Only the first 12 bytes of each record are
// copied.
MonoArray* CreateMonoArrayFromStridedBuffer(const void* data, int count, MonoClass* elementClass, int stride)
{
    if (data == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (array == nullptr)
        return nullptr;
    const int size = mono_class_array_element_size(elementClass);
    for (int i = 0; i < count; ++i)
        std::memcpy(mono_array_addr_with_size(array, size, i), static_cast<const char*>(data) + i * stride,
                    static_cast<std::size_t>(size));
    return array;
}

int GetMonoArrayLength(MonoArray* array)
{
    return array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
}

// The class must be exactly the managed boolean, so a boxed integer 1 counts as false, as does
// null.
bool IsBoxedTrue(MonoObject* object)
{
    if (object == nullptr || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    return *static_cast<ScriptingBool*>(mono_object_unbox(object)) != 0;
}

MonoClass* GetMonoClassFromTypeObject(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_class_from_mono_type(mono_reflection_type_get_type(type));
}

// Walks from the class towards its root. A script class outside the engine namespace is passed
// over until an engine ancestor is reached, and an engine class whose name is not registered falls
// through to its parent.
int ManagedClassToClassID(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "ZelvoEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

// A method without a readable signature counts as static, which keeps it out of the instance
// lookups below.
bool IsMethodStatic(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature == nullptr || !mono_signature_is_instance(signature);
}

int GetMethodParameterCount(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
}

// The runtime lists only the methods a class declares itself, so parents are visited one by one,
// most derived first, and an override is found before the method it overrides. The iterator
// belongs to one class and must restart at null for each.
template <class Accept>
static MonoMethod* FindInHierarchy(MonoClass* klass, Accept accept)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (accept(method))
                return method;
        }
    }
    return nullptr;
}

// Parameters are not compared: among overloads, the first one the runtime lists is returned.
MonoMethod* FindMethodInClassHierarchy(MonoClass* klass, const char* name, bool isStatic)
{
    return FindInHierarchy(klass,
                           [&](MonoMethod* method) {
                               return IsMethodStatic(method) == isStatic &&
                                      std::strcmp(mono_method_get_name(method), name) == 0;
                           });
}

// Explicit interface implementations carry the interface name in front. For suffix "Dispose" (7
// characters), "System.IDisposable.Dispose" (26) is compared from character 19 and matches, as
// does a plain "Dispose".
MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix)
{
    const std::size_t suffixLength = std::strlen(suffix);
    return FindInHierarchy(klass,
                           [&](MonoMethod* method)
                           {
                               if (IsMethodStatic(method))
                                   return false;
                               const char* name = mono_method_get_name(method);
                               const std::size_t length = std::strlen(name);
                               // The length test must come first, because the unsigned subtraction
                               // would wrap round for a name shorter than the suffix.
                               return length >= suffixLength &&
                                      std::strcmp(name + length - suffixLength, suffix) == 0;
                           });
}

// Overloads with parameters are passed over, so the search can go on to a parameterless method in
// an ancestor.
MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name)
{
    return FindInHierarchy(klass,
                           [&](MonoMethod* method)
                           {
                               return !IsMethodStatic(method) && GetMethodParameterCount(method) == 0 &&
                                      std::strcmp(mono_method_get_name(method), name) == 0;
                           });
}

// Ancestors are not searched, because a managed constructor calls its base constructor itself.
// With no match nothing runs and the exception slot stays null, so the caller cannot tell this
// from success.
void RunDefaultConstructor(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 && GetMethodParameterCount(method) == 0)
        {
            mono_runtime_invoke(method, object, nullptr, exception);
            return;
        }
    }
}

// A null result is ambiguous: the method threw, returned null or returns nothing. The callers that
// pass this result on inherit that.
static MonoObject* InvokeLogged(MonoMethod* method, MonoObject* instance, void** arguments,
                                const Object* context)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogMonoException(exception, context);
        return nullptr;
    }
    return result;
}

MonoObject* CallStaticMethod(MonoMethod* method, void** arguments)
{
    if (method == nullptr)
    {
        LogMessageWithLocation("Couldn't call method  because it wasn't found.", 0,
                               "Runtime/Mono/MonoManager", 2407, kLogWarning, 0, 0);
        return nullptr;
    }
    return InvokeLogged(method, nullptr, arguments, nullptr);
}

MonoObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass = nullptr;
    if (manager != nullptr)
    {
        // The engine namespace is asked first, so its class wins when both namespaces have one of
        // that name.
        klass = manager->FindClass(className, "ZelvoEngine");
        if (klass == nullptr)
            klass = manager->FindClass(className, "ZelvoEditor");
    }
    if (klass == nullptr)
    {
        LogStdStringWithLocation(
            Format("Couldn't call method %s because the class %s couldn't be found.", methodName, className),
            0, "Runtime/Mono/MonoManager", 2388, kLogWarning, 0, 0);
        return nullptr;
    }
    // -1 accepts any parameter count, so the arguments array must suit whichever overload is
    // found; nothing here checks it.
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1);
    if (method == nullptr)
    {
        LogStdStringWithLocation(
            Format("Couldn't call method %s in class %s because it wasn't found.", methodName, className), 0,
            "Runtime/Mono/MonoManager", 2384, kLogWarning, 0, 0);
        return nullptr;
    }
    return InvokeLogged(method, nullptr, arguments, nullptr);
}

// The value to hand a one-parameter method for an argument, when the argument fits the parameter as it is.
static bool FindFittingArgument(MonoMethod* method, MonoObject* argument, void*& value)
{
    // The caller must have made sure the method has a parameter. A null iterator makes the runtime
    // return the first one.
    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
    if (parameter == nullptr)
        return false;
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int type = mono_type_get_type(parameter);
    // These type codes are consecutive, covering bool, char, the sized integers and both
    // floating-point types. The match is exact, with no widening: a boxed int does not fit a float
    // parameter. The runtime takes value types by address, hence the unboxing, and references as
    // the object itself.
    if (type >= MONO_TYPE_BOOLEAN && type <= MONO_TYPE_R8)
    {
        if (mono_type_get_type(mono_class_get_type(argumentClass)) != type)
            return false;
        value = mono_object_unbox(argument);
        return true;
    }
    if (type == MONO_TYPE_VALUETYPE)
    {
        if (argumentClass != parameterClass)
            return false;
        value = mono_object_unbox(argument);
        return true;
    }
    if (type == MONO_TYPE_CLASS)
    {
        // The last 0 leaves interfaces out of the test, so an argument that merely implements an
        // interface parameter is left to the late-bound call.
        if (argumentClass != parameterClass && !mono_class_is_subclass_of(argumentClass, parameterClass, 0))
            return false;
        value = argument;
        return true;
    }
    if (type == MONO_TYPE_STRING)
    {
        if (mono_type_get_type(mono_class_get_type(argumentClass)) != MONO_TYPE_STRING)
            return false;
        value = argument;
        return true;
    }
    if (type == MONO_TYPE_OBJECT)
    {
        value = argument;
        return true;
    }
    // Arrays and generic types, among others, have no case above and also go to the late-bound
    // call.
    return false;
}

// The class argument matters only for static methods; for instance methods it is replaced by the
// instance's own class. Null is returned after each logged failure.
MonoObject* CallManagedMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method,
                              MonoObject* argument, const Object* context)
{
    const int contextID = context != nullptr ? context->GetInstanceID() : 0;
    if (method == nullptr)
    {
        LogMessageWithLocation("Failed to call function because it was null", 0, "Runtime/Mono/MonoManager",
                               2419, kLogError, 0, 0);
        return nullptr;
    }
    const char* methodName = mono_method_get_name(method);
    if (!IsMethodStatic(method))
    {
        if (instance == nullptr)
        {
            LogStdStringWithLocation(
                Format("Failed to call function %s because the instance was null", methodName), 0,
                "Runtime/Mono/MonoManager", 2428, kLogError, contextID, 0);
            return nullptr;
        }
        klass = mono_object_get_class(instance);
    }
    else
    {
        if (klass == nullptr)
        {
            LogStdStringWithLocation(
                Format("Failed to call function %s because the class was null", methodName), 0,
                "Runtime/Mono/MonoManager", 2438, kLogError, contextID, 0);
            return nullptr;
        }
        // A static call takes no instance. Clearing it also steers the late-bound branch below to
        // the static helper.
        instance = nullptr;
    }

    const int parameterCount = GetMethodParameterCount(method);
    // An argument given to a parameterless method is silently dropped, so callers may pass one
    // without knowing the signature.
    if (parameterCount == 0)
        return InvokeLogged(method, instance, nullptr, context);
    // A null argument means none was given, so a one-parameter method called with null ends in the
    // error at the bottom.
    if (parameterCount == 1 && argument != nullptr)
    {
        void* value = nullptr;
        if (FindFittingArgument(method, argument, value))
        {
            void* arguments[] = {value};
            return InvokeLogged(method, instance, arguments, context);
        }
        const CommonScriptingClasses* common =
            GetMonoManagerOrNull() != nullptr ? &GetMonoManagerOrNull()->GetCommonClasses() : nullptr;
        // The managed helpers receive the method's name, not the method found here, together with
        // the unconverted argument.
        MonoString* name = CreateMonoString(methodName);
        if (instance != nullptr)
        {
            void* arguments[] = {instance, name, argument};
            return common != nullptr && common->invokeMember != nullptr
                       ? InvokeLogged(common->invokeMember, nullptr, arguments, context)
                       : nullptr;
        }
        // Without an instance, the type object tells the helper which class to call on.
        void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)), name,
                             argument};
        return common != nullptr && common->invokeStatic != nullptr
                   ? InvokeLogged(common->invokeStatic, nullptr, arguments, context)
                   : nullptr;
    }
    // Reached with two or more parameters, or with one and no argument. A two-parameter method
    // given an argument logs "with 1 parameter but the function requires 2".
    std::string message =
        Format("Failed to call function %s of class %s\n", methodName, mono_class_get_name(klass));
    if (argument == nullptr)
        message += Format("Calling function %s with no parameters but the function requires %d.", methodName,
                          parameterCount);
    else
        message += Format("Calling function %s with 1 parameter but the function requires %d.", methodName,
                          parameterCount);
    LogStdStringWithLocation(message, 0, "Runtime/Mono/MonoManager", argument == nullptr ? 2531 : 2535,
                             kLogError, contextID, 0);
    return nullptr;
}

MonoObject* CallMethodOnInstanceByName(MonoObject* instance, const char* name, MonoObject* argument,
                                       const Object* context)
{
    if (instance == nullptr)
    {
        LogStdStringWithLocation(Format("Failed to call function %s because the instance was null", name), 0,
                                 "Runtime/Mono/MonoManager", 2572, kLogError,
                                 context != nullptr ? context->GetInstanceID() : 0, 0);
        return nullptr;
    }
    // A failed lookup is not handled here: the null method goes on to CallManagedMethod, which
    // logs it. The name alone decides, so the parameter count is judged only there.
    MonoMethod* method = FindMethodInClassHierarchy(mono_object_get_class(instance), name, false);
    return CallManagedMethod(nullptr, instance, method, argument, context);
}

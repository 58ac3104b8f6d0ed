/*
 * Copies GUI event records between native InputEvent objects and managed Event objects as raw
 * bytes, one field at a time. The lookup fills a table of managed offsets and sets the class
 * pointer last; while that pointer is null, the copying functions do nothing and the reading ones
 * return a default. The text is kept out of the table because it is an owned pointer, so each
 * direction handles it separately.
 */
#include "Runtime/Mono/MonoGUIEvent.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstring>

namespace
{
struct EventField
{
    const char* name;
    std::size_t nativeOffset;
    int size;
    int managedOffset;
};

// One size in bytes serves both sides of a copy, so the native member and the managed field must
// agree on it. The type has to stay first, since GetManagedEventType reads entry 0. An offset of
// -1 means not found.
EventField gFields[] = {
    {"m_Type", offsetof(InputEvent, type), 4, -1},
    {"m_MousePosition", offsetof(InputEvent, mousePosition), 8, -1},
    {"m_Delta", offsetof(InputEvent, delta), 8, -1},
    {"m_Ray1", offsetof(InputEvent, ray1), 24, -1},
    {"m_Ray2", offsetof(InputEvent, ray2), 24, -1},
    {"m_Button", offsetof(InputEvent, button), 4, -1},
    {"m_Modifiers", offsetof(InputEvent, modifiers), 4, -1},
    {"m_Pressure", offsetof(InputEvent, pressure), 4, -1},
    {"m_ClickCount", offsetof(InputEvent, clickCount), 4, -1},
    {"m_Reserved", offsetof(InputEvent, reserved), 4, -1},
    {"m_Character", offsetof(InputEvent, character), 2, -1},
    {"m_KeyCode", offsetof(InputEvent, keyCode), 2, -1},
};
int gTextOffset = -1;
MonoClass* gEventClass = nullptr;

int FieldOffset(MonoClass* klass, const char* name, int size)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return -1;
    int alignment = 0;
    // A field of another size counts as missing: copying 4 bytes into a 2-byte field would
    // overwrite its neighbour.
    if (mono_type_size(mono_field_get_type(field), &alignment) != size)
        return -1;
    return static_cast<int>(mono_field_get_offset(field));
}

// Mono's field offsets count from the start of the object, header included, so they are added to
// the object pointer itself.
char* Bytes(MonoObject* managed)
{
    return reinterpret_cast<char*>(managed);
}
} // namespace

bool LookupManagedEventLayout(MonoClass* eventClass)
{
    gEventClass = nullptr;
    if (eventClass == nullptr)
        return false;
    for (EventField& field : gFields)
    {
        field.managedOffset = FieldOffset(eventClass, field.name, field.size);
        if (field.managedOffset < 0)
        {
            ErrorString(Format("The managed Event has no field %s of %d bytes", field.name, field.size));
            return false;
        }
    }
    gTextOffset = FieldOffset(eventClass, "m_CommandName", static_cast<int>(sizeof(char*)));
    if (gTextOffset < 0)
    {
        ErrorString("The managed Event has no pointer field m_CommandName");
        return false;
    }
    // Set only once every offset is known, so a table left half filled by a failed lookup is not
    // used for copying.
    gEventClass = eventClass;
    return true;
}

bool HasManagedEventLayout()
{
    return gEventClass != nullptr;
}

MonoObject* CreateManagedEvent(const InputEvent& event)
{
    if (gEventClass == nullptr)
        return nullptr;
    MonoObject* managed = mono_object_new(mono_domain_get(), gEventClass);
    if (managed != nullptr)
        StoreManagedEvent(managed, event, InputEvent::DuplicateText(event.commandName));
    return managed;
}

void StoreManagedEvent(MonoObject* managed, const InputEvent& event, char* commandName)
{
    if (managed == nullptr || gEventClass == nullptr)
        return;
    const char* record = reinterpret_cast<const char*>(&event);
    for (const EventField& field : gFields)
        std::memcpy(Bytes(managed) + field.managedOffset, record + field.nativeOffset, field.size);
    std::memcpy(Bytes(managed) + gTextOffset, &commandName, sizeof(commandName));
}

void LoadManagedEvent(MonoObject* managed, InputEvent& event)
{
    if (managed == nullptr || gEventClass == nullptr)
        return;
    char* record = reinterpret_cast<char*>(&event);
    for (const EventField& field : gFields)
        std::memcpy(record + field.nativeOffset, Bytes(managed) + field.managedOffset, field.size);
    // The record's own text must be null or come from new[]. It is freed and nulled rather than
    // replaced by the managed pointer, which would give one buffer two owners.
    delete[] event.commandName;
    event.commandName = nullptr;
}

char* GetManagedEventText(MonoObject* managed)
{
    char* text = nullptr;
    if (managed != nullptr && gEventClass != nullptr)
        std::memcpy(&text, Bytes(managed) + gTextOffset, sizeof(text));
    return text;
}

int GetManagedEventType(MonoObject* managed)
{
    int type = kEventIgnore;
    if (managed != nullptr && gEventClass != nullptr)
        std::memcpy(&type, Bytes(managed) + gFields[0].managedOffset, sizeof(type));
    return type;
}

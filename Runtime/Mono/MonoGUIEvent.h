#pragma once
// The managed `Event`: the fields of one GUI event record after the object header. Their offsets are
// looked up from the managed class when the common classes are built (never assumed), and records cross
// field by field.

#include "Runtime/GUI/InputEvent.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

/// Finds every field of the record in the class; false (and events are not made) when one is missing or
/// of another size.
bool LookupManagedEventLayout(MonoClass* eventClass);
bool HasManagedEventLayout();

/// A new managed Event holding a copy of the record (its text duplicated); null without a layout.
MonoObject* CreateManagedEvent(const InputEvent& event);
/// Writes the record's fields into the managed Event; the text pointer is stored as given.
void StoreManagedEvent(MonoObject* managed, const InputEvent& event, char* commandName);
/// Reads the managed Event's fields except its text, which stays the managed object's (the record's is null).
void LoadManagedEvent(MonoObject* managed, InputEvent& event);
char* GetManagedEventText(MonoObject* managed);
int GetManagedEventType(MonoObject* managed);

/// Runs fn on a record read from the managed Event and writes the result back in place.
template <class Function>
void WithManagedEvent(MonoObject* managed, Function fn)
{
    InputEvent event;
    char* text = GetManagedEventText(managed);
    LoadManagedEvent(managed, event);
    fn(event);
    StoreManagedEvent(managed, event, text);
}

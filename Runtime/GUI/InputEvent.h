#pragma once
// The event record of the immediate-mode GUI. Managed `Event` objects hold these fields after their object
// header; the managed field offsets are looked up when the runtime starts, not assumed from this layout.
#include "Runtime/Math/Vector2.h"

#include <cstdint>

enum EventType
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventIgnore = 11,
    kEventUsed = 12,
};

/// A record owns its command text: copies get their own duplicate, destruction frees it.
struct InputEvent
{
    int32_t type = kEventIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    float ray1[6] = {};
    float ray2[6] = {};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    int32_t reserved = 0;
    uint16_t character = 0;
    int16_t keyCode = 0;
    char* commandName = nullptr;

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    /// A fresh heap copy of a zero-terminated text (null for null); what a record's text must be.
    static char* DuplicateText(const char* text);
};

/// The input glue's mouse event: rays along +z from the origin, pressure and click count 1, no text.
InputEvent MakeMouseEvent(int type, int button, Vector2f guiPosition);

/*
 * Copies, frees and fills GUI event records; copy construction goes through assignment, so the
 * text is duplicated in one place.
 */
#include "Runtime/GUI/InputEvent.h"

#include <cstring>

// The member defaults run first, so commandName is already null when the assignment deletes it.
InputEvent::InputEvent(const InputEvent& other)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    // Duplicated before the old text is freed, so an allocation that throws leaves this record
    // unchanged.
    char* text = DuplicateText(other.commandName);
    delete[] commandName;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    std::memcpy(ray1, other.ray1, sizeof(ray1));
    std::memcpy(ray2, other.ray2, sizeof(ray2));
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    reserved = other.reserved;
    character = other.character;
    keyCode = other.keyCode;
    commandName = text;
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

char* InputEvent::DuplicateText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // The extra byte holds the terminator: "Copy" takes 5 bytes, and an empty text still gets a
    // block of 1.
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

InputEvent MakeMouseEvent(int type, int button, Vector2f guiPosition)
{
    InputEvent event;
    event.type = type;
    event.button = button;
    event.mousePosition = guiPosition;
    event.delta = Vector2f(0.0f, 0.0f);
    const float ray[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(event.ray1, ray, sizeof(ray));
    std::memcpy(event.ray2, ray, sizeof(ray));
    event.pressure = 1.0f;
    event.clickCount = 1;
    return event;
}

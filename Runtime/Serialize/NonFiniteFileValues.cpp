/*
 * Swaps NaN and infinite floats for defaults while an object is read, and reports them afterwards.
 * The Replace overloads unpack a value into an array, let ReplaceComponents judge it, and pack it
 * again. The records wait in m_Replaced until Name is called, because the object's name may not be
 * known while its fields are still being read.
 */
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

// Stops at the first bad component, so a value gives at most one record however many of its
// components are bad.
void NonFiniteFileValues::ReplaceComponents(float* values, const float* fallback, int count,
                                            const char* field)
{
    for (int i = 0; i < count; ++i)
    {
        if (std::isfinite(values[i]))
            continue;
        // The whole value takes its default: a colour or a rectangle with one channel put back is no value
        // anyone stored.
        std::string text = count > 1 ? "(" : "";
        // Gives the text for the log: "1" for a single float, "(0, 0, 1)" for a vector.
        for (int j = 0; j < count; ++j)
            text += Format(j == 0 ? "%g" : ", %g", static_cast<double>(fallback[j]));
        if (count > 1)
            text += ")";
        // Recorded before the loop below overwrites the value that was read. Only the pointer to
        // the field name is kept, so the name must last until Name is called; a string literal
        // does.
        m_Replaced.push_back({field, values[i], std::move(text)});
        for (int j = 0; j < count; ++j)
            values[j] = fallback[j];
        return;
    }
}

void NonFiniteFileValues::Replace(float& value, float fallback, const char* field)
{
    ReplaceComponents(&value, &fallback, 1, field);
}

void NonFiniteFileValues::Replace(Vector2f& value, const Vector2f& fallback, const char* field)
{
    float values[2] = {value.x, value.y};
    const float defaults[2] = {fallback.x, fallback.y};
    ReplaceComponents(values, defaults, 2, field);
    // When all components were finite this puts back the same numbers.
    value = Vector2f(values[0], values[1]);
}

void NonFiniteFileValues::Replace(Vector3f& value, const Vector3f& fallback, const char* field)
{
    float values[3] = {value.x, value.y, value.z};
    const float defaults[3] = {fallback.x, fallback.y, fallback.z};
    ReplaceComponents(values, defaults, 3, field);
    value = Vector3f(values[0], values[1], values[2]);
}

void NonFiniteFileValues::Replace(ColorRGBAf& value, const ColorRGBAf& fallback, const char* field)
{
    float values[4] = {value.r, value.g, value.b, value.a};
    const float defaults[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    ReplaceComponents(values, defaults, 4, field);
    value = ColorRGBAf(values[0], values[1], values[2], values[3]);
}

void NonFiniteFileValues::Replace(Rectf& value, const Rectf& fallback, const char* field)
{
    float values[4] = {value.x, value.y, value.width, value.height};
    const float defaults[4] = {fallback.x, fallback.y, fallback.width, fallback.height};
    ReplaceComponents(values, defaults, 4, field);
    value = Rectf(values[0], values[1], values[2], values[3]);
}

void NonFiniteFileValues::Name(const Object& object, const char* kind)
{
    if (m_Replaced.empty())
        return;
    // Without a manager, or for an object bound to no file, the path in the message is empty.
    PersistentManager* manager = GetPersistentManager();
    const std::string file =
        manager != nullptr ? manager->GetPathNameOfInstanceID(object.GetInstanceID()) : "";
    // A manager's name is its class's, which the kind already says.
    const std::string& name = object.GetName();
    // A light named Lamp is reported as light 'Lamp', a nameless one just as light.
    const std::string what = name.empty() || name == object.GetClassName()
                                 ? std::string(kind)
                                 : Format("%s '%s'", kind, name.c_str());
    for (const Replaced& replaced : m_Replaced)
        ZELVO_LOG(
            Format("The %s in '%s' holds %s %s, which is no finite number: the default %s takes its place.",
                   what.c_str(), file.c_str(), replaced.field, NonFiniteText(replaced.read),
                   replaced.fallback.c_str()),
            kLogError, object.GetInstanceID());
    // Otherwise a second call would report the same values again, perhaps under another object's
    // name.
    m_Replaced.clear();
}

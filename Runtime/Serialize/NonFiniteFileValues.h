#pragma once
// The floats an object read from a file that are no finite number. The renderer, the audio and the GUI use
// a component's stored floats as they are, so one NaN in a file would draw black or fall silent for good:
// each such value is replaced by its default as the object is read, and named once it knows its name.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <string>
#include <vector>

class Object;

class NonFiniteFileValues
{
public:
    /// Each replaces a value holding a NaN or an infinity by fallback, and remembers the field for Name.
    void Replace(float& value, float fallback, const char* field);
    void Replace(Vector2f& value, const Vector2f& fallback, const char* field);
    void Replace(Vector3f& value, const Vector3f& fallback, const char* field);
    void Replace(ColorRGBAf& value, const ColorRGBAf& fallback, const char* field);
    void Replace(Rectf& value, const Rectf& fallback, const char* field);

    /// Logs one line for each value replaced since the last call, naming the object as its kind ("light",
    /// "camera") with its name and the file it came from, then forgets them.
    void Name(const Object& object, const char* kind);

private:
    struct Replaced
    {
        const char* field;
        float read;
        std::string fallback;
    };
    void ReplaceComponents(float* values, const float* fallback, int count, const char* field);

    std::vector<Replaced> m_Replaced;
};

#pragma once
// Records every GL call the engine makes through gGL while it is alive, as readable lines such as
// "glDepthFunc(GL_LEQUAL)", and forwards each call to the real GL (a context must be current).
#include <string>
#include <vector>

class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    /// The calls recorded since the last Take or Clear, in order; clears them.
    std::vector<std::string> Take();
    void Clear();
    /// The recorded calls whose line starts with prefix (for example "glTexEnv"), without clearing.
    std::vector<std::string> Matching(const std::string& prefix) const;
    /// The 16-bit indices of each glDrawElements call recorded since the last Take or Clear.
    std::vector<std::vector<unsigned short>> DrawnIndices() const;
};

/// The GL name of a GL ES 1.1 enum value ("GL_LEQUAL"), or its number.
std::string GLEnumName(unsigned int value);

#pragma once
// Writes presented frames as PNG files ("frame-00001.png" for the first frame): every Nth and the last.

#include <string>

class PlayerFrameWriter
{
public:
    PlayerFrameWriter() = default;
    ~PlayerFrameWriter() { End(); }
    PlayerFrameWriter(const PlayerFrameWriter&) = delete;
    PlayerFrameWriter& operator=(const PlayerFrameWriter&) = delete;

    /// Makes the folder and starts reading the presented frames: every interval-th frame and the last
    /// (interval 0: the last alone). False, with a printed message, when the folder cannot be made. A
    /// relative folder is taken from the working directory.
    bool Begin(const std::string& folder, int interval);
    void End();

    /// Whether the frame with this number (1 for the first) is written.
    static bool ShouldWrite(int frame, int interval, bool last);
    /// The file of a frame in the folder ("frame-00001.png").
    static std::string FrameFileName(int frame);

    int GetWrittenCount() const { return m_Written; }
    /// Frames that should have been written but could not be read back or stored (each one logged).
    int GetFailedCount() const { return m_Failed; }
    const std::string& GetFolder() const { return m_Folder; }

private:
    static void OnPresented(struct WindowSurface& surface, int frame, bool last, void* userData);

    std::string m_Folder;
    int m_Interval = 0;
    int m_Written = 0;
    int m_Failed = 0;
    bool m_Active = false;
};

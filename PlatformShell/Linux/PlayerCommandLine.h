#pragma once
// The player's command line.

#include <string>
#include <vector>

struct PlayerOptions
{
    /// --help or -h: print the usage and run nothing.
    bool help = false;
    /// The data folder ("mainData" and the level files); empty: "Data" beside the executable.
    std::string dataFolder;
    /// Frames to run; 0 runs until the process is asked to stop.
    int frames = 0;
    /// Frames per second of the fixed clock of a deterministic run; 0 paces in real time (at most 30 a
    /// second).
    int fixedFps = 0;
    /// Folder the presented frames are written to as PNG; empty writes none.
    std::string writeFramesFolder;
    /// With writeFramesFolder: every Nth frame is written, and the last; 0 writes the last alone.
    int frameInterval = 0;
    /// WAVE file the audio is rendered into, frame-locked to fixedFps (which it needs); empty renders none.
    std::string writeAudioFile;
    /// A timeline of touches, tilt and keyboard input played by frame number.
    std::string inputScript;
    /// Play in a desktop window: the mouse touches, the arrow keys tilt, typing feeds the keyboard.
    bool window = false;
    /// With window: the window opens at this multiple of the screen's size; 0 takes the largest that fits
    /// the display.
    int windowScale = 0;
    /// With window: what the session delivered is written here as an input script.
    std::string recordInput;
    std::string logFile;
    /// The seed of the scripts' random numbers; without one they are seeded with the wall-clock time.
    bool hasRandomSeed = false;
    int randomSeed = 0;
};

/// Parses the arguments after the program name. False with a message in error for an unknown flag, a
/// missing or bad value, or a file or folder that does not exist.
bool ParsePlayerCommandLine(const std::vector<std::string>& arguments, PlayerOptions& options,
                            std::string& error);

/// The "Usage" text.
std::string GetPlayerUsage();

#pragma once
// Screenshots requested by scripts: the request only records the file, and the player loop writes the
// frame just drawn as PNG at the end of the frame, before it is presented.
#include <string>

/// The folder screenshot names are relative to: the platform's documents folder unless replaced (tests);
/// null restores it.
using DocumentsFolderFunction = std::string (*)();
void SetScreenshotFolderFunction(DocumentsFolderFunction function);

/// Requests a screenshot into the documents folder under name; a later request in the same frame wins.
void CaptureScreenshot(const std::string& name);
/// The pending request's path, empty when there is none.
const std::string& GetPendingScreenshotPath();
/// Writes the pending screenshot from the frame buffer's window rectangle and clears the request, whether
/// or not that succeeds (failures are logged).
void CaptureScreenshotAtEndOfFrame();

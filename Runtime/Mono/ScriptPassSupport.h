#pragma once
// Installs (or removes) the scripting host's calls into the script objects of shader script passes.
void InstallScriptPassSupport(bool install);

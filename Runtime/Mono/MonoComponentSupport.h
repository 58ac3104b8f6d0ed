#pragma once
// Installs (or removes) the scripting host's answers to what adding and removing components needs to know
// about scripts.
void InstallMonoComponentSupport(bool install);

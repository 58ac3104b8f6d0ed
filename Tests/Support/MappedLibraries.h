#pragma once
// What this test process has mapped.

/// Whether a shared object whose path holds name is mapped into this process.
bool IsMapped(const char* name);

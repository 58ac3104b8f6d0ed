#pragma once

// A crash of the process (a fatal signal outside managed code) always leaves a report on standard error
// and ends the process by the signal it got, whatever the runtime's own crash report does afterwards.
//
// The runtime handles the fatal signals first in managed code, where a null dereference or a division
// by zero becomes an exception; those go to it untouched. Any other fatal signal, or one sent by another
// process, is a crash: the guard writes the signal and the native stack of the crashed thread, then lets
// the runtime add its report (which holds the managed stack) under a watchdog. The report ends with the
// runtime's abort; when it returns, exits, fails or has not ended in time, the guard ends the process by
// the signal it got.

/// Wraps the fatal-signal handlers installed by the runtime; call once the runtime has started. Once a
/// process: later calls do nothing.
void GuardFatalSignals();

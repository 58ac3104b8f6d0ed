#include "Runtime/Mono/FatalSignalGuard.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Runtime/Mono/MonoIncludes.h"

// Everything below runs inside signal handlers: only calls that are safe there (write, sigaction, raise,
// sem_post, backtrace once it has been loaded, dladdr and the runtime's lookup of its compiled code as the
// runtime's own handlers use them).
namespace
{
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// How long the runtime's report may take before the process ends without the rest of it.
const int kRuntimeReportSeconds = 10;

struct sigaction gRuntimeHandlers[NSIG];
std::atomic<int> gCrashSignal(0);
sem_t gCrashStarted;
// The fatal signal this thread is reporting, 0 when none.
thread_local int tReporting __attribute__((tls_model("initial-exec"))) = 0;
// The fault of managed code this thread has handed to the runtime, 0 when none.
thread_local int tHandedOver __attribute__((tls_model("initial-exec"))) = 0;

void Write(const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// A line put together before it is written, so that what other threads log cannot land inside it.
class Line
{
public:
    Line& operator<<(const char* text)
    {
        while (*text != '\0' && m_Length + 1 < sizeof(m_Text))
            m_Text[m_Length++] = *text++;
        m_Text[m_Length] = '\0';
        return *this;
    }
    Line& Number(std::uintptr_t value, unsigned base)
    {
        char digits[sizeof(value) * 8 + 3];
        char* at = digits + sizeof(digits) - 1;
        *at = '\0';
        do
        {
            *--at = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        if (base == 16)
        {
            *--at = 'x';
            *--at = '0';
        }
        return *this << at;
    }
    void Write() const { ::Write(m_Text); }

private:
    char m_Text[256] = {};
    std::size_t m_Length = 0;
};

const char* SignalName(int signalNumber)
{
    switch (signalNumber)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "a fatal signal";
    }
}

[[noreturn]] void EndBySignal(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

std::uintptr_t InstructionPointer(const void* context)
{
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine->pc);
#else
#error "the instruction pointer of a signal context is not known on this machine"
#endif
}

bool EndsWith(const char* text, const char* suffix)
{
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

// Code the runtime made: compiled ahead of time into an assembly's image ("X.dll.so"), or compiled at run
// time, which the runtime's table of compiled code knows (on a thread the runtime knows). A fault fetching
// the instruction itself (a call through a null or wild pointer) is never managed code.
bool InManagedCode(int signalNumber, const siginfo_t* info, std::uintptr_t address)
{
    if ((signalNumber == SIGSEGV || signalNumber == SIGBUS) &&
        reinterpret_cast<std::uintptr_t>(info->si_addr) == address)
        return false;
    Dl_info found = {};
    if (dladdr(reinterpret_cast<void*>(address), &found) != 0 && found.dli_fname != nullptr)
        return EndsWith(found.dli_fname, ".dll.so") || EndsWith(found.dli_fname, ".exe.so");
    MonoDomain* domain = mono_domain_get();
    return domain != nullptr && mono_jit_info_table_find(domain, reinterpret_cast<void*>(address)) != nullptr;
}

void WriteReport(int signalNumber, const siginfo_t* info, std::uintptr_t at)
{
    Line line;
    line << "\nCrashed: " << SignalName(signalNumber) << " (signal ";
    line.Number(static_cast<std::uintptr_t>(signalNumber), 10) << ")";
    if (info->si_code <= 0 && info->si_pid == getpid())
        line << " raised by the player";
    else if (info->si_code <= 0)
    {
        line << " sent by process ";
        line.Number(static_cast<std::uintptr_t>(info->si_pid), 10);
    }
    else if (signalNumber != SIGABRT)
    {
        line << ", address ";
        line.Number(reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
    }
    line << ", instruction ";
    line.Number(at, 16) << "\nNative stack of the crashed thread:\n";
    line.Write();
    void* frames[128];
    const int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    Write("End of the native stack\n");
}

void CallRuntimeHandler(int signalNumber, siginfo_t* info, void* context)
{
    const struct sigaction& runtime = gRuntimeHandlers[signalNumber];
    if ((runtime.sa_flags & SA_SIGINFO) != 0)
        runtime.sa_sigaction(signalNumber, info, context);
    else if (runtime.sa_handler != SIG_DFL && runtime.sa_handler != SIG_IGN)
        runtime.sa_handler(signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* context)
{
    // A fatal signal inside this thread's report: the report itself failed (the runtime's report also
    // ends with an abort).
    if (tReporting != 0)
        EndBySignal(tReporting);
    // The runtime took a fault of managed code for a crash: its report is written and it aborts.
    if (tHandedOver != 0)
        EndBySignal(tHandedOver);
    const std::uintptr_t at = InstructionPointer(context);
    // A fault of managed code (the kernel's, not a signal sent by a process) is the runtime's to turn
    // into an exception.
    if (info->si_code > 0 && InManagedCode(signalNumber, info, at) && gCrashSignal.load() == 0)
    {
        tHandedOver = signalNumber;
        CallRuntimeHandler(signalNumber, info, context);
        tHandedOver = 0;
        return;
    }
    int none = 0;
    if (!gCrashSignal.compare_exchange_strong(none, signalNumber))
    {
        // Another thread is reporting its crash: this one waits for the process to end.
        for (;;)
            pause();
    }
    tReporting = signalNumber;
    WriteReport(signalNumber, info, at);
    sem_post(&gCrashStarted);
    CallRuntimeHandler(signalNumber, info, context);
    // The runtime writes its report on the thread's own stack, where it moved the thread (the signal
    // came on its alternate stack); the report ends with the runtime's abort, or the watchdog ends it.
    if (InstructionPointer(context) != at)
        return;
    EndBySignal(signalNumber);
}

void* WatchCrashReport(void*)
{
    while (sem_wait(&gCrashStarted) != 0)
    {
    }
    timespec left = {kRuntimeReportSeconds, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
    Write("\nThe crash report did not end in time: the process ends by the signal it got\n");
    EndBySignal(gCrashSignal.load());
}

// An exit while a crash is being reported is the report's own ending: the process still ends by the signal.
void EndByReportedSignal()
{
    const int signalNumber = gCrashSignal.load();
    if (signalNumber != 0)
        EndBySignal(signalNumber);
}
} // namespace

void GuardFatalSignals()
{
    static bool guarded = false;
    if (guarded)
        return;
    guarded = true;
    // The first call loads the unwinder, which a signal handler must not do.
    void* frames[1];
    backtrace(frames, 1);
    sem_init(&gCrashStarted, 0, 0);
    // The watchdog takes no signal of the process's.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t watchdog;
    if (pthread_create(&watchdog, nullptr, WatchCrashReport, nullptr) == 0)
    {
        pthread_setname_np(watchdog, "crash watchdog");
        pthread_detach(watchdog);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    std::atexit(EndByReportedSignal);
    for (int signalNumber : kFatalSignals)
    {
        if (sigaction(signalNumber, nullptr, &gRuntimeHandlers[signalNumber]) != 0)
            continue;
        struct sigaction ours = {};
        ours.sa_sigaction = OnFatalSignal;
        // The runtime's handlers run on its alternate stack (a stack overflow) and with its mask.
        ours.sa_flags = (gRuntimeHandlers[signalNumber].sa_flags & SA_ONSTACK) | SA_SIGINFO;
        ours.sa_mask = gRuntimeHandlers[signalNumber].sa_mask;
        sigaction(signalNumber, &ours, nullptr);
    }
}

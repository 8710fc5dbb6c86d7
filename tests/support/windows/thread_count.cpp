/*
 * Counts the threads of the current process by walking a system-wide snapshot, and returns -1 when
 * none can be taken.
 */
#include "tests/support/thread_count.h"

#include <windows.h>

#include <tlhelp32.h>

namespace quorvin::testing {

// The system's snapshot of its threads, those of this process counted.
int RunningThreads() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const DWORD self = ::GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more;
         more = ::Thread32Next(snapshot, &entry)) {
        // The snapshot covers every process whatever id is passed, so the owner is compared here.
        count += entry.th32OwnerProcessID == self ? 1 : 0;
    }
    ::CloseHandle(snapshot);
    return count;
}

}  // namespace quorvin::testing

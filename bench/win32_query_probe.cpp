// A query probe of the Windows program for bench/win32_program.sh: builds Form1 as winmain.cpp
// does (config.ini beside the probe), types a plate and an engine number, starts the query as
// the button does and runs the message loop until the window is closed. With `stall`, a 1 ms
// timer on the window's thread measures the longest gap between its beats until the query can go
// no further, which the probe prints with the process's peak working set before it ends.
// QUORVIN_SITE says where the connections go.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "base/platform/files.h"
#include "settings/config_path.h"
#include "win32/control_ids.h"
#include "win32/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

quorvin::win32::TForm1* g_form = nullptr;
Clock::time_point g_lastBeat;
Clock::duration g_longest{};

void CALLBACK Beat(HWND, UINT, UINT_PTR, DWORD) {
    const Clock::time_point now = Clock::now();
    g_longest = std::max(g_longest, now - g_lastBeat);
    g_lastBeat = now;
    if (!g_form->QueryTickOn()) {
        ::PostQuitMessage(0);
    }
}

void PrintStall() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("longest_stall_ms=%.1f peak_working_set_mb=%.1f\n",
                std::chrono::duration<double, std::milli>(g_longest).count(),
                static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const bool stall = std::wstring_view(commandLine) == L"stall";
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    quorvin::win32::TForm1 Form1(quorvin::EngineOptions::FromEnvironment(),
                                 quorvin::ConfigPath(quorvin::platform::ProgramPath()));
    g_form = &Form1;
    Form1.Show();
    ::SetDlgItemTextW(Form1.Handle(), quorvin::win32::id::Edit1, L"A12345");
    ::SetDlgItemTextW(Form1.Handle(), quorvin::win32::id::Edit2, L"123456");
    g_lastBeat = Clock::now();
    Form1.Form().SpeedButton1Click();
    if (!stall) {
        return Form1.RunMessageLoop();
    }
    const UINT_PTR beat = ::SetTimer(nullptr, 0, 1, &Beat);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!Form1.TranslateDialogKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    ::KillTimer(nullptr, beat);
    PrintStall();
    return 0;
}

// Holds the Wine session's desktop while the tests run. Wine's desktop (explorer.exe /desktop)
// is started by the first program that uses it, with that program's output, and ends when the
// last one goes: started inside a test, it would hold ctest's pipes until the test times out.
// scripts/wine-session starts this program first, with its output detached, and the session's
// end (wineserver -k) ends it. It has a message-only window alone: it takes no focus.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    ::GetDesktopWindow();
    if (::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                          nullptr) == nullptr) {
        return 1;
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
    }
    return 0;
}

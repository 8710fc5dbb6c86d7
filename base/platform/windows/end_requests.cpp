// Windows sends a windowed program no signals: its requests to end come to the window as
// messages (WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION), which the window handles itself.
#include "base/platform/end_requests.h"

namespace quorvin::platform {

int CatchEndRequests() {
    return -1;
}

int TakeEndRequest() {
    return 0;
}

}  // namespace quorvin::platform

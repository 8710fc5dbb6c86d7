// The system's requests that the program end (on POSIX the signals SIGTERM, SIGINT and SIGHUP),
// caught so that the program can end as after a close request instead of dying on the spot.
#pragma once

namespace quorvin::platform {

// Starts catching the requests and returns a descriptor that becomes readable once one has
// arrived; -1 where the system sends no such requests or they cannot be caught. Only the first
// request is caught: any later one ends the program at once, as if nothing caught it, so that
// a program stuck on its way out can still be ended. Call once, early, before any thread starts.
int CatchEndRequests();

// After the descriptor has become readable: takes the request that arrived and returns its
// number (the signal's on POSIX); 0 when none was waiting.
int TakeEndRequest();

}  // namespace quorvin::platform

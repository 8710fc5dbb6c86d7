// How the program's memory goes back to the system.
#pragma once

namespace quorvin::platform {

// From now on every large block (a quarter of a MiB or more) comes from the system and goes back
// to it as soon as it is freed, on whichever thread: the megabytes of a long answer, taken apart
// on an exchange's thread, never stay with the program once they are dropped.
void ReturnLargeBlocks();

}  // namespace quorvin::platform

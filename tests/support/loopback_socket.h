// The few socket calls the tests' loopback servers make, the same on every system: a listener
// on 127.0.0.1 or ::1, accept, bounded waits, send and receive, close.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvin::testing::loopback {

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// The system's error number for a refused connection, as the engine logs it.
extern const int kConnectionRefused;

// The loopback address of each family: 127.0.0.1 or ::1.
enum class Family { V4, V6 };

// A socket bound to `port` on the loopback address of `family`, or to a free port when it is 0
// (then set in `port`), listening with a queue of `backlog` connections when `listen` is set.
// Throws std::runtime_error when that fails (on ::1: when the machine has no IPv6 loopback).
Socket Bind(int& port, bool listen, int backlog = 16, Family family = Family::V4);
// A connection to `port` on the loopback address of `family`, made before this returns. Throws
// when it cannot be made.
Socket Connect(int port, Family family = Family::V4);
// The next connection, non-blocking, or kNoSocket.
Socket Accept(Socket listener);
// Whether `s` has bytes (or an end) to read, or room to send, within `wait`.
bool Readable(Socket s, std::chrono::milliseconds wait);
bool Writable(Socket s, std::chrono::milliseconds wait);
// As recv and send: the count, 0 at the end, negative on an error or when it would block
// (WouldBlock tells which).
std::ptrdiff_t Receive(Socket s, char* buffer, std::size_t size);
std::ptrdiff_t Send(Socket s, std::string_view bytes);
bool WouldBlock();
void Close(Socket s);

}  // namespace quorvin::testing::loopback

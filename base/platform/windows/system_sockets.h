// The socket headers of Windows Sockets 2.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

// quorvin-tls-server-host: the tests' TLS servers (TlsLoopbackServer, OpenSSL) for the Windows
// test programs under Wine, whose Schannel serves no TLS. It listens on 127.0.0.1 for their
// connections; on each, a program asks for one server and it serves for as long as that
// connection stays open (tests/support/windows/tls_loopback_server.cpp is the other end).
// Messages are framed (tests/support/framed_messages.h):
//   "serve", the certificate's path, the key's path, the count of replies, each reply
//       -> the server's port, or "error: " and why;
//   "requests" -> their count, then each request;  "counts" -> "CONNECTIONS SESSIONS".
// A path on Wine's "Z:" drive is the same path here without it.
// Usage: quorvin-tls-server-host [--port N] [--lifetime SECONDS]; its port goes alone on a line
// to standard output, and it stops by itself after the lifetime (600 s unless given).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/framed_messages.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/tls_loopback_server.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kMessageBound = 10s;

// A path as Wine names it ("Z:/folder/file", or with backslashes) as this system does.
std::string HostPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path.starts_with("Z:") || path.starts_with("z:") ? path.substr(2) : path;
}

std::vector<std::string> ReadServeRequest(loopback::Socket fd) {
    std::vector<std::string> fields;
    for (int i = 0; i < 4; ++i) {
        const auto field = framed::Receive(fd, kMessageBound);
        if (!field) {
            throw std::runtime_error("an incomplete request");
        }
        fields.push_back(*field);
    }
    if (fields[0] != "serve") {
        throw std::runtime_error("not a serve request: " + fields[0]);
    }
    const unsigned long replies = std::stoul(fields[3]);
    for (unsigned long i = 0; i < replies; ++i) {
        const auto reply = framed::Receive(fd, kMessageBound);
        if (!reply) {
            throw std::runtime_error("an incomplete reply");
        }
        fields.push_back(*reply);
    }
    return fields;
}

// Answers the program's questions about `server` until it closes the connection.
void Answer(loopback::Socket fd, const TlsLoopbackServer& server, const std::atomic<bool>& stop) {
    while (!stop) {
        if (!loopback::Readable(fd, 100ms)) {
            continue;
        }
        const auto question = framed::Receive(fd, kMessageBound);
        if (!question) {
            return;
        }
        if (*question == "requests") {
            const std::vector<std::string> requests = server.Requests();
            framed::Send(fd, std::to_string(requests.size()));
            for (const std::string& request : requests) {
                framed::Send(fd, request);
            }
        } else if (*question == "counts") {
            framed::Send(
                fd, std::to_string(server.Connections()) + " " + std::to_string(server.Sessions()));
        }
    }
}

void Serve(loopback::Socket fd, const std::atomic<bool>& stop) {
    try {
        const std::vector<std::string> request = ReadServeRequest(fd);
        std::unique_ptr<TlsLoopbackServer> server;
        try {
            server = std::make_unique<TlsLoopbackServer>(
                HostPath(request[1]), HostPath(request[2]),
                std::vector<std::string>(request.begin() + 4, request.end()));
        } catch (const std::runtime_error& error) {
            framed::Send(fd, std::string("error: ") + error.what());
            return;
        }
        framed::Send(fd, std::to_string(server->Port()));
        Answer(fd, *server, stop);
    } catch (const std::exception& error) {
        std::cerr << "quorvin-tls-server-host: " << error.what() << std::endl;
    }
}

int Run(int port, std::chrono::seconds lifetime) {
    const loopback::Socket listener = loopback::Bind(port, true);
    std::cout << port << std::endl;
    std::atomic<bool> stop{false};
    std::vector<std::thread> connections;
    for (const auto end = Clock::now() + lifetime; Clock::now() < end;) {
        if (!loopback::Readable(listener, 100ms)) {
            continue;
        }
        if (const loopback::Socket fd = loopback::Accept(listener); fd != loopback::kNoSocket) {
            connections.emplace_back([fd, &stop] {
                Serve(fd, stop);
                loopback::Close(fd);
            });
        }
    }
    stop = true;
    for (std::thread& connection : connections) {
        connection.join();
    }
    loopback::Close(listener);
    return 0;
}

}  // namespace
}  // namespace quorvin::testing

int main(int argc, char** argv) {
    int port = 0;
    std::chrono::seconds lifetime{600};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--port") {
            port = std::stoi(argv[i + 1]);
        } else if (name == "--lifetime") {
            lifetime = std::chrono::seconds(std::stoi(argv[i + 1]));
        } else {
            std::cerr << "usage: quorvin-tls-server-host [--port N] [--lifetime SECONDS]\n";
            return 2;
        }
    }
    return quorvin::testing::Run(port, lifetime);
}

#include <fstream>
#include <stdexcept>

#include "tests/e2e/standin_port.h"

namespace quorvin::testing {

// ctest's fixture wrote the port into this file.
int StandinSitePort() {
    static const int port = [] {
        int read = 0;
        std::ifstream(QUORVIN_STANDIN_PORT_FILE) >> read;
        if (read <= 0) {
            throw std::runtime_error("no stand-in site port in " +
                                     std::string(QUORVIN_STANDIN_PORT_FILE));
        }
        return read;
    }();
    return port;
}

}  // namespace quorvin::testing

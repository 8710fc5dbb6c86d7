/*
 * Tries random names under the temporary directory until one can be created, at most 100 times.
 */
#include "tests/support/temporary_folder.h"

#include <random>
#include <stdexcept>
#include <string>

namespace quorvin::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path path = fs::temp_directory_path() / ("quorvin-test-" + std::to_string(random()));
        // False means the folder already exists; another test's folder is thus not taken over.
        if (fs::create_directory(path)) {
            m_path = std::move(path);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

}  // namespace quorvin::testing

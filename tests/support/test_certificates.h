// The tests' certificates, made when the tests are built (tests/support/make_test_certificates.sh),
// for portal.quorvin-test.example, query.quorvin-test.example, 127.0.0.1 and ::1 unless said.
// Only for targets that link test_certificates.
#pragma once

#include <filesystem>
#include <string>

namespace quorvin::testing {

// The private CA that signs them.
inline std::filesystem::path TestCaFile() {
    return std::filesystem::path(QUORVIN_TEST_TLS_DIR) / "ca.pem";
}

// "server" (valid), "expired", "other-name" (for other.quorvin-test.example) or "self-signed".
inline std::filesystem::path TestCertificate(const std::string& name) {
    return std::filesystem::path(QUORVIN_TEST_TLS_DIR) / (name + ".pem");
}

// The one key of every certificate.
inline std::filesystem::path TestKey() {
    return std::filesystem::path(QUORVIN_TEST_TLS_DIR) / "server.key";
}

inline constexpr const char* kTestPortalHost = "portal.quorvin-test.example";
inline constexpr const char* kTestQueryHost = "query.quorvin-test.example";

}  // namespace quorvin::testing

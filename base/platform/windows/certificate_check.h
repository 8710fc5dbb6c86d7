// Whether the certificate a TLS server showed can be trusted for the name the client asked for,
// decided with CryptoAPI's chain engine and its SSL policy rather than by Schannel, so that each
// refusal has its own kind. Windows code alone includes this.
#pragma once

#include <windows.h>
// (after windows.h)
#include <wincrypt.h>

#include <optional>
#include <string>
#include <vector>

#include "base/platform/tls.h"
#include "base/platform/windows/certificate_file.h"

namespace quorvin::platform {

// The bytes of `host` when it is an IPv4 or IPv6 address as text (4 or 16 of them); nothing for
// a name.
std::optional<std::vector<BYTE>> AddressBytes(const std::string& host);

// `server` is the server's certificate as Schannel gives it, with the certificates the server
// sent beside it in its store. Its chain must end at a root the system trusts or at one of
// `trusted`'s certificates (Untrusted), no certificate of it may be out of its dates (Expired),
// and the certificate must name `host`: a DNS name as the SSL policy matches it, an address
// among its IP subject alternative names (NameMismatch). Anything else the policy refuses is a
// Handshake failure naming the system's error. Certificates the system fetches from the network
// on the way (its own roots, on first use) are waited for until `deadline` at most.
TlsOutcome CheckServerCertificate(PCCERT_CONTEXT server, const std::string& host,
                                  const CertificateFile& trusted, Deadline deadline);

}  // namespace quorvin::platform

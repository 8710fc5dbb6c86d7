// The server certificate's chain and name, checked with CryptoAPI.
#include "base/platform/windows/certificate_check.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/platform/system_sockets.h"
#include "base/platform/windows/system_message.h"
#include "base/platform/windows/wide_text.h"

namespace quorvin::platform {
namespace {

// SECURITY_FLAG_IGNORE_UNKNOWN_CA of wininet.h, for the SSL policy's fdwChecks.
constexpr DWORD kIgnoreUnknownCa = 0x00000100;

struct StoreCloser {
    void operator()(void* store) const { ::CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreCloser>;

struct ChainFreer {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const { ::CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;

// The refusal's own words, then the system's number (and its words, where it has some).
TlsOutcome Refused(TlsFailure failure, long code) {
    const char* words = "the certificate was refused";
    switch (failure) {
        case TlsFailure::Untrusted:
            words = "the certificate's chain does not end at a trusted root";
            break;
        case TlsFailure::NameMismatch:
            words = "the certificate is not for the name asked for";
            break;
        case TlsFailure::Expired:
            words = "a certificate of the chain has expired or is not valid yet";
            break;
        default:
            break;
    }
    return {failure, std::string(words) + " (" + SystemMessage(code) + ")"};
}

// Where the chain engine may find certificates beyond the system's stores: those the server
// sent beside its own, and the trusted file's.
Store ExtraCertificates(PCCERT_CONTEXT server, const CertificateFile& trusted) {
    Store collection(
        ::CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
    if (collection && server->hCertStore != nullptr) {
        ::CertAddStoreToCollection(collection.get(), server->hCertStore, 0, 0);
    }
    if (collection && trusted.Store() != nullptr) {
        ::CertAddStoreToCollection(collection.get(), trusted.Store(), 0, 0);
    }
    return collection;
}

// The chain from `server` to a root, for a server's authentication; null when none was built.
// Where the system fetches certificates it lacks (Windows' own roots, on first use), each fetch
// ends at the deadline.
Chain BuildChain(PCCERT_CONTEXT server, HCERTSTORE extra, Deadline deadline) {
    LPSTR serverAuth[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = serverAuth;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    para.dwUrlRetrievalTimeout = static_cast<DWORD>(std::max<std::int64_t>(left.count(), 1));
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (!::CertGetCertificateChain(nullptr, server, nullptr, extra, &para, 0, nullptr, &chain)) {
        return nullptr;
    }
    return Chain(chain);
}

PCCERT_CONTEXT RootOf(PCCERT_CHAIN_CONTEXT chain) {
    const CERT_SIMPLE_CHAIN* last = chain->rgpChain[chain->cChain - 1];
    return last->rgpElement[last->cElement - 1]->pCertContext;
}

// The SSL policy's verdict on `chain`, with the name to match when there is one; an unknown
// root is let through when `acceptUnknownRoot` (the root is the trusted file's).
DWORD PolicyError(PCCERT_CHAIN_CONTEXT chain, const std::wstring* serverName,
                  bool acceptUnknownRoot) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = acceptUnknownRoot ? kIgnoreUnknownCa : 0;
    ssl.pwszServerName = serverName ? const_cast<wchar_t*>(serverName->c_str()) : nullptr;
    CERT_CHAIN_POLICY_PARA para{};
    para.cbSize = sizeof para;
    para.dwFlags = acceptUnknownRoot ? CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG : 0;
    para.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &para, &status)) {
        return ::GetLastError();
    }
    return status.dwError;
}

TlsOutcome FromPolicyError(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS:
            return {};
        case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
            return Refused(TlsFailure::NameMismatch, static_cast<long>(error));
        case static_cast<DWORD>(CERT_E_EXPIRED):
            return Refused(TlsFailure::Expired, static_cast<long>(error));
        case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
        case static_cast<DWORD>(CERT_E_CHAINING):
            return Refused(TlsFailure::Untrusted, static_cast<long>(error));
        default:
            return Refused(TlsFailure::Handshake, static_cast<long>(error));
    }
}

// Whether an IP subject alternative name of `certificate` is `address`.
bool NamesAddress(PCCERT_CONTEXT certificate, const std::vector<BYTE>& address) {
    const CERT_INFO* info = certificate->pCertInfo;
    const CERT_EXTENSION* names =
        ::CertFindExtension(szOID_SUBJECT_ALT_NAME2, info->cExtension, info->rgExtension);
    CERT_ALT_NAME_INFO* decoded = nullptr;
    DWORD size = 0;
    if (names == nullptr ||
        !::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, names->Value.pbData,
                               names->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded,
                               &size)) {
        return false;
    }
    bool found = false;
    for (DWORD i = 0; i < decoded->cAltEntry && !found; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = decoded->rgAltEntry[i];
        found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS &&
                entry.IPAddress.cbData == address.size() &&
                std::memcmp(entry.IPAddress.pbData, address.data(), address.size()) == 0;
    }
    ::LocalFree(decoded);
    return found;
}

// What the chain's own state refuses before any name is looked at: a root neither the system
// nor the file trusts, a chain that reaches no root, a certificate out of its dates.
TlsOutcome ChainRefusal(PCCERT_CHAIN_CONTEXT chain, bool rootFromFile) {
    DWORD errors = chain->TrustStatus.dwErrorStatus;
    if (rootFromFile) {
        errors &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
    }
    if (errors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) {
        return Refused(TlsFailure::Untrusted, (errors & CERT_TRUST_IS_PARTIAL_CHAIN)
                                                  ? CERT_E_CHAINING
                                                  : CERT_E_UNTRUSTEDROOT);
    }
    if (errors & CERT_TRUST_IS_NOT_TIME_VALID) {
        return Refused(TlsFailure::Expired, CERT_E_EXPIRED);
    }
    return {};
}

}  // namespace

std::optional<std::vector<BYTE>> AddressBytes(const std::string& host) {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&v4);
        return std::vector<BYTE>(bytes, bytes + sizeof v4);
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&v6);
        return std::vector<BYTE>(bytes, bytes + sizeof v6);
    }
    return std::nullopt;
}

TlsOutcome CheckServerCertificate(PCCERT_CONTEXT server, const std::string& host,
                                  const CertificateFile& trusted, Deadline deadline) {
    const Store extra = ExtraCertificates(server, trusted);
    const Chain chain = BuildChain(server, extra.get(), deadline);
    if (!chain) {
        return Refused(TlsFailure::Handshake, static_cast<long>(::GetLastError()));
    }
    const bool rootFromFile = (chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_UNTRUSTED_ROOT) &&
                              trusted.Holds(RootOf(chain.get()));
    if (TlsOutcome refused = ChainRefusal(chain.get(), rootFromFile);
        refused.failure != TlsFailure::None) {
        return refused;
    }
    // An address is matched here, against the IP names: the policy matches DNS names.
    const std::optional<std::vector<BYTE>> address = AddressBytes(host);
    const std::wstring name = ToWide(host);
    TlsOutcome outcome =
        FromPolicyError(PolicyError(chain.get(), address ? nullptr : &name, rootFromFile));
    if (outcome.failure == TlsFailure::None && address && !NamesAddress(server, *address)) {
        return Refused(TlsFailure::NameMismatch, CERT_E_CN_NO_MATCH);
    }
    return outcome;
}

}  // namespace quorvin::platform

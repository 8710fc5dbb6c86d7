// A PEM file's certificates in an in-memory CryptoAPI store.
#include "base/platform/windows/certificate_file.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "base/platform/files.h"

namespace quorvin::platform {
namespace {

constexpr std::string_view kPemBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kPemEnd = "-----END CERTIFICATE-----";

// The PEM blocks of `text`, each from its BEGIN line to the end of its END line.
std::vector<std::string> PemBlocks(std::string_view text) {
    std::vector<std::string> blocks;
    // Each search starts where the last block ended, so text between the blocks is skipped.
    for (size_t at = text.find(kPemBegin); at != std::string_view::npos;
         at = text.find(kPemBegin, at)) {
        const size_t end = text.find(kPemEnd, at);
        // A BEGIN with no END after it stops the scan, and the blocks found before it are kept.
        if (end == std::string_view::npos) {
            break;
        }
        blocks.emplace_back(text.substr(at, end + kPemEnd.size() - at));
        at = end + kPemEnd.size();
    }
    return blocks;
}

// The DER bytes of one PEM block; none when its Base64 does not decode.
std::vector<BYTE> DecodePem(const std::string& block) {
    DWORD size = 0;
    const auto length = static_cast<DWORD>(block.size());
    // Without a buffer the call only reports the size needed; the second call decodes into a
    // buffer of that size.
    if (!::CryptStringToBinaryA(block.c_str(), length, CRYPT_STRING_BASE64HEADER, nullptr, &size,
                                nullptr, nullptr)) {
        return {};
    }
    std::vector<BYTE> der(size);
    if (!::CryptStringToBinaryA(block.c_str(), length, CRYPT_STRING_BASE64HEADER, der.data(), &size,
                                nullptr, nullptr)) {
        return {};
    }
    der.resize(size);
    return der;
}

}  // namespace

CertificateFile::CertificateFile(const std::filesystem::path& file) {
    if (file.empty()) {
        return;
    }
    const FileContents contents = ReadWholeFile(file);
    if (contents.outcome != FileContents::Outcome::Read) {
        m_error = "the CA file " + file.string() + " cannot be read";
        return;
    }
    m_store = ::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr);
    bool added = false;
    for (const std::string& block : PemBlocks(contents.bytes)) {
        // Add stands first so that it runs for every block; the other way round, the first success
        // would short-circuit the rest and leave their certificates out of the store.
        added = Add(block) || added;
    }
    if (!added) {
        m_error = "the CA file " + file.string() + " holds no certificate";
        ::CertCloseStore(m_store, 0);
        // Null keeps the destructor from closing the store a second time and makes Holds answer
        // false.
        m_store = nullptr;
    }
}

CertificateFile::~CertificateFile() {
    if (m_store != nullptr) {
        ::CertCloseStore(m_store, 0);
    }
}

bool CertificateFile::Add(const std::string& block) {
    const std::vector<BYTE> der = DecodePem(block);
    // A block that is not Base64, or whose bytes are not a certificate, gives false and the
    // constructor goes on to the next. A certificate the file repeats is stored once and still
    // counts as added.
    return m_store != nullptr && !der.empty() &&
           ::CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING, der.data(),
                                              static_cast<DWORD>(der.size()),
                                              CERT_STORE_ADD_USE_EXISTING, nullptr);
}

bool CertificateFile::Holds(PCCERT_CONTEXT certificate) const {
    if (m_store == nullptr || certificate == nullptr) {
        return false;
    }
    bool found = false;
    PCCERT_CONTEXT each = nullptr;
    // Each enumeration call frees the context passed to it, so only a match, which ends the loop
    // early, leaves one to free below. Testing found first keeps the loop from stepping past that
    // match.
    while (!found && (each = ::CertEnumCertificatesInStore(m_store, each)) != nullptr) {
        // Equal lengths are required first, so memcmp stays within both encodings.
        found = each->cbCertEncoded == certificate->cbCertEncoded &&
                std::memcmp(each->pbCertEncoded, certificate->pbCertEncoded,
                            certificate->cbCertEncoded) == 0;
    }
    if (each != nullptr) {
        ::CertFreeCertificateContext(each);
    }
    return found;
}

}  // namespace quorvin::platform

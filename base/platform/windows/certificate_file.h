// The certificates of a PEM file (a private CA, CAFile=) in an in-memory store of CryptoAPI, for
// the TLS client to trust beside the system's roots. Windows code alone includes this.
#pragma once

#include <windows.h>
// (after windows.h)
#include <wincrypt.h>

#include <filesystem>
#include <string>

namespace quorvin::platform {

class CertificateFile {
public:
    // Reads every "BEGIN CERTIFICATE" block of `file`; an empty path reads nothing and is no
    // error.
    explicit CertificateFile(const std::filesystem::path& file);
    ~CertificateFile();
    CertificateFile(const CertificateFile&) = delete;
    CertificateFile& operator=(const CertificateFile&) = delete;

    // Why a file was named but gave no certificate (it could not be read, or held none that
    // decodes); empty otherwise.
    const std::string& Error() const { return m_error; }
    // The store of the file's certificates; null when no file was named or on an error.
    HCERTSTORE Store() const { return m_store; }
    // Whether `certificate` is, byte for byte, one of the file's.
    bool Holds(PCCERT_CONTEXT certificate) const;

private:
    bool Add(const std::string& block);

    HCERTSTORE m_store = nullptr;
    std::string m_error;
};

}  // namespace quorvin::platform

// The INI reader and writer on arbitrary file bytes: reading never fails, and a value written is
// the value read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const quorvin::IniDocument document(bytes);
    (void)document.Find("car", "CarCode");
    (void)document.Find("", "EngCode");
    (void)quorvin::CutCp936(bytes, 2047);

    const std::string written = document.WithValue("Car", "CarCode", "A12345");
    const auto value = quorvin::IniDocument(written).Find("car", "carcode");
    if (!value || *value != "A12345") {
        std::abort();
    }
    return 0;
}

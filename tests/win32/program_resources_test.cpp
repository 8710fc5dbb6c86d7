// The programs' version information and icon, read back from quorvin.exe and quorvin-query.exe
// as Windows reads them (Explorer's properties, its large views).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_info.h"
#include "win32/resource.h"
#include "win32/wide_text.h"

namespace quorvin::testing {
namespace {

using win32::FromWide;
using win32::ToWide;

const std::wstring kWindow = ToWide(QUORVIN_PROGRAM);
const std::wstring kQuery = ToWide(QUORVIN_QUERY_PROGRAM);

// One string of a program's version information, in the block of a language and code page.
std::string VersionString(const std::wstring& program, const std::wstring& block,
                          const std::wstring& name) {
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), nullptr);
    std::vector<char> info(size);
    // A size of 0 means that no version resource could be found. The marker text is returned in
    // place of a value, so the comparison in the test fails and shows what was missing.
    if (size == 0 || !::GetFileVersionInfoW(program.c_str(), 0, size, info.data())) {
        return "(no version information)";
    }
    void* value = nullptr;
    UINT length = 0;
    // The block is the language and then the code page, both in hexadecimal: 040904B0 is US
    // English (0409) in Unicode (04B0), which gives \StringFileInfo\040904B0\ProductVersion.
    const std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + name;
    if (!::VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) {
        return "(no " + FromWide(path) + ")";
    }
    // `value` points into `info`, so the text is converted to a string of its own before `info`
    // goes.
    return FromWide(static_cast<const wchar_t*>(value));
}

TEST(ProgramResources, VersionInformationInChineseAndEnglish) {
    const struct {
        const std::wstring& program;
        const wchar_t* block;
        const wchar_t* name;
        const char* value;
    } cases[] = {
        {kWindow, L"080404B0", L"FileDescription", "Quorvin 机动车交通违法查询"},
        {kWindow, L"080404B0", L"ProductName", "Quorvin 机动车违法查询"},
        {kWindow, L"080404B0", L"LegalCopyright", "Copyright © 2026 Quorvin 开发组"},
        {kWindow, L"080404B0", L"OriginalFilename", "quorvin.exe"},
        {kWindow, L"040904B0", L"FileDescription", "Quorvin traffic-violation record lookup"},
        {kWindow, L"040904B0", L"LegalCopyright", "Copyright © 2026 The Quorvin developers"},
        {kWindow, L"040904B0", L"ProductVersion", QUORVIN_VERSION},
        {kQuery, L"080404B0", L"FileDescription", "Quorvin 命令行查询"},
        {kQuery, L"040904B0", L"OriginalFilename", "quorvin-query.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionString(c.program, c.block, c.name), c.value)
            << FromWide(c.program) << " " << FromWide(c.block) << " " << FromWide(c.name);
    }
}

// Each image of a program's icon: its side (256 for the entry's 0) and its first bytes.
struct IconImage {
    int side;
    std::string head;
};

#pragma pack(push, 2)
// Packed to 2 bytes, an entry takes the 14 bytes it has in the resource. With default alignment it
// would be padded to 16, and the second entry would be read two bytes late.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Reads the icon in two steps: the group resource lists the images by id, and each id names an
// RT_ICON resource with the image itself. The program is mapped as data, so none of its code runs.
// A program or group that can't be found gives an empty list, which fails the comparison of sizes.
std::vector<IconImage> IconImages(const std::wstring& program) {
    const HMODULE module = ::LoadLibraryExW(
        program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    std::vector<IconImage> images;
    const HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(IDI_QUORVIN), RT_GROUP_ICON);
    if (module == nullptr || group == nullptr) {
        return images;
    }
    const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(module, group)));
    // The directory starts with three WORDs, of which the third is the count: it lies at byte 4
    // and the entries begin at byte 6.
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(directory + 6);
    for (WORD i = 0; i < count; ++i) {
        const HRSRC icon = ::FindResourceW(module, MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, icon)));
        // A side of 256 doesn't fit in a BYTE, hence the 0. The four bytes are copied because the
        // resource's memory goes with FreeLibrary.
        images.push_back({entries[i].width == 0 ? 256 : entries[i].width, std::string(bytes, 4)});
    }
    ::FreeLibrary(module);
    return images;
}

TEST(ProgramResources, TheIconHasTheSizesExplorerAndTheTaskBarAskFor) {
    for (const std::wstring& program : {kWindow, kQuery}) {
        std::vector<int> sides;
        std::string largest;
        for (const IconImage& image : IconImages(program)) {
            sides.push_back(image.side);
            if (image.side == 256) {
                largest = image.head;
            }
        }
        // The order is compared too, so the images have to be stored from the smallest to the
        // largest.
        EXPECT_EQ(sides, (std::vector{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}))
            << FromWide(program);
        // `largest` stays empty when there is no image of 256, which fails here as well.
        EXPECT_EQ(largest, "\x89PNG") << FromWide(program) << ": the largest image is PNG";
    }
}

}  // namespace
}  // namespace quorvin::testing

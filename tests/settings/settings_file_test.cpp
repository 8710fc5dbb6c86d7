/*
 * Checks reads and writes of an INI file whose bytes are in code page 936 while callers pass and
 * receive UTF-8. Table rows put a file in place, make one call and compare the result; the single
 * tests below them cover refused writes, leftovers, garbage and size. They work on File(), a path
 * in the fixture's own folder where nothing exists until a test or a write creates it. The
 * replaced operator new and its flag are shared by the whole program, so the one test that sets
 * the flag also has to leave it cleared.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "tests/settings/settings_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"

// Every allocation of this test program goes through here, so that one test can make the next
// allocation fail as if memory were exhausted. Kept out of line: inlined, GCC pairs the
// replaced operator new with free and warns of a mismatch.
namespace {
// One-shot: the allocation that sees it set clears it and fails, and the one after that succeeds
// again.
bool g_failNextAllocation = false;
}  // namespace

// The standard library's default array and nothrow forms of new call this one, so the flag reaches
// them too.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_failNextAllocation) {
        // Cleared before the throw, so that code handling the error can allocate, for instance to
        // build its own exception.
        g_failNextAllocation = false;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, while operator new has to
    // return a real pointer for size 0 as well.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
// Compilers may call this form when they know the size of the object. It has to be replaced
// together with the plain one, so that memory from malloc goes back through free either way.
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace quorvin {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SettingsFileTest;
using testing::WriteBytes;

std::string Fixture(const char* name) {
    return testing::ReadFixture(std::string("settings/") + name);
}

// Counts pieces, not bytes: a two-byte piece repeated 1500 times gives 3000 bytes. A count of zero
// or less gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

// --- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    const char* name = "";
    std::optional<std::string> file{};  // no file when empty
    // Section, key and expected value are UTF-8, unlike the raw bytes of the file: the row for 癩
    // has B0 5D in its file and the character itself here.
    std::string section{};
    std::string key{};
    std::string expected{};
};

// googletest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the struct as a dump of bytes.
void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

class ReadCaseTest : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCaseTest, Reads) {
    const ReadCase& row = GetParam();
    if (row.file) {
        WriteBytes(File(), *row.file);
    }
    EXPECT_EQ(ReadSetting(File(), row.section, row.key), row.expected);
}

// Longer than the 2047 bytes a read returns, so the row using it expects exactly 2047 of the 3000.
const std::string kLongValue(3000, 'x');
// The limit of 2047 is odd and falls inside a character here: 1023 characters take 2046 bytes and
// the next would need 2048. The read has to stop at 1023 whole characters and not return half of
// one.
const std::string kLongChinese = Repeat("\xD6\xD0", 1500);  // 中 x 1500, 3000 bytes

// Names match without regard to ASCII case, and only the first section of a given name is
// searched, so a key found just in its repetition counts as missing. CR LF, LF and a lone CR each
// end a line. Parsing has to step by character, not by byte: taking 5D in B0 5D for a bracket
// would cut the header short, and folding 61 to 41 would make 81 61 equal 81 41 and return A1
// where nothing matches.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, ReadCaseTest,
    ::testing::Values(
        ReadCase{"NoFile", std::nullopt, "car", "CarCode", ""},
        ReadCase{"LowerCaseHeader", "[car]\nCarCode=A1\n", "car", "CarCode", "A1"},
        ReadCase{"UpperCaseHeader", "[CAR]\nCarCode=A1\n", "car", "CarCode", "A1"},
        ReadCase{"MixedCaseHeader", "[Car]\nCarCode=A1\n", "car", "CarCode", "A1"},
        ReadCase{"KeyCase", "[car]\nCARCODE=A1\n", "car", "CarCode", "A1"},
        ReadCase{"BlanksAroundNamesAndValues", " \t[ car ]  \n  CarCode \t=  A1 B2 \t\n", "car",
                 "CarCode", "A1 B2"},
        ReadCase{"ValueLongerThan2047Bytes", "[car]\nCarCode=" + kLongValue + "\n", "car",
                 "CarCode", std::string(2047, 'x')},
        ReadCase{"CutKeepsWholeDoubleByteCharacters", "[car]\nCarCode=" + kLongChinese, "car",
                 "CarCode", Repeat("中", 1023)},
        ReadCase{"DuplicateSectionsFirstWins", "[car]\nCarCode=first\n[CAR]\nCarCode=second\n",
                 "car", "CarCode", "first"},
        ReadCase{"KeyOnlyInRepeatedSectionIsNotSeen", "[car]\nEngCode=E1\n[car]\nCarCode=A1\n",
                 "car", "CarCode", ""},
        ReadCase{"DuplicateKeysFirstWins", "[car]\nCarCode=first\ncarcode=second\n", "car",
                 "CarCode", "first"},
        ReadCase{"NoTrailingNewline", "[car]\nCarCode=A1", "car", "CarCode", "A1"},
        ReadCase{"CrLfLines", "[car]\r\nCarCode=A1\r\nEngCode=E1\r\n", "car", "CarCode", "A1"},
        ReadCase{"LfLines", "[car]\nCarCode=A1\nEngCode=E1\n", "car", "EngCode", "E1"},
        ReadCase{"LoneCrLines", "[car]\rCarCode=A1\rEngCode=E1", "car", "CarCode", "A1"},
        ReadCase{"MissingSection", "[other]\nCarCode=A1\n", "car", "CarCode", ""},
        ReadCase{"MissingKey", "[car]\nEngCode=E1\n", "car", "CarCode", ""},
        ReadCase{"KeyOfTheNextSection", "[car]\nEngCode=E1\n[other]\nCarCode=A1\n", "car",
                 "CarCode", ""},
        ReadCase{"KeyBeforeAnySection", "CarCode=A1\n[car]\n", "car", "CarCode", ""},
        ReadCase{"CommentedOutKey", "[car]\n;CarCode=A1\n", "car", "CarCode", ""},
        ReadCase{"CommentAfterHeader", "[car] ; plate\nCarCode=A1\n", "car", "CarCode", "A1"},
        ReadCase{"EqualsSignInValue", "[car]\nCarCode=a=b\n", "car", "CarCode", "a=b"},
        ReadCase{"EmptyValue", "[car]\nCarCode=\nEngCode=E1\n", "car", "CarCode", ""},
        // 癩 is B0 5D: its second byte is ']' and must not close the header.
        ReadCase{"SecondByteLooksLikeBracket", "[\xB0\x5D]\nCarCode=A1\n", "癩", "CarCode", "A1"},
        // 乤 (81 61) and 丄 (81 41) differ only in a second byte that looks like a/A.
        ReadCase{"DoubleByteCharactersAreNotCaseFolded", "[car]\n\x81\x61=A1\n", "car", "丄", ""}),
    quorvin::testing::CaseName());

// The second value mixes double-byte characters with ASCII, so the decoder has to switch between
// one and two bytes within a single value.
TEST_F(SettingsFileTest, ChineseValuesAreDecodedFromCodePage936) {
    WriteBytes(File(), Fixture("chinese_value.ini"));
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A8K3X9");
    EXPECT_EQ(ReadSetting(File(), "car", "EngCode"), "确认码LK0571");
}

// ReadSetting gives an empty string in both situations; FindSetting gives nullopt when the file,
// the section or the key is missing, and an empty string when the key is there with nothing after
// its equals sign.
TEST_F(SettingsFileTest, FindSettingTellsAnEmptyValueFromAMissingKey) {
    EXPECT_EQ(FindSetting(File(), "Site", "PortalHost"), std::nullopt);  // no file
    WriteBytes(File(), "[car]\r\nCarCode=A1\r\n[SITE]\r\nportalhost=\r\nQueryHost = q.test \r\n");
    EXPECT_EQ(FindSetting(File(), "Site", "PortalHost"), std::string());
    EXPECT_EQ(FindSetting(File(), "Site", "QueryHost"), "q.test");
    // The key exists, but under [car]: the search must not leave the section it was asked for.
    EXPECT_EQ(FindSetting(File(), "Site", "CarCode"), std::nullopt);
    EXPECT_EQ(FindSetting(File(), "Other", "QueryHost"), std::nullopt);
}

// On Linux a folder can be opened for reading and only the read itself fails, so a successful open
// does not prove that there is a file.
TEST_F(SettingsFileTest, FolderWhereTheFileShouldBeReadsEmpty) {
    fs::create_directory(File());
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "");
}

// --- Writing ---------------------------------------------------------------------------------

struct WriteCase {
    const char* name = "";
    std::optional<std::string> before{};  // no file when empty
    std::string key{};
    std::string value{};
    // The exact bytes of the whole file after the write, so a change to any other line shows up as
    // well.
    std::string after{};
    // Differs from value where reading trims or writing cuts: " A1 " is stored with its blanks but
    // read back as "A1".
    std::string readBack{};
};

void PrintTo(const WriteCase& row, std::ostream* out) {
    *out << row.name;
}

class WriteCaseTest : public SettingsFileTest, public ::testing::WithParamInterface<WriteCase> {};

// Writes under "Car" and reads under "car", so each row also depends on section names matching in
// any case. An existing [car] header keeps its spelling.
TEST_P(WriteCaseTest, Writes) {
    const WriteCase& row = GetParam();
    if (row.before) {
        WriteBytes(File(), *row.before);
    }
    WriteSetting(File(), "Car", row.key, row.value);
    EXPECT_EQ(ReadBytes(File()), row.after);
    EXPECT_EQ(ReadSetting(File(), "car", row.key), row.readBack);
    // Nothing but the settings file may remain, so a temporary file left behind by the write fails
    // the row.
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

// A replaced value takes everything after the equals sign, while the text before it stays: "
// carcode = old  " becomes "  carcode =A1". A new key goes after the last key line of its section,
// ahead of trailing comments and blank lines, and a last line without an end gets one first. Added
// lines use the file's own line ending. Cutting a value at its first line break keeps
// "A1\r\n[x]\nk=1" from adding a section and a key of its own.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, WriteCaseTest,
    ::testing::Values(
        // A new file has the line ends of the system's profile functions, CR LF.
        WriteCase{"CreatesTheFile", std::nullopt, "CarCode", "A12345",
                  "[Car]\r\nCarCode=A12345\r\n", "A12345"},
        WriteCase{"ReplacesValueKeepingKeySpellingAndEnding",
                  "[car]\r\n  carcode = old  \r\nEngCode=E1\r\n", "CarCode", "A1",
                  "[car]\r\n  carcode =A1\r\nEngCode=E1\r\n", "A1"},
        WriteCase{"NewKeyAfterLastKeyLineOfItsSection", "[Car]\nCarCode=A1\n; note\n\n[x]\nk=1\n",
                  "EngCode", "E1", "[Car]\nCarCode=A1\nEngCode=E1\n; note\n\n[x]\nk=1\n", "E1"},
        WriteCase{"NewKeyRightAfterHeaderOfEmptySection", "; top\n[car]\n\n[x]\n", "EngCode", "E1",
                  "; top\n[car]\nEngCode=E1\n\n[x]\n", "E1"},
        WriteCase{"NewKeyAfterLastLineWithoutNewline", "[Car]\nCarCode=A1", "EngCode", "E1",
                  "[Car]\nCarCode=A1\nEngCode=E1\n", "E1"},
        WriteCase{"NewSectionAtTheEndInTheFilesLineEnding", "[x]\r\nk=1", "CarCode", "A1",
                  "[x]\r\nk=1\r\n[Car]\r\nCarCode=A1\r\n", "A1"},
        WriteCase{"ValueStoredAsGiven", std::nullopt, "CarCode", " A1 ",
                  "[Car]\r\nCarCode= A1 \r\n", "A1"},
        WriteCase{"EmptyValue", "[Car]\nCarCode=A1\n", "CarCode", "", "[Car]\nCarCode=\n", ""},
        WriteCase{"ValueCutAtItsFirstLineBreak", std::nullopt, "CarCode", "A1\r\n[x]\nk=1",
                  "[Car]\r\nCarCode=A1\r\n", "A1"},
        WriteCase{"ChineseValueInCodePage936", std::nullopt, "EngCode", "发动机",
                  "[Car]\r\nEngCode=\xB7\xA2\xB6\xAF\xBB\xFA\r\n", "发动机"},
        WriteCase{"FirstOfRepeatedSections", "[car]\nk=1\n[CAR]\nCarCode=old\n", "CarCode", "A1",
                  "[car]\nk=1\nCarCode=A1\n[CAR]\nCarCode=old\n", "A1"},
        WriteCase{"FirstOfRepeatedKeys", "[Car]\nCarCode=a\nCarCode=b\n", "CarCode", "A1",
                  "[Car]\nCarCode=A1\nCarCode=b\n", "A1"}),
    quorvin::testing::CaseName());

// The second write has to find the section the first one made and add its key below CarCode, not
// start another [Car].
TEST_F(SettingsFileTest, FirstRunCreatesOneSectionWithBothKeysInOrder) {
    WriteSetting(File(), "Car", "CarCode", "A12345");
    WriteSetting(File(), "Car", "EngCode", "E678");
    EXPECT_EQ(ReadBytes(File()), "[Car]\r\nCarCode=A12345\r\nEngCode=E678\r\n");
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A12345");
    EXPECT_EQ(ReadSetting(File(), "car", "EngCode"), "E678");
}

// CarCode is replaced where it stands and EngCode is added after it, still ahead of [x].
TEST_F(SettingsFileTest, SeveralSettingsGoInOneChange) {
    WriteBytes(File(), "[car]\nCarCode=old\n[x]\nk=1\n");
    WriteSettings(File(), "Car", {{"CarCode", "A12345"}, {"EngCode", "E678"}});
    EXPECT_EQ(ReadBytes(File()), "[car]\nCarCode=A12345\nEngCode=E678\n[x]\nk=1\n");
    // The first pair is valid and the second is not, so the names of all pairs have to be checked
    // before any of them is stored.
    EXPECT_THROW(WriteSettings(File(), "Car", {{"CarCode", "B1"}, {"Eng=Code", "E1"}}),
                 std::invalid_argument);
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A12345");  // neither was stored
}

TEST_F(SettingsFileTest, WritesKeepEveryOtherByteOfTheFile) {
    WriteBytes(File(), Fixture("kept_layout.ini"));
    WriteSetting(File(), "Car", "CarCode", "A12345");
    WriteSetting(File(), "Car", "EngCode", "发动机号LK0571");
    // Section and key are Chinese here, so names need the same conversion to code page 936 as
    // values.
    WriteSetting(File(), "统计", "次数", "3");
    EXPECT_EQ(ReadBytes(File()), Fixture("kept_layout_written.ini"));
}

// Each of these would read back as something else: "a=b=v" is key a with value "b=v", a blank key
// has no name left after trimming, a line break splits the line, and "[a]b]" closes at its first
// bracket.
TEST_F(SettingsFileTest, NamesThatCannotBeStoredAreRejected) {
    EXPECT_THROW(WriteSetting(File(), "Car", "a=b", "v"), std::invalid_argument);
    EXPECT_THROW(WriteSetting(File(), "Car", " ", "v"), std::invalid_argument);
    EXPECT_THROW(WriteSetting(File(), "Car", "a\nb", "v"), std::invalid_argument);
    EXPECT_THROW(WriteSetting(File(), "a]b", "CarCode", "v"), std::invalid_argument);
    // The names are refused before the file is touched, so not even an empty one appears.
    EXPECT_FALSE(fs::exists(File()));
}

// --- Refused writes --------------------------------------------------------------------------
// The tests run as root, where permission bits do not stop a write: the refusals come from a
// folder in the file's place and a folder that does not exist (and, in the files for each
// system, a file size limit or a read-only file).

TEST_F(SettingsFileTest, FolderInTheFilesPlaceRefusesTheWrite) {
    fs::create_directory(File());
    // Content inside the folder shows whether the write removed or replaced it before giving up.
    WriteBytes(File() / "inside", "kept");
    ExpectUnableToWrite(File(), PathToUtf8(File()));
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(ReadBytes(File() / "inside"), "kept");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"config.ini"});
}

TEST_F(SettingsFileTest, MissingFolderRefusesTheWriteWithTheFullPath) {
    ExpectUnableToWrite(m_folder / "missing" / "config.ini",
                        PathToUtf8(m_folder / "missing" / "config.ini"));
    // A relative path has to be reported in full, joined to the current folder, so that the user
    // can tell which place was meant.
    const fs::path relative = fs::path("quorvin-no-such-folder") / "config.ini";
    ExpectUnableToWrite(relative, PathToUtf8(fs::current_path() / relative));
}

TEST_F(SettingsFileTest, ObjectThatCannotBeMadeRaisesErrFindFile) {
    // Built before the flag is set: joining the path allocates and would use up the one failure
    // meant for the call under test.
    const fs::path file = File();
    for (const bool write : {false, true}) {
        // From here to the call nothing else may allocate, or the failure would strike outside the
        // code under test.
        g_failNextAllocation = true;
        try {
            if (write) {
                WriteSetting(file, "Car", "CarCode", "A1");
            } else {
                ReadSetting(file, "car", "CarCode");
            }
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& error) {
            EXPECT_STREQ(error.what(), "err find file");
        }
        // An error raised without any allocation would leave the flag set, and an unrelated
        // allocation later on would fail.
        g_failNextAllocation = false;
    }
    EXPECT_FALSE(fs::exists(file));
}

// Leftovers are recognised by a leading dot, the settings file's own name, two numbers and .tmp.
// The one made for other.ini belongs to a different file and has to stay.
TEST_F(SettingsFileTest, LeftoversOfAnInterruptedWriteAreRemoved) {
    WriteBytes(m_folder / ".config.ini.4242.0.tmp", "[Car]\nCarCode=half");
    WriteBytes(m_folder / ".other.ini.4242.0.tmp", "kept");
    WriteSetting(File(), "Car", "CarCode", "A1");
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{".other.ini.4242.0.tmp", "config.ini"}));
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A1");
}

// --- Robustness ------------------------------------------------------------------------------

TEST_F(SettingsFileTest, GarbageBytesReadAsTextAndKeepOnWrite) {
    // A fixed seed gives the same bytes on every run and platform, so a failure can be repeated.
    std::mt19937 random(936);
    std::string garbage(64 * 1024, '\0');
    for (char& byte : garbage) {
        byte = static_cast<char>(random() & 0xFF);
    }
    WriteBytes(File(), garbage);
    // At most 2047 bytes are read, and one byte becomes at most one character of three UTF-8
    // bytes, which bounds the result at 6141.
    EXPECT_LE(ReadSetting(File(), "car", "CarCode").size(), 3u * 2047u);
    WriteSetting(File(), "Car", "CarCode", "A1");
    // Only the front is compared, because the new section follows the garbage and may need a line
    // end before it.
    EXPECT_EQ(ReadBytes(File()).substr(0, garbage.size()), garbage);
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A1");
}

TEST_F(SettingsFileTest, TenMegabyteFileIsReadAndWritten) {
    std::string big = "[big]\n";
    while (big.size() < 10 * 1024 * 1024) {
        // The current size makes each key unique: the header is 6 bytes, so the first line is
        // "k6=some value", 14 bytes with its line end, and the next key is k20.
        big.append("k" + std::to_string(big.size()) + "=some value\n");
    }
    // Placed last, so that a lookup has to get past the ten megabytes before it.
    big.append("[car]\nCarCode=A1\n");
    WriteBytes(File(), big);
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), "A1");
    WriteSetting(File(), "Car", "EngCode", "E1");
    EXPECT_EQ(ReadBytes(File()), big + "EngCode=E1\n");
    EXPECT_EQ(ReadSetting(File(), "car", "EngCode"), "E1");
}

TEST_F(SettingsFileTest, LinesOfAHundredThousandCharacters) {
    const std::string longName(100000, 'n');
    // Holds an opening bracket run that is never closed, a section and key with the same huge
    // name, and inside [car] a line of equals signs whose key name is empty. The parser has to
    // pass over the first and the last and still find CarCode.
    const std::string file = std::string(100000, '[') + "\n[" + longName + "]\n" + longName +
                             "=1\n[car]\n" + std::string(100000, '=') +
                             "\nCarCode=" + std::string(100000, 'v') + "\n";
    WriteBytes(File(), file);
    EXPECT_EQ(ReadSetting(File(), "car", "CarCode"), std::string(2047, 'v'));
    // The 2047-byte limit applies to values; a name of 100,000 characters still finds its line.
    EXPECT_EQ(ReadSetting(File(), longName, longName), "1");
    // Writing does not shorten the value: all 100,000 characters are stored, although a read would
    // return only 2047.
    WriteSetting(File(), "Car", "EngCode", std::string(100000, 'e'));
    EXPECT_EQ(ReadBytes(File()), file + "EngCode=" + std::string(100000, 'e') + "\n");
}

}  // namespace
}  // namespace quorvin

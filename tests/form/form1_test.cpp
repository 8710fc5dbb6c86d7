// TForm1's rules, once for every toolkit: the handlers and their order, the close flows, the
// inputs in config.ini, the clock, the query view's rows and log, the error box and the guard,
// and copying rows; against controls that record what is done to them.
#include "form/form1.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "base/path_text.h"
#include "base/text.h"
#include "form/elided_text.h"
#include "form/form_texts.h"
#include "query/result_tables.h"
#include "settings/settings_file.h"
#include "tests/form/recording_controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/huge_cells.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temporary_folder.h"

namespace quorvin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// The error box's caption: the executable's name without its extension.
constexpr std::string_view kFormCaption = "form_tests";

// The whole list is compared, so a call that is added, missing or out of order counts as a
// failure. The tables and the log are cleared before the tick starts.
const Calls kStartsAQuery = {"ClearRows 1", "ClearRows 2",    "ClearRows 3",
                             "ClearLog",    "StartQueryTick", "ShowBusyPointer on"};

// 2024-03-09 at a local time of day.
std::chrono::system_clock::time_point LocalTime(int hour, int minute, int second, int msec) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: 124 is 2024 and 2 is March.
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 9;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value leaves it to mktime to find out whether daylight saving time applies on
    // that date.
    local.tm_isdst = -1;
    // time_t carries whole seconds here, so the milliseconds are added after the conversion.
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(msec);
}

// Form and controls are kept apart: a test reads in the controls what the form did and sets there
// what a user would have typed. Tests that need a real reply build a form of their own against a
// LoopbackServer; the others call Make first, since Form() dereferences a pointer that is null
// until then.
class Form1Test : public ::testing::Test {
protected:
    // Every connection goes to a closed port; the clock stands where `now` says.
    void Make() {
        EngineOptions options;
        // Keeps the attempt to connect to the closed port short.
        options.connectBound = 500ms;
        options.site = SiteAddress{"127.0.0.1", m_closed.Port()};
        // The clock reads the member at each call, so a test can change `now` after the form is
        // made. The lambda holds `this`, so the form must not outlive the fixture.
        options.clock = [this] { return now; };
        // May be called again within a test: the new form replaces the old one, while the controls
        // keep their texts, calls and boxes until the test clears them.
        m_form = std::make_unique<form::Form1>(controls, std::move(options), Config());
        // Loads the edits from config.ini and so overwrites them; a test therefore calls Fill
        // after Make. Forms that a test builds itself skip this step and keep what Fill put in the
        // edits.
        m_form->FormCreate();
    }
    form::Form1& Form() { return *m_form; }
    fs::path Config() const { return m_folder.Path() / "config.ini"; }
    // Calls made from here on.
    Calls CallsAfter(const std::function<void()>& action) {
        // Clears the calls alone. The contents of the boxes are recorded apart in controls.boxes,
        // which a test clears itself when it compares them.
        controls.calls.clear();
        action();
        return controls.calls;
    }
    void Fill(const std::string& plate, const std::string& engine) {
        // Set directly, as typing would leave them, so no SetEditText is recorded.
        controls.edit1 = plate;
        controls.edit2 = engine;
    }
    // A folder where config.ini should be: it cannot be written as a file.
    void MakeConfigUnwritable() { ASSERT_TRUE(fs::create_directory(Config())); }
    // Ends in the full stop that the error box adds to a message ending in a letter; the text on
    // standard error goes without it.
    std::string UnableToWrite() const { return "Unable to write to " + PathToUtf8(Config()) + "."; }

    RecordingControls controls;
    std::chrono::system_clock::time_point now = LocalTime(14, 5, 7, 250);
    TemporaryFolder m_folder;
    ClosedLoopbackPort m_closed;
    // Declared last and so destroyed first, while the controls and the clock's time that the form
    // uses still exist.
    std::unique_ptr<form::Form1> m_form;
};

// --- config.ini ---------------------------------------------------------------------------------

TEST_F(Form1Test, CreationFillsTheEditsFromTheFileOrLeavesThemEmpty) {
    // Both edits are set even when there is nothing to put in them: without a file, or without the
    // EngCode line, the edit gets an empty text. The byte 0xff cannot be decoded and shows as one
    // U+FFFD.
    const struct {
        const char* name;
        const char* file;  // nullptr: none
        Calls calls;
    } cases[] = {
        {"no file", nullptr, {"SetEditText Edit1 ", "SetEditText Edit2 "}},
        {"any case of the section",
         "[CAR]\r\nCarCode=A12345\r\nEngCode=E6789\r\n",
         {"SetEditText Edit1 A12345", "SetEditText Edit2 E6789"}},
        {"bytes that do not decode",
         "[Car]\r\nCarCode=A1\xff\r\n",
         {"SetEditText Edit1 A1\uFFFD", "SetEditText Edit2 "}},
    };
    for (const auto& c : cases) {
        // The file of the case before must not be found by a case that has none.
        fs::remove(Config());
        if (c.file != nullptr) {
            std::ofstream(Config(), std::ios::binary) << c.file;
        }
        // Cleared before Make, because the calls under test are made by FormCreate inside it.
        controls.calls.clear();
        Make();
        EXPECT_EQ(controls.calls, c.calls) << c.name;
    }
}

TEST_F(Form1Test, InputsGoBackByteForByteWhileTheEditShowsThemUnchanged) {
    // The literal is split after \xfe because a hexadecimal escape takes in as many digits as
    // follow, and the 2 would become part of it.
    const std::string bytes =
        "[Car]\r\nCarCode=A1\xff\xfe"
        "2\r\nEngCode=E1\r\n";
    std::ofstream(Config(), std::ios::binary) << bytes;
    Make();
    // The edit shows replacement characters, from which the bytes cannot be recovered. So the
    // plate comes from the file's own bytes for as long as the edit still holds the text it was
    // given.
    EXPECT_EQ(Form().Inputs().plate, DecodeCp936("A1\xff\xfe"
                                                 "2"));  // what a query sends
    // Nothing was typed, so saving has to write the undecodable bytes back and not the replacement
    // characters on view.
    Form().writeconfig();
    std::ifstream in(Config(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    // Once the edit differs from what was shown, its own text counts and the bytes from the file
    // no longer do.
    controls.edit1 = "B2";  // the user typed over it
    EXPECT_EQ(Form().Inputs().plate, "B2");
}

// Blanks and tabs are taken off at both ends: "\tE123  " is stored as "E123". The edits themselves
// are not the subject here; that a click leaves their blanks in place is checked further down.
TEST_F(Form1Test, SavingStoresBothInputsTrimmed) {
    Make();
    Fill("  B67890 ", "\tE123  ");
    Form().writeconfig();
    EXPECT_EQ(ReadSetting(Config(), "car", "CarCode"), "B67890");
    EXPECT_EQ(ReadSetting(Config(), "car", "EngCode"), "E123");
}

// A close request and the end of the desktop session save the inputs; when that fails, the
// error box says why and the user may close without saving (No, the default, keeps the window).
TEST_F(Form1Test, ClosingSavesOrAsksWhetherToCloseWithoutSaving) {
    // The text stays empty here and is filled in for the comparison, since it names the config.ini
    // of this test's folder.
    const ShownBox error{"error", std::string(kFormCaption), ""};
    const ShownBox question{"question", std::string(kFormCaption),
                            std::string(form::kCloseWithoutSaving)};
    // `answers` holds the user's replies to the question box, true for closing without saving.
    // `canClose` is what the form must then report, and `asked` says whether boxes are expected.
    const struct {
        const char* name;
        bool writable;
        std::deque<bool> answers;
        bool canClose;
        bool asked;
    } cases[] = {
        {"saved", true, {}, true, false},
        {"not saved, the user keeps the window", false, {false}, false, true},
        {"not saved, the user closes without saving", false, {true}, true, true},
    };
    using Close = std::function<bool(form::Form1&)>;
    // Both ways of closing are brought to one shape, so that the same cases run through each and
    // must give the same result.
    const std::pair<const char*, Close> requests[] = {
        {"FormCloseQuery",
         [](form::Form1& form) {
             // Starts as true, so a false result must have been set by the handler.
             bool CanClose = true;
             form.FormCloseQuery(CanClose);
             return CanClose;
         }},
        {"SessionEnding", [](form::Form1& form) { return form.SessionEnding(); }},
    };
    for (const auto& [request, close] : requests) {
        for (const auto& c : cases) {
            // The case before may have left a file or a folder under this name; remove_all takes
            // away either.
            fs::remove_all(Config());
            Make();
            Fill("A12345", "E6789");
            if (!c.writable) {
                // Done after Make, so the form is created with no config.ini and the failure
                // arises at the save.
                MakeConfigUnwritable();
            }
            controls.boxes.clear();
            controls.answers = c.answers;
            EXPECT_EQ(close(Form()), c.canClose) << request << ": " << c.name;
            if (c.asked) {
                // The reason comes first and the question second; the vector compares their order
                // as well as their texts.
                ShownBox shown = error;
                shown.text = UnableToWrite();
                EXPECT_EQ(controls.boxes, (std::vector{shown, question}))
                    << request << ": " << c.name;
            } else {
                EXPECT_TRUE(controls.boxes.empty()) << request << ": " << c.name;
                EXPECT_EQ(ReadSetting(Config(), "car", "CarCode"), "A12345") << request;
            }
        }
    }
}

// A signal to end: no box (nobody may be left to answer it), the exit status tells.
TEST_F(Form1Test, AnEndRequestSavesWithoutAnyBox) {
    Make();
    Fill("A12345", "E6789");
    // 0 stands for inputs saved, 1 for inputs lost.
    EXPECT_EQ(Form().EndRequested(), 0);
    EXPECT_EQ(ReadSetting(Config(), "car", "EngCode"), "E6789");
    // The save above created the file, and a folder cannot be made while a file has its name.
    fs::remove(Config());
    MakeConfigUnwritable();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Form().EndRequested(), 1);
    // The message goes on after the reason, so the reason's closing full stop is cut off: "Unable
    // to write to PATH." becomes "Unable to write to PATH; ending without saving the inputs".
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvin: " + UnableToWrite().substr(0, UnableToWrite().size() - 1) +
                  "; ending without saving the inputs\n");
    EXPECT_TRUE(controls.boxes.empty());
}

// --- The handlers -------------------------------------------------------------------------------

// Showing centres the window, unless another copy's window is open, and focuses the plate.
TEST_F(Form1Test, ShowingCentresTheFirstCopyAndFocusesThePlate) {
    const struct {
        const char* name;
        bool anotherCopyOpen;
        Calls calls;
    } cases[] = {
        {"the only copy", false, {"CenterOnScreen", "FocusEdit Edit1"}},
        {"another copy's window is open", true, {"FocusEdit Edit1"}},
    };
    Make();
    for (const auto& c : cases) {
        controls.anotherCopyOpen = c.anotherCopyOpen;
        EXPECT_EQ(CallsAfter([this] { Form().FormShow(); }), c.calls) << c.name;
    }
}

// 13 is the carriage return that Enter sends. An empty list of calls means the handler leaves the
// key alone. The last case has a blank plate, so Enter in Edit2 runs the same input check as a
// click and gets no further than the warning.
TEST_F(Form1Test, KeysInTheEdits) {
    const struct {
        const char* name;
        form::Edit edit;
        char16_t key;
        const char* plate;
        Calls calls;
    } cases[] = {
        {"Enter in Edit1 moves to Edit2", form::Edit::Edit1, 13, "A12345", {"FocusEdit Edit2"}},
        {"another key in Edit1", form::Edit::Edit1, u'a', "A12345", {}},
        {"another key in Edit2", form::Edit::Edit2, u'a', "A12345", {}},
        {"Enter in Edit2 starts a query", form::Edit::Edit2, 13, "A12345", kStartsAQuery},
        {"Enter in Edit2 checks the input", form::Edit::Edit2, 13, " ", {"Box warning"}},
    };
    // One form serves all the cases, so the last one meets the query that the case before it
    // started.
    Make();
    for (const auto& c : cases) {
        Fill(c.plate, "E6789");
        const Calls calls = CallsAfter([&] {
            c.edit == form::Edit::Edit1 ? Form().Edit1KeyPress(c.key) : Form().Edit2KeyPress(c.key);
        });
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// Blank input: the warning, and nothing else happens, even to a query under way.
TEST_F(Form1Test, BlankInputWarnsAndLeavesTheQueryUnderWayAlone) {
    const struct {
        const char* name;
        const char* plate;
        const char* engine;
    } cases[] = {
        {"empty plate", "", "E6789"},
        {"blank plate", " \t ", "E6789"},
        {"empty engine number", "A12345", ""},
        {"blank engine number", "A12345", "   "},
    };
    Make();
    Fill("A12345", "E6789");
    Form().SpeedButton1Click();
    // The click by itself sends nothing; it is this tick that makes the state busy, which the
    // cases below must leave as it is.
    Form().Timer1Timer();  // the portal request is out
    for (const auto& c : cases) {
        Fill(c.plate, c.engine);
        controls.boxes.clear();
        // The exact list shows that no table or log was cleared and no tick started before the
        // input was checked.
        EXPECT_EQ(CallsAfter([this] { Form().SpeedButton1Click(); }), Calls{"Box warning"})
            << c.name;
        EXPECT_EQ(controls.boxes,
                  (std::vector<ShownBox>{{"warning", std::string(form::kWarningCaption),
                                          std::string(form::kInputWarning)}}))
            << c.name;
        // No tick runs inside the loop, so the query should still stand where the tick above left
        // it.
        EXPECT_TRUE(Form().State().Busy) << c.name;
        EXPECT_TRUE(controls.queryTickOn) << c.name;
    }
}

// A click clears the tables and the log and starts again from the first stage, whatever the
// state of the last query; the edits keep what was typed.
TEST_F(Form1Test, AClickStartsTheQueryOverFromItsFirstStage) {
    Make();
    Fill(" A12345 ", "E6789");
    Form().SpeedButton1Click();
    Form().Timer1Timer();
    // Without a request under way the second click would not show that one is abandoned.
    ASSERT_TRUE(Form().State().Busy);
    EXPECT_EQ(CallsAfter([this] { Form().SpeedButton1Click(); }), kStartsAQuery);
    // Back at the portal stage with no request on its way: what the abandoned query had asked for
    // no longer counts.
    EXPECT_EQ(Form().State().QueryStage, Stage::Portal);
    EXPECT_EQ(Form().State().RequestKind, Stage::None);
    EXPECT_FALSE(Form().State().Busy);
    // The blanks stay in the edit; trimming concerns what is saved or sent, not what the user
    // sees.
    EXPECT_EQ(controls.edit1, " A12345 ");
}

// config.ini's [Site] section names the site a query goes to; a value that is not a host is
// refused with the error box, and the query does not start.
TEST_F(Form1Test, AQueryAsksTheSiteConfigIniNamesOrDoesNotStart) {
    LoopbackServer site({Reply{""}});
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    std::ofstream(Config(), std::ios::binary)
        << "[Site]\r\nPortalHost=portal.quorvin-test.example\r\n";
    form::Form1 form(controls, options, Config());
    Fill("A12345", "E6789");
    form.SpeedButton1Click();
    form.Timer1Timer();
    for (int i = 0; i < 500 && site.Requests().empty(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(site.Requests().size(), 1u);
    EXPECT_NE(site.Requests()[0].find("\r\nHost: portal.quorvin-test.example\r\n"),
              std::string::npos);

    std::ofstream(Config(), std::ios::binary) << "[Site]\r\nQueryHost=q.test/x\r\n";
    controls.boxes.clear();
    EXPECT_EQ(CallsAfter([&form] { form.SpeedButton1Click(); }), Calls{"Box error"});
    EXPECT_EQ(controls.boxes.at(0).text,
              PathToUtf8(Config()) +
                  "：[Site] 中的 QueryHost=\"q.test/x\" 不是主机名、NAME:PORT 或 "
                  "https://NAME[:PORT].");
}

// A config.ini too large to read at once is read off the window's thread: the click starts
// nothing but the busy pointer, and the tick that finds the file read starts the query with its
// [Site] section, or shows the error box and leaves the pointer as it was.
TEST_F(Form1Test, ALargeConfigIniIsReadOffTheWindowsThread) {
    const struct {
        const char* name;
        const char* section;
        Calls calls;           // at the tick that finds it read
        std::size_t requests;  // that the next tick sends
    } cases[] = {
        {"a site", "[Site]\r\nPortalHost=portal.quorvin-test.example\r\n", kStartsAQuery, 1},
        {"a refused value",
         "[Site]\r\nQueryHost=q.test/x\r\n",
         {"Box error", "ShowBusyPointer off"},
         0},
    };
    for (const auto& c : cases) {
        {
            std::ofstream file(Config(), std::ios::binary);
            for (int line = 0; line < 20'000; ++line) {
                file << "; a comment that makes config.ini large\r\n";
            }
            file << c.section;
        }
        LoopbackServer site({Reply{""}});
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", site.Port()};
        form::Form1 form(controls, options, Config());
        Fill("A12345", "E6789");
        controls.postedTicks = 0;
        EXPECT_EQ(CallsAfter([&form] { form.SpeedButton1Click(); }), Calls{"ShowBusyPointer on"})
            << c.name;
        for (int i = 0; i < 500 && controls.postedTicks == 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(CallsAfter([&form] { form.Timer1Timer(); }), c.calls) << c.name;
        form.Timer1Timer();
        for (int i = 0; i < 100 && site.Requests().size() < c.requests; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(site.Requests().size(), c.requests) << c.name;
        if (c.requests > 0) {
            EXPECT_NE(site.Requests()[0].find("\r\nHost: portal.quorvin-test.example\r\n"),
                      std::string::npos);
        }
    }
}

// The query tick reaches the engine, which writes its start line through the form.
TEST_F(Form1Test, TheQueryTickRunsTheEngine) {
    Make();
    Fill("a12345", "E6789");
    Form().SpeedButton1Click();
    Form().Timer1Timer();
    // The start line is written at the first tick, before any reply, with the plate as it was
    // typed.
    ASSERT_EQ(controls.log.size(), 1u);
    EXPECT_TRUE(controls.log[0].ends_with("：机动车京a12345开始查询")) << controls.log[0];
    // The refused connection asks for a tick of its own.
    for (int i = 0; i < 500 && controls.postedTicks == 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // The form is not ticked again here, so the tick was posted by the engine once the connection
    // failed, without waiting for the timer.
    EXPECT_GT(controls.postedTicks, 0);
}

// The pointer says "working" from the click until the engine stops the tick: when the query
// halts, ends, or when a new query that took the place of an abandoned one does.
TEST_F(Form1Test, ThePointerIsBusyWhileAQueryIsUnderWay) {
    // The fixture's plate is changed to the one asked for, so that the page answers this query;
    // the change is made in the text, and the result is encoded to code page 936 afterwards.
    const std::string normal =
        EncodeCp936(Replaced(FixturePage("vehicle_normal.http"), "沪B67890", "京A12345"));
    const struct {
        const char* name;
        std::vector<Reply> site;
        int clicks;
    } cases[] = {
        {"halts at an unknown vehicle", {Reply{""}, Reply{"HTTP/1.1 200 OK\r\n\r\nnone"}}, 1},
        {"ends after the vehicle row", {Reply{""}, Reply{normal}}, 1},
        {"a new query abandons the first", {Reply{""}, Reply{normal}}, 2},
    };
    for (const auto& c : cases) {
        LoopbackServer site(c.site);
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", site.Port()};
        form::Form1 form(controls, std::move(options), Config());
        Fill("A12345", "E6789");
        // With two clicks the second one comes right after the first request has gone out, so the
        // first query is dropped half-way and the pointer must stay busy through the change.
        for (int click = 0; click < c.clicks; ++click) {
            form.SpeedButton1Click();
            form.Timer1Timer();
            EXPECT_TRUE(controls.busyPointer) << c.name;
        }
        // Each turn leaves the server time to answer before the engine looks. After 500 turns,
        // some 5 s, the loop gives up and the check on queryTickOn below reports it.
        for (int tick = 0; tick < 500 && controls.queryTickOn; ++tick) {
            std::this_thread::sleep_for(10ms);
            form.Timer1Timer();
            // This tick may have been the one that ended the query, so the pointer has to be busy
            // just while the tick is still on.
            if (controls.queryTickOn) {
                EXPECT_TRUE(controls.busyPointer) << c.name;
            }
        }
        EXPECT_FALSE(controls.queryTickOn) << c.name;
        EXPECT_FALSE(controls.busyPointer) << c.name;
    }
}

// The first violation listed is selected; selecting another starts the tick for its detail, and
// a selection the engine does not take (the one shown already) starts nothing.
TEST_F(Form1Test, TheFirstViolationIsSelectedAndAnotherSelectionAsksForItsDetail) {
    const std::string detail = ReadFixture("pages/violation_detail.http");
    // The replies follow the order of the query's stages: portal, vehicle page, list of
    // violations, detail.
    LoopbackServer site({Reply{""}, Reply{ReadFixture("pages/vehicle_unprocessed.http")},
                         Reply{ReadFixture("pages/violation_list_three.http")}, Reply{detail}});
    EngineOptions options;
    options.site = SiteAddress{"127.0.0.1", site.Port()};
    form::Form1 form(controls, std::move(options), Config());
    Fill("A12345", "E6789");
    form.SpeedButton1Click();
    for (int tick = 0; tick < 500 && controls.queryTickOn; ++tick) {
        std::this_thread::sleep_for(5ms);
        form.Timer1Timer();
    }
    // A selection is tried next, so the query must have come to rest first.
    ASSERT_FALSE(controls.queryTickOn);
    EXPECT_EQ(controls.tables[ResultTable::Violation].size(), 3u);
    // The form selected row 0 by itself; no handler was called for it here.
    EXPECT_EQ(controls.selected[ResultTable::Violation], std::vector<int>{0});
    // Row 0 is the one whose detail is on view, so choosing it again must neither clear the detail
    // nor start the tick.
    EXPECT_EQ(CallsAfter([&form] { form.ListView2SelectItem(0); }), Calls{});
    // Only the detail table, number 3, is cleared. The vehicle, the list and the log stay, unlike
    // after a click on the button.
    EXPECT_EQ(CallsAfter([&form] { form.ListView2SelectItem(2); }),
              (Calls{"ClearRows 3", "StartQueryTick", "ShowBusyPointer on"}));
    for (int tick = 0; tick < 500 && controls.queryTickOn; ++tick) {
        std::this_thread::sleep_for(5ms);
        form.Timer1Timer();
    }
    EXPECT_FALSE(controls.busyPointer);
    // One row and not two: the first violation's detail was cleared before this one was added.
    EXPECT_EQ(controls.tables[ResultTable::ViolationDetail].size(), 1u);
    // Rows count from 0, so row 2 is the third violation, which this list gives the id 3.
    EXPECT_TRUE(site.Requests().back().starts_with("GET /jgjww/wzcx/wzcx_detail.jsp?id=3 "));
}

// --- The clock ----------------------------------------------------------------------------------

TEST_F(Form1Test, TheClockShowsDateAndTimeOrTheDateAloneAtMidnight) {
    // The wake is 1000 - msec + 1 milliseconds away: 250 gives 751, 999 gives 2, and 0 gives 1001.
    // The extra millisecond puts the next tick past the boundary, where the new second is shown.
    // Midnight is judged by the whole second, so 00:00:00.400 still shows the date alone and
    // 00:00:01 shows the time again.
    const struct {
        const char* name;
        int hour, minute, second, msec;
        bool withTime;
        int wake;  // just after the next second boundary
    } cases[] = {
        {"ordinary", 14, 5, 7, 250, true, 751},
        {"midnight", 0, 0, 0, 400, false, 601},
        {"a second after midnight", 0, 0, 1, 0, true, 1001},
        {"the last second of the day", 23, 59, 59, 999, true, 2},
    };
    Make();
    for (const auto& c : cases) {
        // The form's clock reads `now` itself, so the same form can be moved from one time to the
        // next.
        now = LocalTime(c.hour, c.minute, c.second, c.msec);
        Form().Timer2Timer();
        // The expected text is built with the controls' own formats, so the test fixes how date
        // and time are put together and not how each is written.
        const std::string date = controls.ShortDate(now);
        EXPECT_EQ(controls.clockText, c.withTime ? date + " " + controls.LongTime(now) : date)
            << c.name;
        EXPECT_EQ(controls.clockWake, c.wake) << c.name;
    }
}

// --- The query's record on the controls --------------------------------------------------------

TEST_F(Form1Test, TheRecordsRowsAndLogAreShownAsTheyChange) {
    Make();
    // Called through the interface by which the engine reports to the form.
    QueryView& view = Form();
    // A row has to be added before its cells are set. Two are added here first, to show that cells
    // then reach the right row in whatever order they come.
    view.RowAdded(ResultTable::Violation);
    view.RowAdded(ResultTable::Violation);
    // The numbers are the row and then the column, both from 0.
    view.CellSet(ResultTable::Violation, 1, 0, "1");
    view.CellSet(ResultTable::Violation, 1, 1, "a");
    view.CellSet(ResultTable::Violation, 0, 1, "first row");
    view.LogLineAdded("a line");
    // Each row has the table's five columns from the start; cells that were not set stay empty.
    EXPECT_EQ(controls.tables[ResultTable::Violation],
              (form::Rows{{"", "first row", "", "", ""}, {"1", "a", "", "", ""}}));
    EXPECT_TRUE(controls.tables[ResultTable::Vehicle].empty());
    EXPECT_EQ(controls.log, Calls{"a line"});
    // A new query starts every row afresh.
    Fill("A12345", "E6789");
    // The click must empty the form's own record as well as the controls. Otherwise the row added
    // next would be the third, and setting row 0 would change the old "first row".
    Form().SpeedButton1Click();
    view.RowAdded(ResultTable::Violation);
    view.CellSet(ResultTable::Violation, 0, 1, "time");
    EXPECT_EQ(controls.tables[ResultTable::Violation], (form::Rows{{"", "time", "", "", ""}}));
}

TEST_F(Form1Test, BytesThatDidNotDecodeShowAsReplacements) {
    Make();
    QueryView& view = Form();
    // Neither byte decodes: 0xff starts no character in code page 936, and 0x81 starts one of two
    // bytes whose second is missing. Each shows as one U+FFFD, in the log as in any column.
    const std::string broken = DecodeCp936("\xff\x81");
    view.LogLineAdded("log " + broken);
    view.RowAdded(ResultTable::Vehicle);
    view.CellSet(ResultTable::Vehicle, 0, 0, "c" + broken);
    view.CellSet(ResultTable::Vehicle, 0, 1, "x" + broken);
    EXPECT_EQ(controls.log, Calls{"log \uFFFD\uFFFD"});
    EXPECT_EQ(controls.tables[ResultTable::Vehicle].at(0).at(0), "c\uFFFD\uFFFD");
    EXPECT_EQ(controls.tables[ResultTable::Vehicle].at(0).at(1), "x\uFFFD\uFFFD");
}

// --- Long texts, copying and the tables' keyboard focus ----------------------------------------

// A cell or a log line is shown up to its first kShownCharacters characters; the rest gives
// way to "…".
TEST_F(Form1Test, LongCellsAndLogLinesAreShownCutShort) {
    const std::string limit(form::kShownCharacters, 'x');
    const std::string chinese = [] {
        std::string text;
        for (std::size_t i = 0; i < form::kShownCharacters; ++i) {
            text += "路";
        }
        return text;
    }();
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"short", "长安街", "长安街"},
        {"exactly the limit", limit, limit},
        {"one character more", limit + "y", limit + "…"},
        {"Chinese, cut between characters", chinese + "街", chinese + "…"},
        {"megabytes", limit + std::string(4 << 20, 'z'), limit + "…"},
        {"a byte that did not decode just past the limit", limit + DecodeCp936("\xff"),
         limit + "…"},
    };
    Make();
    QueryView& view = Form();
    view.RowAdded(ResultTable::Vehicle);
    for (const auto& c : cases) {
        view.CellSet(ResultTable::Vehicle, 0, 1, c.text);
        view.LogLineAdded(c.text);
        EXPECT_EQ(controls.tables[ResultTable::Vehicle].at(0).at(1), c.shown) << c.name;
        EXPECT_EQ(controls.log.back(), c.shown) << c.name;
    }
}

// A query's rows as the site gives them: 京A12345 with three violations, the vehicle's plate
// type and colour `cellBytes` bytes long on the page when that is not 0.
class Form1CopyTest : public Form1Test {
protected:
    void RunQuery(std::size_t cellBytes = 0) {
        const HugeCellPages huge = MakeHugeCellPages(cellBytes);
        m_site = std::make_unique<LoopbackServer>(std::vector<Reply>{
            Reply{""},
            Reply{cellBytes == 0 ? ReadFixture("pages/vehicle_unprocessed.http") : huge.vehicle},
            Reply{ReadFixture("pages/violation_list_three.http")},
            Reply{ReadFixture("pages/violation_detail.http")}});
        EngineOptions options;
        options.site = SiteAddress{"127.0.0.1", m_site->Port()};
        m_form = std::make_unique<form::Form1>(controls, std::move(options), Config());
        Fill("A12345", "E6789");
        Form().SpeedButton1Click();
        for (int tick = 0; tick < 500 && controls.queryTickOn; ++tick) {
            std::this_thread::sleep_for(5ms);
            Form().Timer1Timer();
        }
        ASSERT_FALSE(controls.queryTickOn);
    }
    std::unique_ptr<LoopbackServer> m_site;
};

// The selected rows are copied; with none selected, the row with the keyboard's focus.
TEST_F(Form1CopyTest, CopyingPutsTheSelectedOrTheFocusedRowsOnTheClipboard) {
    RunQuery();
    const std::string first = "1\t2026-11-02 08:15\t南站停车场Ⅱ区\t违反禁令标志指示的\t未处理";
    const std::string third =
        "3\t2026-09-30 07:05\t西二环复兴门桥北\t驾驶机动车违反道路交通信号灯通行的\t未处理";
    const struct {
        const char* name;
        std::vector<int> selected;
        int focused;
        Calls calls;
    } cases[] = {
        {"nothing selected or focused", {}, -1, {}},
        {"one row", {2}, 0, {"SetClipboardText " + third}},
        {"two rows", {0, 2}, 2, {"SetClipboardText " + first + "\n" + third}},
        {"only a focused row", {}, 2, {"SetClipboardText " + third}},
    };
    for (const auto& c : cases) {
        controls.selected[ResultTable::Violation] = c.selected;
        controls.focused[ResultTable::Violation] = c.focused;
        EXPECT_EQ(Form().ListViewCanCopy(ResultTable::Violation), !c.calls.empty()) << c.name;
        EXPECT_EQ(CallsAfter([this] { Form().ListViewCopy(ResultTable::Violation); }), c.calls)
            << c.name;
    }
}

// However long a cell, the window is given its first part, and copying gives the whole text.
TEST_F(Form1CopyTest, CopyingGivesEachCellsWholeText) {
    RunQuery(60'000);
    const std::string cell = HugeCellText(60'000);
    const form::Rows& shown = controls.tables[ResultTable::Vehicle];
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][1], form::ElidedText(cell));
    EXPECT_LT(shown[0][1].size(), cell.size());
    EXPECT_EQ(controls.log.at(1), form::ElidedText(Form().Record().log.at(1)));
    controls.selected[ResultTable::Vehicle] = {0};
    Form().ListViewCopy(ResultTable::Vehicle);
    EXPECT_EQ(controls.clipboard, "京A12345\t" + cell + "\t" + cell + "\t2027-06-30\t违法未处理");
}

// Each table's first row has the keyboard's focus as it comes (the violation table's is
// selected too); a table that takes the focus with none focused gets its first row focused.
TEST_F(Form1CopyTest, ATableThatTakesTheFocusFocusesARow) {
    RunQuery();
    EXPECT_EQ(controls.focused, (std::map<ResultTable, int>{{ResultTable::Vehicle, 0},
                                                            {ResultTable::Violation, 0},
                                                            {ResultTable::ViolationDetail, 0}}));
    EXPECT_EQ(controls.selected,
              (std::map<ResultTable, std::vector<int>>{{ResultTable::Violation, {0}}}));
    const struct {
        const char* name;
        ResultTable table;
        int focused;  // before
        Calls calls;
    } cases[] = {
        {"no row focused", ResultTable::Vehicle, -1, {"FocusRow 1 0"}},
        {"a row focused already", ResultTable::Violation, 2, {}},
    };
    for (const auto& c : cases) {
        controls.selected.clear();
        controls.focused[c.table] = c.focused;
        EXPECT_EQ(CallsAfter([&] { Form().ListViewEnter(c.table); }), c.calls) << c.name;
    }
    // A table without rows has no row to focus, nor any to copy.
    Form().SpeedButton1Click();
    EXPECT_EQ(CallsAfter([this] { Form().ListViewEnter(ResultTable::Vehicle); }), Calls{});
    EXPECT_FALSE(Form().ListViewCanCopy(ResultTable::Vehicle));
}

// --- The error box and the handler guard --------------------------------------------------------

TEST_F(Form1Test, TheErrorBoxAddsAFullStopAfterALastCharacterThatSortsAfterIt) {
    // The last character's code decides. The full stop is 46: the slash (47), digits, letters and
    // Chinese characters lie above it and get a full stop added; the blank (32), the closing
    // bracket (41), the hyphen (45) and the full stop itself do not. An empty message has no last
    // character and stays empty.
    const struct {
        const char* name;
        const char* message;
        const char* shown;
    } cases[] = {
        {"ends in a bracket", "List index out of bounds (3)", "List index out of bounds (3)"},
        {"ends in a letter", "err find file", "err find file."},
        {"ends in a path", "Unable to write to /tmp/q/config.ini",
         "Unable to write to /tmp/q/config.ini."},
        {"ends in a full stop", "Already ended.", "Already ended."},
        {"ends in a hyphen", "dash -", "dash -"},
        {"ends in a blank", "blank ", "blank "},
        {"ends in a slash", "folder/", "folder/."},
        {"ends in a digit", "code 0", "code 0."},
        {"ends in a Chinese character", "无法连接", "无法连接."},
        {"empty", "", ""},
    };
    Make();
    for (const auto& c : cases) {
        controls.boxes.clear();
        Form().ShowError(c.message);
        EXPECT_EQ(controls.boxes,
                  (std::vector<ShownBox>{{"error", std::string(kFormCaption), c.shown}}))
            << c.name;
    }
}

// Caught errors go through the same box as ShowError: the index error ends in a bracket and is
// shown as it is, while the settings error gets its full stop. The thrown int carries no message,
// so a fixed text stands in for it.
TEST_F(Form1Test, TheGuardShowsWhatEscapesAHandlerAndGoesOn) {
    const struct {
        const char* name;
        std::function<void()> body;
        const char* shown;
    } cases[] = {
        {"engine error", [] { throw ListIndexError(3); }, "List index out of bounds (3)"},
        {"settings error", [] { throw SettingsError("err find file"); }, "err find file."},
        {"anything else", [] { throw 42; }, "Unknown exception."},
    };
    Make();
    for (const auto& c : cases) {
        controls.boxes.clear();
        // False tells the caller that the body did not finish; the exception itself goes no
        // further than the guard.
        EXPECT_FALSE(Form().RunGuarded(c.body)) << c.name;
        EXPECT_EQ(controls.boxes,
                  (std::vector<ShownBox>{{"error", std::string(kFormCaption), c.shown}}))
            << c.name;
    }
    // The same form still runs a handler after three failures, and true is returned for a body
    // that ends normally. The flag shows that the body really ran.
    bool ran = false;
    EXPECT_TRUE(Form().RunGuarded([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace quorvin::testing

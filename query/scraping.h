// The site's pages taken apart, as pure functions of the page text: each page is recognised by
// its marker, the part of interest is cut out between fixed markers and cleaned by an ordered
// list of replacements into a field text (fields separated by "、"), and the values that later
// requests need are taken out. Page text in (UTF-8), values out; nothing else is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/answer_end.h"
#include "query/query_state.h"
#include "query/result_tables.h"

namespace quorvin {

// The text after the first `start` up to the first `end` that follows it, right-trimmed.
// Empty when either marker is missing.
std::string ExtractBetween(std::string_view start, std::string_view end, std::string_view text);

// The vehicle page: the cleaned vehicle text (plate type, colour, end of inspection validity,
// status) of the row that follows `plateText`; nothing when the page does not hold `plateText`.
std::optional<std::string> ScrapeVehicle(std::string_view page, std::string_view plateText);
// The vehicle page's four hidden form values, each up to its first line break.
HiddenFormValues ScrapeHiddenFormValues(std::string_view page);
// The cookies to send back, as a browser keeps them for the one site: every header field named
// Set-Cookie (ASCII case ignored) in the answer's header section (see query/http_answer.h; a
// Set-Cookie in the body is no header), each value up to its first ";" or line break and
// right-trimmed, joined by "; " in the order the site first set each name. A later Set-Cookie
// of a name (compared exactly, case included) replaces that cookie's value in its place; one
// with a Max-Age of zero or less deletes it and is not sent. A value without "=" has no name:
// it is sent as it came, never replaced. The first keeps whatever the site put before its name
// ("Set-Cookie: A=1; Path=/" gives " A=1", so one cookie gives the line "Cookie:  A=1"); later
// ones lose their leading blanks. Blank values are left out. Empty when there is no cookie.
// Never holds a line break.
std::string ScrapeSessionCookie(std::string_view page);

// A row of the violation list.
struct ListedViolation {
    std::string violation;   // the row's cleaned text, then its tail's
    std::string detailPath;  // of its detail page, up to its first line break
};
// Every row of the violation list, in the page's order; nothing when the page lacks the phrase
// "积 分 违 法 信 息". The first row is cut from the whole page, as it always was, so that a page
// without rows still gives one, empty; each later row from its own part of the page, from where
// it starts up to where the next one starts (or the table ends), so that a row without a detail
// link never takes another's.
std::optional<std::vector<ListedViolation>> ScrapeViolationList(std::string_view page);

// The detail page's cleaned text of labelled cells; nothing when the page lacks the phrase
// "违 法 行 为 详 细 信 息".
std::optional<std::string> ScrapeViolationDetail(std::string_view page);

// An answer taken apart for the page its request asked for (`kind`, as RequestKind): what the
// engine needs of it, cut by the functions above and split into field lists, and the answer's
// first line and a redirect's target for a query that halts there. Pure, so that a long answer
// is cut and split off the window's thread; the answer is dropped once it has been cut, before
// the texts are split. `plateText` is the plate the vehicle page is looked for by.
struct ScrapedAnswer {
    Stage kind = Stage::None;
    std::string statusLine;              // the answer's first line
    std::string location;                // where an answer with a 3xx status says the page has gone
    AnswerEnd end = AnswerEnd::Whole;    // how the reading of the answer ended (the transfer's)
    std::optional<std::string> vehicle;  // the vehicle page's cleaned text, when recognised
    FieldList vehicleFields;             // `vehicle` split
    HiddenFormValues hidden;             // of the vehicle page
    std::string cookie;                  // of the vehicle page
    std::optional<std::vector<ListedViolation>> violations;  // the list, when recognised
    std::vector<FieldList> violationFields;                  // each row's `violation` split
    std::optional<std::string> detail;                       // the detail, when recognised
    Row detailRow;                                           // its row's cells (DetailRow)
    Row detailKept;  // left to the engine: a copy of detailRow for the record's details
};
ScrapedAnswer ScrapeAnswer(Stage kind, std::string answer, std::string_view plateText);

}  // namespace quorvin

// The halt line's reason: which page, how its answer ended, the answer's status line and a
// redirect's target, which name, which proxy, or why no TLS session could be made; one short
// line whatever the site sent.
#include "query/halt_notice.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace quorvin {
namespace {

// One halt and the whole text HaltReasonText must give for it, so a changed bracket or comma fails
// the case too.
struct ReasonCase {
    // Handed to testing::CaseName, so that a failure names its case.
    const char* name;
    // Cases that write it out fill it by position: cause, stage, status line, redirect target,
    // error. Members left out keep their defaults.
    QueryHalt halt;
    // Empty for Cause::Error, where the halt gives no reason of its own.
    const char* reason;
};

class HaltReasons : public ::testing::TestWithParam<ReasonCase> {};

// The host given here turns up only in the lookup reason. The TLS reasons print the halt's own
// tlsName, q.test, which shows that they do not fall back on this argument.
TEST_P(HaltReasons, NameWhatHaltedTheQuery) {
    EXPECT_EQ(HaltReasonText(GetParam().halt, "query.example.org"), GetParam().reason);
}

using Cause = QueryHalt::Cause;

// A halt at the vehicle page whose answer's reading ended as `end`, its status line `status`.
QueryHalt EndedHalt(AnswerEnd end, std::string status) {
    // The cause stays PageNotRecognised however the reading ended; answerEnd alone picks the
    // wording. With an empty status line TimedOut keeps its own wording, while CutShort reads as
    // an unrecognised page.
    QueryHalt halt{Cause::PageNotRecognised, Stage::Vehicle, std::move(status)};
    halt.answerEnd = end;
    return halt;
}

// The reason is built from the proxy's address and the number of its refusal; the status line
// stays unset because no page came from the site.
QueryHalt ProxyHalt(int status) {
    QueryHalt halt{Cause::ProxyRefused, Stage::Portal};
    halt.proxy = "proxy.example.org:3128";
    halt.proxyStatus = status;
    return halt;
}

// A halt at the vehicle request's handshake with q.test (the connection went to another host).
QueryHalt TlsHalt(platform::TlsFailure failure, std::string detail) {
    // Only a Handshake failure puts `detail` into the reason. Untrusted, NameMismatch and Expired
    // have fixed wordings, so their details must not show up in the expected text.
    QueryHalt halt;
    halt.cause = Cause::TlsFailed;
    halt.stage = Stage::Vehicle;
    halt.tls = {failure, std::move(detail)};
    halt.tlsName = "q.test";
    return halt;
}

// The handshake detail holds a line break on purpose: its text ends at "wrong version number" and
// "more" is dropped, which keeps the log entry on one line. An empty detail drops the colon as
// well.
INSTANTIATE_TEST_SUITE_P(
    HaltNotice, HaltReasons,
    ::testing::Values(
        ReasonCase{"unknown_vehicle",
                   {Cause::PageNotRecognised, Stage::Vehicle, "HTTP/1.1 200 OK", "", ""},
                   "无法识别网站返回的车辆信息页（HTTP/1.1 200 OK）"},
        ReasonCase{"redirect",
                   {Cause::PageNotRecognised, Stage::Vehicle, "HTTP/1.1 301 Moved Permanently",
                    "https://query.example.org/jgjww/wzcx/wzcx_preview.jsp", ""},
                   "无法识别网站返回的车辆信息页（HTTP/1.1 301 Moved Permanently），网站已转到 "
                   "https://query.example.org/jgjww/wzcx/wzcx_preview.jsp"},
        ReasonCase{"nothing_sent",
                   {Cause::PageNotRecognised, Stage::ViolationDetail, "", "", ""},
                   "无法识别网站返回的违法详细信息页（网站未返回任何内容）"},
        ReasonCase{"stopped_answering", EndedHalt(AnswerEnd::TimedOut, "HTTP/1.1 200 OK"),
                   "网站不再应答，车辆信息页未能在限定时间内传完（HTTP/1.1 200 OK）"},
        ReasonCase{"stopped_before_answering", EndedHalt(AnswerEnd::TimedOut, ""),
                   "网站不再应答，车辆信息页未能在限定时间内传完（网站未返回任何内容）"},
        ReasonCase{"cut_short", EndedHalt(AnswerEnd::CutShort, "HTTP/1.1 200 OK"),
                   "网站返回的车辆信息页不完整，连接已中断（HTTP/1.1 200 OK）"},
        ReasonCase{"closed_before_answering", EndedHalt(AnswerEnd::CutShort, ""),
                   "无法识别网站返回的车辆信息页（网站未返回任何内容）"},
        ReasonCase{"too_long", EndedHalt(AnswerEnd::TooLong, "HTTP/1.1 200 OK"),
                   "网站返回的车辆信息页过长，超出了可读取的大小（HTTP/1.1 200 OK）"},
        ReasonCase{"proxy_refused", ProxyHalt(407),
                   "代理服务器 proxy.example.org:3128 拒绝了到网站的连接（407）"},
        ReasonCase{"lookup",
                   {Cause::LookupFailed, Stage::Portal, "", "", ""},
                   "无法解析网站的域名 query.example.org"},
        ReasonCase{"no_socket", {Cause::NoSocket, Stage::Vehicle, "", "", ""}, "无法建立网络连接"},
        ReasonCase{"error_box_says_it",
                   {Cause::Error, Stage::Vehicle, "", "", "List index out of bounds (3)"},
                   ""},
        ReasonCase{"tls_untrusted",
                   TlsHalt(platform::TlsFailure::Untrusted, "self-signed certificate"),
                   "网站 q.test 的证书不受信任"},
        ReasonCase{"tls_name_mismatch",
                   TlsHalt(platform::TlsFailure::NameMismatch, "hostname mismatch"),
                   "网站的证书与域名 q.test 不符"},
        ReasonCase{"tls_expired", TlsHalt(platform::TlsFailure::Expired, "certificate has expired"),
                   "网站 q.test 的证书已过期或尚未生效"},
        ReasonCase{"tls_handshake",
                   TlsHalt(platform::TlsFailure::Handshake,
                           "error:0A00010B:SSL routines::wrong version number\r\nmore"),
                   "与网站 q.test 的加密连接（TLS）握手失败：error:0A00010B:SSL "
                   "routines::wrong version number"},
        ReasonCase{"tls_handshake_without_words", TlsHalt(platform::TlsFailure::Handshake, ""),
                   "与网站 q.test 的加密连接（TLS）握手失败"}),
    testing::CaseName());

// The limit counts characters, not bytes: five characters with a limit of 3 give the first three
// and "…", though each takes three bytes in UTF-8. Two characters with a limit of 2 fit and get no
// mark. The blank before the line break goes too. Without a limit given, 160 characters are kept
// and the mark comes on top of them.
TEST(OneShortLine, CutsAtTheFirstBreakAndAfterTheLimitBetweenCharacters) {
    EXPECT_EQ(OneShortLine("HTTP/1.1 200 OK \r\nServer: x"), "HTTP/1.1 200 OK");
    EXPECT_EQ(OneShortLine("违法未处理", 3), "违法未…");
    EXPECT_EQ(OneShortLine("违法", 2), "违法");
    EXPECT_EQ(OneShortLine(std::string(100'000, 'x')).size(), 160u + std::string("…").size());
}

}  // namespace
}  // namespace quorvin

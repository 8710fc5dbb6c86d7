#include "query/halt_notice.h"

#include "base/text.h"

namespace quorvin {
namespace {

// The page each request asks for, as the user knows it.
std::string_view PageName(Stage stage) {
    switch (stage) {
        case Stage::Portal:
            return "查询首页";
        case Stage::Vehicle:
            return "车辆信息页";
        case Stage::ViolationList:
            return "违法信息页";
        case Stage::ViolationDetail:
            return "违法详细信息页";
        case Stage::None:
        case Stage::Done:
            break;
    }
    // None and Done stand for no page, so the wording falls back to "the site's answer".
    return "网站的回答";
}

// What was wrong with the answer: it stopped coming, was cut short or too long, or was not the
// page at all (as when the connection closed before anything came).
std::string WhatWasWrong(const QueryHalt& halt, const std::string& page) {
    const bool sent = !halt.statusLine.empty();
    switch (halt.answerEnd) {
        case AnswerEnd::TimedOut:
            return "网站不再应答，" + page + "未能在限定时间内传完";
        case AnswerEnd::CutShort:
            if (sent) {
                return "网站返回的" + page + "不完整，连接已中断";
            }
            break;
        case AnswerEnd::TooLong:
            if (sent) {
                return "网站返回的" + page + "过长，超出了可读取的大小";
            }
            break;
        case AnswerEnd::Whole:
            break;
    }
    return "无法识别网站返回的" + page;
}

std::string PageNotRecognised(const QueryHalt& halt) {
    std::string text = WhatWasWrong(halt, std::string(PageName(halt.stage)));
    if (halt.statusLine.empty()) {
        return text + "（网站未返回任何内容）";
    }
    text += "（" + OneShortLine(halt.statusLine) + "）";
    if (!halt.location.empty()) {
        text += "，网站已转到 " + OneShortLine(halt.location);
    }
    return text;
}

// Why no TLS session could be made, naming the host the certificate had to be for.
std::string TlsRefused(const QueryHalt& halt) {
    const std::string name = OneShortLine(halt.tlsName);
    switch (halt.tls.failure) {
        case platform::TlsFailure::Untrusted:
            return "网站 " + name + " 的证书不受信任";
        case platform::TlsFailure::NameMismatch:
            return "网站的证书与域名 " + name + " 不符";
        case platform::TlsFailure::Expired:
            return "网站 " + name + " 的证书已过期或尚未生效";
        case platform::TlsFailure::Handshake:
        case platform::TlsFailure::None:
            break;
    }
    // Handshake and None both end here; the library's detail follows only when something is left
    // of it after shortening.
    std::string text = "与网站 " + name + " 的加密连接（TLS）握手失败";
    if (const std::string detail = OneShortLine(halt.tls.detail); !detail.empty()) {
        text += "：" + detail;
    }
    return text;
}

}  // namespace

std::string HaltReasonText(const QueryHalt& halt, std::string_view host) {
    switch (halt.cause) {
        case QueryHalt::Cause::PageNotRecognised:
            return PageNotRecognised(halt);
        case QueryHalt::Cause::LookupFailed:
            return "无法解析网站的域名 " + OneShortLine(host);
        case QueryHalt::Cause::NoSocket:
            return "无法建立网络连接";
        case QueryHalt::Cause::TlsFailed:
            return TlsRefused(halt);
        case QueryHalt::Cause::ProxyRefused:
            return "代理服务器 " + OneShortLine(halt.proxy) + " 拒绝了到网站的连接（" +
                   std::to_string(halt.proxyStatus) + "）";
        case QueryHalt::Cause::Error:
        case QueryHalt::Cause::None:
            break;
    }
    return {};
}

std::string OneShortLine(std::string_view text, std::size_t limit) {
    // The line is cut first, so that blanks just before the break are trimmed too.
    text = TrimRight(FirstLine(text));
    std::size_t at = 0;
    // With a limit of 2, "京A1" stops at the "1", byte offset 4, and gives "京A…". A text of exactly
    // `limit` characters never meets the condition and comes back without the mark.
    for (std::size_t characters = 0; at < text.size(); ++at) {
        // Count where a character begins: never between the bytes of one.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == limit) {
            return std::string(text.substr(0, at)) + "…";
        }
    }
    return std::string(text);
}

}  // namespace quorvin

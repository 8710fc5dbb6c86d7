// Code page 936 through glibc's iconv.
#include "base/platform/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace quorvin::platform {
namespace {

// One iconv descriptor for one direction. A descriptor keeps state between calls and is not
// safe to share, so each thread has its own, opened once.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != kInvalid) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of `in` as it can, appending to `out`; returns the bytes consumed.
    std::size_t Convert(std::string_view in, std::string& out) {
        if (m_cd == kInvalid) {
            return 0;
        }
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                break;
            }
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return in.size() - inLeft;
    }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

}  // namespace

std::size_t DecodeCp936Run(std::string_view bytes, std::string& out) {
    thread_local Converter decoder("UTF-8", "CP936");
    return decoder.Convert(bytes, out);
}

std::size_t EncodeCp936Run(std::string_view utf8, std::string& out) {
    thread_local Converter encoder("CP936", "UTF-8");
    return encoder.Convert(utf8, out);
}

}  // namespace quorvin::platform

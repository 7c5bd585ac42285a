#include "common/text.h"

#include <algorithm>
#include <cstring>

namespace quillon {

std::string_view Trim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return TrimRight(s.substr(b));
}

std::string_view TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string CapitaliseFirst(std::string s) {
    if (!s.empty())
        s[0] = CapitaliseChar(s[0]);
    return s;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

LineReader::LineReader(std::string_view bytes) : data_(bytes) {
    // Ctrl-Z marks the end of a text file: nothing after it is read.
    if (data_.empty())
        return;
    if (const void* eof = std::memchr(data_.data(), 26, data_.size()))
        data_ = data_.substr(0, static_cast<const char*>(eof) - data_.data());
}

std::size_t LineReader::Next(char c, std::size_t& cached) const {
    if (cached == std::string_view::npos || cached < pos_) {
        const void* hit = std::memchr(data_.data() + pos_, c, data_.size() - pos_);
        cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data_.data())
                     : data_.size();
    }
    return cached;
}

std::string_view LineReader::ReadLine() {
    if (AtEnd())
        return {};
    const std::size_t end = std::min(Next('\n', nextLf_), Next('\r', nextCr_));
    const std::string_view line = data_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < data_.size()) {
        if (data_[pos_] == '\r') {
            ++pos_;
            if (pos_ < data_.size() && data_[pos_] == '\n')
                ++pos_;
        } else {
            ++pos_; // LF
        }
    }
    return line;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    LineReader reader(bytes);
    while (!reader.AtEnd())
        lines.push_back(reader.ReadLine());
    return lines;
}

} // namespace quillon

namespace quillon {

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

} // namespace quillon

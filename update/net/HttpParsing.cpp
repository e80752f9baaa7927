#include "update/net/HttpParsing.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace quor::net::internal
{

namespace
{

constexpr std::string_view lineBreak = "\r\n";

int hexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char asciiLower(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text) noexcept
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last + 1 - first);
}

// True for a header line that names the chunked transfer coding, anywhere in its value.
bool announcesChunked(std::string_view line)
{
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    if (!equalsIgnoringCase(trimmed(line.substr(0, colon)), "Transfer-Encoding"))
        return false;

    std::string value(trimmed(line.substr(colon + 1)));
    for (auto& c : value)
        c = asciiLower(c);
    return value.find("chunked") != std::string::npos;
}

// Reads the hexadecimal size at the start of a chunk's size line; whatever follows the digits
// (extensions, blanks) is ignored. A size past 2^64-1 is refused rather than wrapped.
bool readChunkSize(std::string_view sizeLine, std::uint64_t& size) noexcept
{
    if (sizeLine.empty() || hexDigitValue(sizeLine.front()) < 0)
        return false;

    size = 0;
    for (const char c : sizeLine)
    {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        if (size > (std::numeric_limits<std::uint64_t>::max() >> 4))
            return false;
        size = (size << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

ParsedUrl parseUrl(const std::string& url)
{
    ParsedUrl parsed;

    std::size_t authorityStart = 0;
    if (const auto schemeEnd = url.find("://"); schemeEnd != std::string::npos)
    {
        parsed.scheme = url.substr(0, schemeEnd);
        authorityStart = schemeEnd + 3;
    }

    std::string authority;
    if (const auto slash = url.find('/', authorityStart); slash != std::string::npos)
    {
        authority = url.substr(authorityStart, slash - authorityStart);
        parsed.path = url.substr(slash);
    }
    else
    {
        authority = url.substr(authorityStart);
    }

    if (const auto colon = authority.find(':'); colon != std::string::npos)
    {
        parsed.host = authority.substr(0, colon);
        parsed.port = authority.substr(colon + 1);
    }
    else
    {
        parsed.host = authority;
        parsed.port = parsed.scheme == "http" ? "80" : "443";
    }
    return parsed;
}

bool parseHttp(const std::string& raw, int& status, std::string& body)
{
    if (raw.size() < 4)
        return false;
    const auto headerEnd = raw.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return false;

    const std::string_view text(raw);
    const auto headerBlock = text.substr(0, headerEnd);
    const auto bodyText = text.substr(headerEnd + 4);

    auto lineEnd = headerBlock.find(lineBreak);
    const auto statusLine = headerBlock.substr(0, lineEnd);
    const auto space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return false;
    status = std::atoi(std::string(statusLine.substr(space + 1, 4)).c_str());

    bool chunked = false;
    while (lineEnd != std::string_view::npos)
    {
        const auto lineStart = lineEnd + lineBreak.size();
        lineEnd = headerBlock.find(lineBreak, lineStart);
        const auto lineLength = lineEnd == std::string_view::npos ? lineEnd : lineEnd - lineStart;
        if (announcesChunked(headerBlock.substr(lineStart, lineLength)))
            chunked = true;
    }

    if (!chunked)
    {
        body.assign(bodyText);
        return true;
    }
    body.clear();
    return dechunk(bodyText, body);
}

bool dechunk(std::string_view in, std::string& out)
{
    if (in.empty())
        return true;

    std::size_t position = 0;
    for (;;)
    {
        if (in.size() - position < 2)
            return false;
        const auto sizeLineEnd = in.find(lineBreak, position);
        if (sizeLineEnd == std::string_view::npos || sizeLineEnd == position)
            return false;

        std::uint64_t size = 0;
        if (!readChunkSize(in.substr(position, sizeLineEnd - position), size))
            return false;
        if (size == 0)
            return true;

        // Sizes are compared with what remains, so a huge size cannot overflow the bounds check.
        const auto dataStart = sizeLineEnd + lineBreak.size();
        const std::size_t remaining = in.size() - dataStart;
        if (size > remaining)
            return false;
        const auto dataLength = static_cast<std::size_t>(size);
        out.append(in.substr(dataStart, dataLength));

        if (remaining - dataLength < 2 || in.substr(dataStart + dataLength, 2) != lineBreak)
            return false;
        position = dataStart + dataLength + lineBreak.size();
        if (position == in.size())
            return true;
    }
}

} // namespace quor::net::internal

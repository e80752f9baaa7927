#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "update/net/HttpParsing.h"

using quor::net::internal::dechunk;
using quor::net::internal::parseHttp;
using quor::net::internal::parseUrl;

namespace
{

struct UrlCase
{
    std::string url, scheme, host, port, path;
};

TEST(ParseUrl, SplitsAddressesIntoTheirRawPieces)
{
    const std::vector<UrlCase> cases{
        { "https://example.com/a/b?q=1&r=2#frag", "https", "example.com", "443", "/a/b?q=1&r=2#frag" },
        { "http://example.com/x", "http", "example.com", "80", "/x" },
        { "HTTP://example.com/x", "HTTP", "example.com", "443", "/x" },
        { "ftp://example.com/x", "ftp", "example.com", "443", "/x" },
        { "https://example.com", "https", "example.com", "443", "/" },
        { "example.com:8443/p", "", "example.com", "8443", "/p" },
        { "example.com", "", "example.com", "443", "/" },
        { "https://example.com:/p", "https", "example.com", "", "/p" },
        { "https://example.com:http/p", "https", "example.com", "http", "/p" },
        { "://example.com/p", "", "example.com", "443", "/p" },
        { "https://user:secret@example.com/p", "https", "user", "secret@example.com", "/p" },
        { "https://[::1]:8443/p", "https", "[", ":1]:8443", "/p" },
        { "https://example.com?q=1", "https", "example.com?q=1", "443", "/" },
        { "", "", "", "443", "/" },
    };

    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.url);
        const auto parsed = parseUrl(expected.url);
        EXPECT_EQ(parsed.scheme, expected.scheme);
        EXPECT_EQ(parsed.host, expected.host);
        EXPECT_EQ(parsed.port, expected.port);
        EXPECT_EQ(parsed.path, expected.path);
    }
}

struct ResponseCase
{
    const char* name;
    std::string raw;
    bool ok;
    int status;                      // -1: left as it was
    std::optional<std::string> body; // none: left as it was
};

TEST(ParseHttp, TakesApartStatusAndBody)
{
    const std::vector<ResponseCase> cases{
        { "not modified, nothing after the blank line", "HTTP/1.1 304 Not Modified\r\n\r\n", true, 304, "" },
        { "chunked, lower-case name, padded value, extension",
          "HTTP/1.1 200 OK\r\ntransfer-encoding:  Chunked \r\n\r\n5;x=1\r\nhello\r\n0\r\n\r\n", true, 200,
          "hello" },
        { "chunked among other codings",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true, 200,
          "abc" },
        { "a later identity does not clear chunked",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n\r\n3\r\nabc\r\n",
          true, 200, "abc" },
        { "name padded with blanks before the colon",
          "HTTP/1.1 200 OK\r\n\tTransfer-Encoding \t: chunked\r\n\r\n1\r\nz\r\n", true, 200, "z" },
        { "header line without colon is skipped",
          "HTTP/1.1 200 OK\r\nno colon here\r\nX-Other: chunked\r\n\r\nplain", true, 200, "plain" },
        { "body longer than Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nabc", true, 200,
          "abc" },
        { "body shorter than Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, 200,
          "abc" },
        { "body keeps its own blank lines", "HTTP/1.0 500 Oops\r\n\r\na\r\n\r\nb", true, 500, "a\r\n\r\nb" },
        { "status line without reason", "HTTP/1.1 404\r\n\r\nnf", true, 404, "nf" },
        { "status not a number", "HTTP/1.1 abc\r\n\r\n", true, 0, "" },
        { "status read from four bytes at most", "HTTP/1.1 20000 Big\r\n\r\n", true, 2000, "" },
        { "status digits end at the first other byte", "HTTP/1.1 20x OK\r\n\r\n", true, 20, "" },
        { "status line only, no headers, no body", "X 1\r\n\r\n", true, 1, "" },
        { "shorter than four bytes", "\r\n\r", false, -1, std::nullopt },
        { "header block not closed", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", false, -1, std::nullopt },
        { "status line without space", "HTTP/1.1\r\n\r\nbody", false, -1, std::nullopt },
        { "broken chunked body keeps status and decoded chunks",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nzz\r\n", false, 200, "abc" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        int status = -1;
        std::string body = "untouched";
        EXPECT_EQ(parseHttp(testCase.raw, status, body), testCase.ok);
        EXPECT_EQ(status, testCase.status);
        EXPECT_EQ(body, testCase.body.value_or("untouched"));
    }
}

struct ChunkCase
{
    const char* name;
    std::string in;
    bool ok;
    std::optional<std::string> out; // none: not examined
};

TEST(Dechunk, DecodesWellFormedCodingAndRefusesTheRest)
{
    const std::vector<ChunkCase> cases{
        { "empty input", "", true, "" },
        { "one chunk, last chunk and trailer", "3\r\nabc\r\n4;ext=\"v\"\r\ndefg\r\n0\r\nTrailer: x\r\n\r\n",
          true, "abcdefg" },
        { "ends right after a complete chunk", "5\r\nhello\r\n", true, "hello" },
        { "upper-case hex and blanks after the size", "A \r\n0123456789\r\n0\r\n", true, "0123456789" },
        { "leading zeros beyond sixteen digits", "00000000000000000005\r\nhello\r\n", true, "hello" },
        { "last chunk only", "0\r\n", true, "" },
        { "data without its line break", "5\r\nhello", false, std::nullopt },
        { "data followed by other bytes", "5\r\nhelloXY", false, std::nullopt },
        { "fewer data bytes than announced", "5\r\nhel", false, "" },
        { "empty size line", "\r\nhello\r\n", false, "" },
        { "size line starting beyond f", "g\r\nhello\r\n", false, "" },
        { "size line starting with a blank", " 5\r\nhello\r\n", false, "" },
        { "size line without line break", "5", false, "" },
        { "one byte after a chunk", "3\r\nabc\r\nX", false, "abc" },
        { "later chunk cut short", "3\r\nabc\r\n5\r\nhel", false, "abc" },
        { "seventeen hex digits do not wrap to a small size", "10000000000000005\r\nhello\r\n", false, "" },
        { "largest size", "FFFFFFFFFFFFFFFF\r\nhello\r\n", false, "" },
        { "size that would wrap the bounds check", "FFFFFFFFFFFFFFF3\r\nhello\r\n", false, "" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        std::string out;
        EXPECT_EQ(dechunk(testCase.in, out), testCase.ok);
        if (testCase.out)
        {
            EXPECT_EQ(out, *testCase.out);
        }
    }
}

TEST(Dechunk, AppendsToWhatIsThere)
{
    std::string out = "before:";
    EXPECT_TRUE(dechunk("3\r\nabc\r\n0\r\n", out));
    EXPECT_EQ(out, "before:abc");
}

} // namespace

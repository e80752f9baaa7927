#pragma once

#include <string>
#include <string_view>

// The text handling of the HTTPS client: pure functions without state, locks or I/O, callable from
// any thread. They take apart only what the transport needs and nothing more: no user-info, no IPv6
// literals, no percent-decoding, no header map, no use of Content-Length.
namespace quor::net::internal
{

// The pieces of a request address. Raw bytes: nothing is decoded, validated or case-folded.
struct ParsedUrl
{
    std::string scheme;
    std::string host;
    std::string port;
    std::string path = "/";
};

// ASCII comparison without regard to letter case (header names).
bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept;

// Splits an address into scheme, host, port (given, or 80 for the scheme "http" and 443 otherwise)
// and path (query and fragment included). Never fails.
ParsedUrl parseUrl(const std::string& url);

// Takes apart everything a server sent, from the status line to the end of the connection: the
// status code and the body, chunked coding removed. False when it is not a response; then neither
// output is meaningful (status may already be set, body may hold a partial decode).
bool parseHttp(const std::string& raw, int& status, std::string& body);

// Appends the data of the chunked body `in` to `out`; true when the coding is complete and well
// formed. On false `out` keeps the complete chunks decoded before the fault.
bool dechunk(std::string_view in, std::string& out);

} // namespace quor::net::internal

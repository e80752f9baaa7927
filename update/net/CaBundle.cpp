#include "update/net/CaBundle.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "update/net/HttpClient.h"

namespace quor::net
{

std::string resolveCaPath()
{
    return internal::firstExistingPath(internal::systemCaBundleCandidates());
}

namespace internal
{

const std::vector<std::string>& systemCaBundleCandidates()
{
    static const std::vector<std::string> candidates{ "/etc/ssl/cert.pem",
                                                      "/etc/ssl/certs/ca-certificates.crt",
                                                      "/etc/pki/tls/certs/ca-bundle.crt",
                                                      "/etc/ssl/ca-bundle.pem" };
    return candidates;
}

std::string firstExistingPath(const std::vector<std::string>& candidates)
{
    for (const auto& candidate : candidates)
    {
        std::error_code error;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return {};
}

std::string loadCaPemFile(mbedtls_x509_crt& chain, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot open CA bundle: " + path;

    std::string data{ std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    // mbedTLS takes the input for PEM only when the terminating zero is part of its length.
    data.push_back('\0');

    // A positive result means some certificates of the bundle were skipped: not accepted either.
    const int result =
        mbedtls_x509_crt_parse(&chain, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return result == 0 ? std::string() : "failed to parse CA bundle: " + path;
}

} // namespace internal

} // namespace quor::net

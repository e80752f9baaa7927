#pragma once

#include <string>
#include <vector>

#include <mbedtls/x509_crt.h>

// Finding and reading the PEM bundle of trusted certificate authorities. Any thread.
namespace quor::net::internal
{

// The system's CA bundle files, in the order they are searched.
const std::vector<std::string>& systemCaBundleCandidates();

// The first candidate that exists as any kind of entry (symbolic links followed; an error while
// asking counts as absent), or empty.
std::string firstExistingPath(const std::vector<std::string>& candidates);

// Adds every certificate of the PEM file at `path` to `chain`. Empty on success, else the error
// text; a bundle of which only some certificates can be read is an error too.
std::string loadCaPemFile(mbedtls_x509_crt& chain, const std::string& path);

} // namespace quor::net::internal

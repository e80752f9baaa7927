#pragma once

#include <string>
#include <vector>

#include "update/net/HttpClient.h"

namespace quor::net::internal
{

// perform, searching `caCandidates` instead of the system's CA bundle files when verification is
// on and no CA file is given. perform itself passes the system's list; tests pass their own.
Response performWithCaCandidates(const Request& request, const TlsConfig& tls,
                                 const std::vector<std::string>& caCandidates);

} // namespace quor::net::internal

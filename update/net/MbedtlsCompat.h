#pragma once

// The one place for what differs between mbedTLS versions. The client is built on the 2.28 series,
// which needs a random generator configured for TLS and lacks some of the newer error names.

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/ssl.h>

namespace quor::net::internal::compat
{

// The random generator of one TLS session: a CTR-DRBG seeded from the entropy source.
class SessionRandom
{
public:
    SessionRandom()
    {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
    }

    ~SessionRandom()
    {
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }

    SessionRandom(const SessionRandom&) = delete;
    SessionRandom& operator=(const SessionRandom&) = delete;

    // Seeds the generator and makes it the configuration's; false when seeding fails.
    bool seedInto(mbedtls_ssl_config& config)
    {
        if (mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0) != 0)
            return false;
        mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &drbg);
        return true;
    }

private:
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
};

// Refuses every protocol version older than TLS 1.2.
inline void requireTls12(mbedtls_ssl_config& config)
{
    mbedtls_ssl_conf_min_version(&config, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
}

// Read results that announce something other than data (a session ticket, early data), after
// which reading simply goes on. Versions without these messages lack the names.
inline bool isReadAgainCode([[maybe_unused]] int code) noexcept
{
#ifdef MBEDTLS_ERR_SSL_RECEIVED_NEW_SESSION_TICKET
    if (code == MBEDTLS_ERR_SSL_RECEIVED_NEW_SESSION_TICKET)
        return true;
#endif
#ifdef MBEDTLS_ERR_SSL_RECEIVED_EARLY_DATA
    if (code == MBEDTLS_ERR_SSL_RECEIVED_EARLY_DATA)
        return true;
#endif
    return false;
}

} // namespace quor::net::internal::compat

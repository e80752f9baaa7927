#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quor::ui::update
{

// What a fetch brought back: ok when a complete HTTP response arrived, whatever its status.
struct FetchResult
{
    bool ok = false;
    std::int32_t status = 0;
    std::string body;
};

// Returns true once the caller wants the fetch abandoned; cheap and safe to call from any thread.
using CancelPredicate = std::function<bool()>;

// The network access of an update check: a GET of the url that polls the predicate while it waits.
// Called on the update worker thread.
using Fetcher = std::function<FetchResult(const std::string& url, const CancelPredicate& cancelled)>;

} // namespace quor::ui::update

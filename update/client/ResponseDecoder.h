#pragma once

#include <string>
#include <vector>

#include <picojson.h>

#include "update/client/UpdateClient.h"

namespace quor::ui::update
{

// The releases newer than currentVersion in the body of a 200 answer, newest first. Every defect
// (bad JSON, "success" not true, "data" missing or of another type, a malformed running version)
// gives an empty list; nothing throws for the body's content. Pure; any thread.
std::vector<VersionInfo> decodeResponse(const std::string& body, const std::string& currentVersion);

namespace detail
{

// A release read from a JSON object; any other value gives seven empty strings.
VersionInfo readVersionInfo(const picojson::value& value);

// The text of object[key] when it is a JSON string, otherwise an empty string.
std::string stringField(const picojson::object& object, const std::string& key);

} // namespace detail

} // namespace quor::ui::update

#include "update/client/ResponseDecoder.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include "update/client/VersionNumber.h"

namespace quor::ui::update
{
namespace
{

constexpr std::size_t maxNestingLevels = 100;

// Builds picojson values like picojson's own context, except that objects count towards the nesting
// limit as arrays do: picojson counts arrays only, so deeply nested objects would recurse until the
// worker's stack runs out.
class BoundedParseContext
{
public:
    BoundedParseContext(picojson::value* target, std::size_t levelsLeft) : out(target), depth(levelsLeft) {}
    BoundedParseContext(const BoundedParseContext&) = delete;
    BoundedParseContext& operator=(const BoundedParseContext&) = delete;

    bool set_null()
    {
        *out = picojson::value();
        return true;
    }

    bool set_bool(bool b)
    {
        *out = picojson::value(b);
        return true;
    }

    // Throws std::overflow_error for a number beyond the range of a double (picojson's own rule).
    bool set_number(double f)
    {
        *out = picojson::value(f);
        return true;
    }

    template <typename Iter>
    bool parse_string(picojson::input<Iter>& in)
    {
        *out = picojson::value(picojson::string_type, false);
        return picojson::_parse_string(out->get<std::string>(), in);
    }

    bool parse_array_start()
    {
        if (depth == 0)
            return false;
        --depth;
        *out = picojson::value(picojson::array_type, false);
        return true;
    }

    template <typename Iter>
    bool parse_array_item(picojson::input<Iter>& in, std::size_t)
    {
        auto& array = out->get<picojson::array>();
        array.emplace_back();
        BoundedParseContext item(&array.back(), depth);
        return picojson::_parse(item, in);
    }

    bool parse_array_stop(std::size_t)
    {
        ++depth;
        return true;
    }

    bool parse_object_start()
    {
        if (depth == 0)
            return false;
        --depth;
        *out = picojson::value(picojson::object_type, false);
        return true;
    }

    template <typename Iter>
    bool parse_object_item(picojson::input<Iter>& in, const std::string& key)
    {
        BoundedParseContext member(&out->get<picojson::object>()[key], depth);
        return picojson::_parse(member, in);
    }

    bool parse_object_stop()
    {
        ++depth;
        return true;
    }

private:
    picojson::value* out;
    std::size_t depth;
};

// Parses the first complete JSON value of text into root; false on any error. Text after that value
// is ignored.
bool parseJson(const std::string& text, picojson::value& root)
{
    try
    {
        BoundedParseContext context(&root, maxNestingLevels);
        std::string error;
        picojson::_parse(context, text.begin(), text.end(), &error);
        return error.empty();
    }
    catch (const std::exception&)
    {
        // A number out of range, or no memory for the tree: the answer is unusable, the check goes on.
        return false;
    }
}

// The records of the "data" member of a successful answer, in the server's order.
std::vector<VersionInfo> readRecords(const picojson::value& root)
{
    if (!root.is<picojson::object>())
        return {};

    const auto& object = root.get<picojson::object>();
    const auto success = object.find("success");
    if (success == object.end() || !success->second.is<bool>() || !success->second.get<bool>())
        return {};

    const auto data = object.find("data");
    if (data == object.end())
        return {};
    if (data->second.is<picojson::object>())
        return { detail::readVersionInfo(data->second) };
    if (!data->second.is<picojson::array>())
        return {};

    std::vector<VersionInfo> records;
    for (const auto& element : data->second.get<picojson::array>())
        records.push_back(detail::readVersionInfo(element));
    return records;
}

} // namespace

std::vector<VersionInfo> decodeResponse(const std::string& body, const std::string& currentVersion)
{
    const auto current = parseVersionNumber(currentVersion);
    if (current < 0)
        return {};

    picojson::value root;
    if (!parseJson(body, root))
        return {};

    std::vector<std::pair<std::int64_t, VersionInfo>> newer;
    for (auto& record : readRecords(root))
    {
        const auto number = parseVersionNumber(record.version);
        if (number >= 0 && number > current)
            newer.emplace_back(number, std::move(record));
    }

    std::sort(newer.begin(), newer.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<VersionInfo> result;
    result.reserve(newer.size());
    for (auto& entry : newer)
        result.push_back(std::move(entry.second));
    return result;
}

namespace detail
{

VersionInfo readVersionInfo(const picojson::value& value)
{
    VersionInfo info;
    if (!value.is<picojson::object>())
        return info;

    const auto& object = value.get<picojson::object>();
    info.version = stringField(object, "version");
    info.descriptionTitle = stringField(object, "descriptionTitle");
    info.descriptionBody = stringField(object, "descriptionBody");
    info.descriptionVideoLink = stringField(object, "descriptionVideoLink");
    info.macDownloadUrl = stringField(object, "macDownloadUrl");
    info.windowsDownloadUrl = stringField(object, "windowsDownloadUrl");
    info.linuxTarballDownloadUrl = stringField(object, "linuxTarballDownloadUrl");
    return info;
}

std::string stringField(const picojson::object& object, const std::string& key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->second.is<std::string>())
        return {};
    return member->second.get<std::string>();
}

} // namespace detail

} // namespace quor::ui::update

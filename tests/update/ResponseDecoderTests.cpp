#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "update/client/ResponseDecoder.h"

using quor::ui::update::decodeResponse;

namespace
{

constexpr auto runningVersion = "2026.12.060";

std::vector<std::string> versionsOf(const std::vector<quor::ui::update::VersionInfo>& records)
{
    std::vector<std::string> versions;
    for (const auto& record : records)
        versions.push_back(record.version);
    return versions;
}

// A record's seven texts in field order, to compare in one go.
std::vector<std::string> textsOf(const quor::ui::update::VersionInfo& info)
{
    return { info.version, info.descriptionTitle, info.descriptionBody, info.descriptionVideoLink,
             info.macDownloadUrl, info.windowsDownloadUrl, info.linuxTarballDownloadUrl };
}

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A valid answer offering 2027.01.001 whose "pad" member nests arrays so that the whole document
// has the given number of levels (the root object is the first).
std::string answerWithLevels(int levels)
{
    return R"({"success":true,"data":{"version":"2027.01.001"},"pad":)" + repeated("[", levels - 1)
           + repeated("]", levels - 1) + "}";
}

// A valid answer whose "pad" member nests objects to the given total number of levels.
std::string answerWithObjectLevels(int levels)
{
    return R"({"success":true,"data":{"version":"2027.01.001"},"pad":)" + repeated(R"({"a":)", levels - 2)
           + "{}" + repeated("}", levels - 2) + "}";
}

struct DecodeCase
{
    const char* name;
    std::string body;
    std::vector<std::string> expected;
    std::string current = runningVersion;
};

} // namespace

TEST(DecodeResponse, TableOfAnswers)
{
    const DecodeCase cases[] = {
        { "dataObject", R"({"success":true,"data":{"version":"2027.01.001"}})", { "2027.01.001" } },
        { "arrayKeepsNewerSortedNewestFirst",
          R"({"success":true,"data":[{"version":"2026.11.999"},{"version":"2026.12.060"},
              {"version":"2027.1.1"},{"version":"2027.01.001"},{"version":"2028.02.002"},
              {"version":"2026.12.061"}]})",
          { "2028.02.002", "2027.01.001", "2026.12.061" } },
        { "nonObjectElementsAreDropped",
          R"({"success":true,"data":[1,"2027.01.001",null,[],{"version":"2027.02.001"}]})",
          { "2027.02.001" } },
        { "versionAsNumberIsDropped",
          R"({"success":true,"data":[{"version":2027.01},{"version":"2027.03.001"}]})", { "2027.03.001" } },
        { "successFalse", R"({"success":false,"data":{"version":"2027.01.001"}})", {} },
        { "successAsText", R"({"success":"true","data":{"version":"2027.01.001"}})", {} },
        { "successAsNumber", R"({"success":1,"data":{"version":"2027.01.001"}})", {} },
        { "successMissing", R"({"data":{"version":"2027.01.001"}})", {} },
        { "dataMissing", R"({"success":true})", {} },
        { "dataText", R"({"success":true,"data":"2027.01.001"})", {} },
        { "dataNull", R"({"success":true,"data":null})", {} },
        { "dataEmptyArray", R"({"success":true,"data":[]})", {} },
        { "rootArray", R"([{"success":true,"data":{"version":"2027.01.001"}}])", {} },
        { "cutOff", R"({"success":true,"data":[{"version":"2027.01.001"})", {} },
        { "emptyBody", "", {} },
        { "notJson", "<html>502 Bad Gateway</html>", {} },
        { "textAfterValueIgnored", R"({"success":true,"data":{"version":"2027.01.001"}} trailing {)",
          { "2027.01.001" } },
        { "hugeNumber", R"({"success":true,"data":{"version":"2027.01.001","size":1e999}})", {} },
        { "hugeNegativeNumber", R"({"success":true,"data":{"version":"2027.01.001","size":-1e999}})", {} },
        { "largeFiniteNumber", R"({"success":true,"data":{"version":"2027.01.001","size":1e308}})",
          { "2027.01.001" } },
        { "hundredLevels", answerWithLevels(100), { "2027.01.001" } },
        { "hundredAndOneLevels", answerWithLevels(101), {} },
        { "hundredObjectLevels", answerWithObjectLevels(100), { "2027.01.001" } },
        { "hundredAndOneObjectLevels", answerWithObjectLevels(101), {} },
        { "malformedRunningVersion", R"({"success":true,"data":{"version":"2027.01.001"}})", {}, "2026.12" },
        { "emptyRunningVersion", R"({"success":true,"data":{"version":"2027.01.001"}})", {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(versionsOf(decodeResponse(c.body, c.current)), c.expected);
    }
}

TEST(DecodeResponse, DeeplyNestedObjectsAreRejectedWithoutExhaustingTheStack)
{
    // Half a million levels in about 2.5 MB: recursing once per level would overflow the stack.
    EXPECT_TRUE(decodeResponse(answerWithObjectLevels(500000), runningVersion).empty());
    EXPECT_TRUE(decodeResponse(answerWithLevels(500000), runningVersion).empty());
}

TEST(DecodeResponse, ReadsEveryTextFieldAndIgnoresOtherTypes)
{
    const auto records = decodeResponse(R"({"success":true,"data":{
        "version":"2027.01.001","descriptionTitle":"Title","descriptionBody":"Body",
        "descriptionVideoLink":"https://v.korrab.invalid","macDownloadUrl":"https://m.korrab.invalid",
        "windowsDownloadUrl":"https://w.korrab.invalid",
        "linuxTarballDownloadUrl":"https://l.korrab.invalid"}})",
                                        runningVersion);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(textsOf(records[0]),
              (std::vector<std::string> { "2027.01.001", "Title", "Body", "https://v.korrab.invalid",
                                          "https://m.korrab.invalid", "https://w.korrab.invalid",
                                          "https://l.korrab.invalid" }));

    const auto wrongTypes = decodeResponse(R"({"success":true,"data":{"version":"2027.01.001",
        "descriptionTitle":7,"descriptionBody":true,"descriptionVideoLink":null,"macDownloadUrl":["x"],
        "windowsDownloadUrl":{"u":"x"}}})",
                                           runningVersion);
    ASSERT_EQ(wrongTypes.size(), 1u);
    EXPECT_EQ(textsOf(wrongTypes[0]), (std::vector<std::string> { "2027.01.001", "", "", "", "", "", "" }));
}

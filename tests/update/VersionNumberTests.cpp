#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "update/client/VersionNumber.h"
#include "update/service/UpdateService.h"

TEST(VersionNumber, TableOfTexts)
{
    const struct
    {
        std::string text;
        std::int64_t expected;
    } cases[] = {
        { "2026.12.060", 202612000060 },
        { "2026.12.0", 202612000000 },
        { "0000.00.0", 0 },
        { "2027.01.999999999", 203700999999 },
        { "2026.12.1000000", 202613000000 },  // a large patch reaches into the month's place
        { "2026.13.0", 202613000000 },        // the month is not range-checked
        { "2026.1.060", -1 },                 // one-digit month
        { "26.12.060", -1 },                  // two-digit year
        { "2026.12.", -1 },                   // empty patch
        { "2026.12.0600000000", -1 },         // ten-digit patch
        { "2026.12.060.1", -1 },              // a third dot
        { "2026-12-060", -1 },
        { "2026.12", -1 },
        { "", -1 },
        { "v2026.12.060", -1 },
        { "2026.12.+60", -1 },
        { "2026.12.-60", -1 },
        { "2026.12. 60", -1 },
        { "2026.1a.060", -1 },
        { "２026.12.060", -1 },               // a full-width digit is not an ASCII digit
        { std::string("2026.12.06\0", 11), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("text '" + c.text + "'");
        EXPECT_EQ(quor::ui::update::parseVersionNumber(c.text), c.expected);
        EXPECT_EQ(korrabupdate::versionNumber(c.text), c.expected);
    }
}

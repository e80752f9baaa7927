// The table of embedded files: names, order, file names, contents and the name lookups.

#include <cstring>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/support/Rendering.h"
#include "resources/BinaryData.h"

namespace
{

// One expected row of the resource table. It owns nothing: `data` points at the embedded array
// itself, so a test can check a lookup by address.
struct EmbeddedFile
{
    const char* resourceName;
    const char* fileName;
    const char* data;
    int size;
};

// The rows must keep the order of the generated lists and of `sourceFiles`, because the first test
// indexes them all with the same `i`.
const EmbeddedFile embedded[] {
    { "Jost500Medium_ttf", "Jost-500-Medium.ttf", BinaryData::Jost500Medium_ttf,
      BinaryData::Jost500Medium_ttfSize },
    { "korrab_logo_svg", "korrab_logo.svg", BinaryData::korrab_logo_svg, BinaryData::korrab_logo_svgSize },
    { "DejaVuSans_ttf", "DejaVuSans.ttf", BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize },
    { "DejaVuSansBold_ttf", "DejaVuSans-Bold.ttf", BinaryData::DejaVuSansBold_ttf,
      BinaryData::DejaVuSansBold_ttfSize },
};

// The files the build embedded, in table order.
const char* const sourceFiles[] { MOTTLEWEFT_EMBEDDED_FILES };

// Multiplies by 31 and adds each character, wrapping modulo 2^32: "ab" gives 97 x 31 + 98 = 3105.
// The signed char cast makes bytes above 127 hash alike whether plain char is signed or not.
// `name` must not be null.
unsigned int nameHash(const char* name)
{
    unsigned int hash = 0;
    for (; *name != 0; ++name)
        hash = hash * 31u + (unsigned int) (signed char) *name;
    return hash;
}

} // namespace

TEST(Resources, TableListsTheFourFilesInOrder)
{
    // Both counts must hold before the loop, which reads four entries from each list.
    ASSERT_EQ(BinaryData::namedResourceListSize, 4);
    ASSERT_EQ(std::size(sourceFiles), 4u);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(embedded[i].resourceName);
        EXPECT_STREQ(BinaryData::namedResourceList[i], embedded[i].resourceName);
        EXPECT_STREQ(BinaryData::originalFilenames[i], embedded[i].fileName);
        EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(embedded[i].resourceName),
                     embedded[i].fileName);

        const juce::File source(sourceFiles[i]);
        EXPECT_EQ(source.getFileName(), embedded[i].fileName);

        juce::MemoryBlock bytes;
        ASSERT_TRUE(source.loadFileAsData(bytes));
        // Fatal on a mismatch, since memcmp below reads this many bytes from both buffers.
        ASSERT_EQ((size_t) embedded[i].size, bytes.getSize());
        EXPECT_EQ(std::memcmp(embedded[i].data, bytes.getData(), bytes.getSize()), 0);

        // No file has size -1, so a lookup that leaves `size` unwritten fails the check.
        int size = -1;
        // Compares addresses, not text: the lookup must return the embedded array itself.
        EXPECT_EQ(BinaryData::getNamedResource(embedded[i].resourceName, size), embedded[i].data);
        EXPECT_EQ(size, embedded[i].size);
    }
}

TEST(Resources, NumbersFontNameHashesToItsTableKey)
{
    EXPECT_EQ(nameHash("Jost500Medium_ttf"), 0xa008f02bu);

    // The lookup compares hashes only, so another name with the same hash finds the font too.
    const char* twin = "Jost500Medium_tuG";
    // The names differ only in their last two characters, which add the same amount: "tf" gives
    // 116 x 31 + 102 = 3698 and "uG" gives 117 x 31 + 71 = 3698.
    ASSERT_EQ(nameHash(twin), 0xa008f02bu);
    int size = 0;
    EXPECT_EQ(BinaryData::getNamedResource(twin, size), BinaryData::Jost500Medium_ttf);
    EXPECT_EQ(size, BinaryData::Jost500Medium_ttfSize);
    // The file name lookup turns the twin away, so it needs more than an equal hash.
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(twin), nullptr);
}

TEST(Resources, NullEmptyAndUnknownNamesFindNothing)
{
    // The cast gives the list one element type; a bare nullptr would not deduce. The last name
    // differs from a real one only in case.
    for (const char* name : { static_cast<const char*>(nullptr), "", "nothing", "jost500medium_ttf" })
    {
        SCOPED_TRACE(name == nullptr ? "null" : name);
        // Starts nonzero so that the 0 expected below must come from the lookup.
        int size = 123;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(name), nullptr);
    }
}

TEST(Resources, NumbersFontLoadsAsJost)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor(BinaryData::Jost500Medium_ttf,
                                                                  (size_t) BinaryData::Jost500Medium_ttfSize);
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "Jost");
    EXPECT_GT(typeface->getDescent(), 0.0f);
    EXPECT_GT(typeface->getStringWidth("0123456789"), 0.0f);
}

TEST(Resources, LogoIsWideWhiteArtworkThatTakesAnotherColour)
{
    auto logo = juce::Drawable::createFromImageData(BinaryData::korrab_logo_svg,
                                                    (size_t) BinaryData::korrab_logo_svgSize);
    ASSERT_NE(logo, nullptr);

    const auto bounds = logo->getDrawableBounds();
    // Guards the division below.
    ASSERT_GT(bounds.getHeight(), 0.0f);
    EXPECT_NEAR(bounds.getWidth() / bounds.getHeight(), 1.94f, 0.03f);

    const juce::Colour grey(0xffa6a6a6);
    EXPECT_TRUE(logo->replaceColour(juce::Colours::white, grey));

    // 194 x 100 matches the 1.94 ratio, so the logo nearly fills the image. It starts cleared,
    // which leaves undrawn pixels at alpha 0.
    juce::Image image(juce::Image::ARGB, 194, 100, true, juce::SoftwareImageType());
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g(image);
        logo->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    mwtest::saveTestImage(image, "logo");

    int artwork = 0;
    int otherColour = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            // Skips the background and the faintest edges, where colour recovered from
            // premultiplied storage is too coarse to compare.
            if (pixel.getAlpha() < 64)
                continue;
            // Edge pixels are partly covered, but every drawn pixel has the new colour.
            if (mwtest::colourDistance(pixel.withAlpha(1.0f), grey) <= 3)
                ++artwork;
            else
                ++otherColour;
        }

    // The mark covers a good part of its box, and nothing of it stays white.
    EXPECT_GT(artwork, 194 * 100 / 5);
    EXPECT_EQ(otherColour, 0);
}

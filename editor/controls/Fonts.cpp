/*
 * Supplies the editor's text faces and the text widths that the layout derives from them. The
 * letters face goes through mwVerdanaFont(), which turns to embedded data when the system lacks
 * Verdana, and the numbers face falls back to the same function when its own data fails to load.
 * Loaded faces and measured field widths are kept in function-level statics, so the first call
 * does the work.
 */
#include "editor/controls/Fonts.h"

#include <cmath>

#include "resources/BinaryData.h"

namespace
{

constexpr float kerning = 0.08f;

juce::Typeface::Ptr typefaceFrom(const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor(data, (size_t) size);
}

bool systemHasVerdana()
{
    // Looked up once: a Verdana installed while the process runs is not noticed.
    static const bool present = juce::Font::findAllTypefaceNames().contains("Verdana");
    return present;
}

// JUCE's substitute for a missing face reports no descent and draws text too low, so the embedded
// DejaVu Sans stands in for Verdana instead.
struct EmbeddedSans
{
    juce::Typeface::Ptr plain = typefaceFrom(BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize);
    juce::Typeface::Ptr bold =
        typefaceFrom(BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize);
};

} // namespace

juce::Font mwVerdanaFont(float height, int styleFlags)
{
    if (!systemHasVerdana())
    {
        static const EmbeddedSans faces;
        const auto& face = (styleFlags & juce::Font::bold) != 0 ? faces.bold : faces.plain;
        // If the embedded face fails to load too, control falls through to the request by name
        // below.
        if (face != nullptr)
            return juce::Font(face).withHeight(height).withStyle(styleFlags);
    }

    return juce::Font("Verdana", height, styleFlags);
}

juce::Font mwLettersFont(float height)
{
    return mwVerdanaFont(height).withExtraKerningFactor(kerning);
}

juce::Typeface::Ptr mwCreateNumbersTypeface()
{
    return typefaceFrom(BinaryData::Jost500Medium_ttf, BinaryData::Jost500Medium_ttfSize);
}

juce::Font mwNumbersFontFrom(const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface != nullptr)
        return juce::Font(typeface).withHeight(height).withExtraKerningFactor(kerning);

    return mwVerdanaFont(height).withExtraKerningFactor(kerning);
}

juce::Font mwNumbersFont(float height)
{
    static const juce::Typeface::Ptr jost = mwCreateNumbersTypeface();
    return mwNumbersFontFrom(jost, height);
}

float mwTextWidth(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    // The huge width limit keeps the line from being curtailed.
    glyphs.addCurtailedLineOfText(font, text, 0.0f, 0.0f, 1.0e10f, false);
    return glyphs.getBoundingBox(0, -1, true).getWidth();
}

int syncFieldW()
{
    // Two digits suffice because a typed division value is limited to 99. A text width of 17.3
    // would give 18 + 6 = 24.
    static const int width = (int) std::ceil(mwTextWidth(mwNumbersFont(14.0f), "99")) + 6;
    return width;
}

int syncSlashW()
{
    static const int width = (int) std::ceil(mwTextWidth(mwLettersFont(14.0f), "/")) + 2;
    return width;
}

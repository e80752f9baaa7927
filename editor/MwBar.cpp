#include "editor/MwBar.h"

#include <cmath>

#include "editor/RunningVersion.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

constexpr float barHeight = 44.0f;
constexpr float titleLeft = 16.0f;
const juce::String title{ "MOTTLEWEFT" };
const juce::String versionText = juce::String("v") + runningVersion;

// The title in three runs: the W that starts the name's second word takes the first band's colour.
struct TitleRun
{
    const char* text;
    juce::Colour colour;
};
const TitleRun titleRuns[]{
    { "MOTTLE", juce::Colours::white },
    { "W", bandColours[0] },
    { "EFT", juce::Colours::white },
};

const juce::Colour dotColour{ 0xffb4ff61 };
const juce::Colour dotRingColour = juce::Colours::black.withAlpha((juce::uint8) 0x8c);

// The logo's box: 12 units from the bar's right end, below the buttons' row.
constexpr float logoWidth = 51.607185f;
constexpr float logoRightMargin = 12.0f;
constexpr float logoTop = 8.7f;
constexpr float logoHeight = 26.6f;

// Every control of both bars sits in the same row.
constexpr int rowTop = 8;
constexpr int rowHeight = 28;

juce::Font barTitleFont()
{
    return mwVerdanaFont(20.0f);
}

} // namespace

TitleBlockMetrics titleBlockMetrics(const juce::Font& titleFont, const juce::Font& versionFont)
{
    const auto titleWidth = mwTextWidth(titleFont, title);
    const auto versionWidth = mwTextWidth(versionFont, versionText);
    const auto titleTop = (barHeight - (titleFont.getHeight() + versionFont.getHeight() - 3.0f)) / 2.0f;
    return { juce::jmax(versionWidth, titleWidth + 2.0f), titleTop,
             titleTop + titleFont.getHeight() - 3.0f + versionFont.getAscent(), versionWidth };
}

MwBar::MwBar(MottleweftLookAndFeel& barLook, const MwTopBarParts& parts) : look(barLook), top(parts)
{
    setOpaque(true);
    setLookAndFeel(&look);
}

MwBar::MwBar(MottleweftLookAndFeel& barLook, const MwBottomBarParts& parts) : look(barLook), bottom(parts)
{
    setOpaque(true);
    setLookAndFeel(&look);
}

MwBar::~MwBar()
{
    setLookAndFeel(nullptr);
}

void MwBar::adoptControls()
{
    if (top)
    {
        for (auto* control :
             { &top->bpmLabel, &top->presetBox, &top->saveButton, &top->deleteButton, &top->helpButton,
               &top->panicButton, &top->undoButton, &top->redoButton, &top->resetButton, &top->versionTag })
            addAndMakeVisible(*control);
    }
    if (bottom)
    {
        for (auto* control : { &bottom->inLabel, &bottom->inSlider, &bottom->outLabel, &bottom->outSlider,
                               &bottom->limitButton, &bottom->mixLabel, &bottom->mixSlider })
            addAndMakeVisible(*control);
    }
}

juce::Font MwBar::versionFont() const
{
    return look.numbersFont(11.0f);
}

void MwBar::paint(juce::Graphics& g)
{
    g.fillAll(bgMid);
    if (!top)
        return;

    paintTitleBlock(g);
    paintLogo(g);
}

void MwBar::paintTitleBlock(juce::Graphics& g) const
{
    const auto titleFace = barTitleFont();
    const auto versionFace = versionFont();
    const auto metrics = titleBlockMetrics(titleFace, versionFace);

    g.setFont(titleFace);
    auto x = titleLeft;
    for (const auto& run : titleRuns)
    {
        g.setColour(run.colour);
        const auto width = mwTextWidth(titleFace, run.text);
        g.drawText(run.text, juce::Rectangle<float>(x, metrics.titleTop, width + 2.0f, titleFace.getHeight()),
                   juce::Justification::centredLeft, false);
        x += width;
    }

    g.setColour(dimText);
    juce::GlyphArrangement version;
    version.addCurtailedLineOfText(versionFace, versionText, titleLeft, metrics.versionBaseline, 1.0e10f,
                                   false);
    version.draw(g, {});

    if (top->knownNewerShown)
    {
        // Centred 9 units past the version text's end, half the font's ascent above its baseline.
        const auto x0 = titleLeft + metrics.versionWidth + 6.0f;
        const auto y0 = metrics.versionBaseline - versionFace.getAscent() / 2.0f - 3.0f;
        g.setColour(dotRingColour);
        g.fillEllipse(x0 - 1.5f, y0 - 1.5f, 9.0f, 9.0f);
        g.setColour(dotColour);
        g.fillEllipse(x0, y0, 6.0f, 6.0f);
    }
}

void MwBar::paintLogo(juce::Graphics& g) const
{
    if (top->logo == nullptr)
        return;

    // A logo with empty bounds is drawn untransformed (the placement gives the identity for it).
    const juce::Rectangle<float> box((float) getWidth() - logoRightMargin - logoWidth, logoTop, logoWidth,
                                     logoHeight);
    top->logo->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
}

void MwBar::resized()
{
    if (top)
        layOutTop();
    if (bottom)
        layOutBottom();
}

void MwBar::layOutTop()
{
    const auto versionFace = versionFont();
    const auto metrics = titleBlockMetrics(barTitleFont(), versionFace);
    const auto versionTop = metrics.versionBaseline - versionFace.getAscent();
    top->versionTag.setBounds(
        juce::Rectangle<float>(titleLeft, versionTop, metrics.versionWidth, versionFace.getHeight())
            .getSmallestIntegerContainer());

    // The preset box follows the title block after 16 units; the tempo label fills the space up to
    // the fixed buttons, which start at 620.
    const auto t = (int) std::ceil(metrics.blockWidth);
    const auto pw = juce::jmin(juce::jmax(384 - t, 160), 232);
    top->presetBox.setBounds(t + 32, rowTop, pw, rowHeight);
    top->saveButton.setBounds(t + pw + 38, rowTop, 54, rowHeight);
    top->deleteButton.setBounds(t + pw + 96, rowTop, 44, rowHeight);
    top->bpmLabel.setBounds(t + pw + 140, rowTop, juce::jmax(474 - (t + pw), 10), rowHeight);
    top->panicButton.setBounds(620, rowTop, 24, rowHeight);
    top->helpButton.setBounds(650, rowTop, 24, rowHeight);
    top->resetButton.setBounds(680, rowTop, 60, rowHeight);
    top->undoButton.setBounds(746, rowTop, 24, rowHeight);
    top->redoButton.setBounds(776, rowTop, 24, rowHeight);
}

void MwBar::layOutBottom()
{
    // IN at the left end and MIX at the right end, each a 48-unit label and its slider in at most
    // 268 units; OUT and LIMIT, 308 units together, centred in the space between them.
    const auto w = juce::jmax(0, getWidth() - 16);
    const auto a = juce::jmin(w, 268);
    const auto l1 = juce::jmin(w, 48);
    bottom->inLabel.setBounds(8, rowTop, l1, rowHeight);
    bottom->inSlider.setBounds(l1 + 8, rowTop, a - l1, rowHeight);

    const auto r = w - a;
    const auto b = juce::jmin(r, 268);
    const auto l2 = juce::jmin(r, 48);
    bottom->mixLabel.setBounds(w - b + 8, rowTop, l2, rowHeight);
    bottom->mixSlider.setBounds(w - b + l2 + 8, rowTop, b - l2, rowHeight);

    const auto m = (r - b - 308) / 2;
    bottom->outLabel.setBounds(a + m + 8, rowTop, 48, rowHeight);
    bottom->outSlider.setBounds(a + m + 56, rowTop, 188, rowHeight);
    bottom->limitButton.setBounds(a + m + 252, rowTop, 64, rowHeight);
}

/*
 * Turns blocks of samples from the processor's feed into a smoothed spectrum curve and draws it
 * over a frequency grid and the band regions. The timer drives the data: it settles where band
 * positions come from, passes the waiting blocks through window and FFT into displayLevels, then
 * asks for a repaint that reads those levels. Picking a band and painting it take its centre from
 * the same function, so a press is measured against the marker as drawn. A drag writes only the
 * centre parameter.
 */
#include "editor/controls/SpectrumAnalyzer.h"

#include <cmath>

#include "editor/UiClock.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"

namespace
{

constexpr float minHz = 20.0f;
constexpr float maxHz = 20000.0f;
constexpr float axisDecades = 6.9077554f; // ln(1000): 20 Hz to 20 kHz
constexpr float pickRadius = 20.0f;
constexpr double bandPathPatienceMs = 100.0;
constexpr float labelStripHeight = 16.0f;
constexpr float gridHz[]{ 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };

// 20 log10 of the FFT size: a bin's magnitude of 2048 reads as 0 dB.
constexpr float fullScaleDb = 66.22659f;
constexpr float floorDb = -80.0f;

const juce::Colour background{ 0xff050505 };
const juce::Colour gridColour{ 0xff1e1e1e };
const juce::Colour gridTextColour{ 0xff444444 };
const juce::Colour curveFill{ 0x1f00ff88 };
const juce::Colour curveStroke{ 0xd900ff88 };

// Where curve point i lies between bin 0 (0) and the Nyquist bin (1); the points crowd toward the
// low bins, where a logarithmic axis spreads them out.
float pointPosition(int point) noexcept
{
    // Point 0 gives 0 and point 256 gives 1 - 0.5^0.2, about 0.129, so half of the points fall
    // within the lowest 13 percent of the bins.
    return 1.0f - std::pow(1.0f - (float) point / (float) SpectrumAnalyzer::numPoints, 0.2f);
}

float levelOfMagnitude(float magnitude) noexcept
{
    // The logarithm is taken only of a positive magnitude, and silence goes straight to a value
    // below the floor. A magnitude of 20.48 is about -40 dB and gives level 0.5; 2048 and above
    // give 1.
    const auto db = magnitude > 0.0f ? juce::jmax(20.0f * std::log10(magnitude), -100.0f) - fullScaleDb
                                     : -100.0f - fullScaleDb;
    return db < floorDb ? 0.0f : (juce::jmin(db, 0.0f) - floorDb) / -floorDb;
}

juce::String gridLabel(float hz)
{
    return hz < 1000.0f ? juce::String((int) hz) : juce::String((int) (hz / 1000.0f)) + "k";
}

} // namespace

SpectrumAnalyzer::SpectrumAnalyzer(MottleweftAudioProcessor& audioProcessor) : processor(audioProcessor)
{
    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        // A parameter ID the state does not know yields a null pointer, which is why the later
        // uses of these arrays test for null.
        centreParams[band] = processor.apvts.getParameter(mottleweft::bandParamId("bandCenter", band));
        widthParams[band] = processor.apvts.getParameter(mottleweft::bandParamId("bandWidth", band));
        enabledParams[band] = processor.apvts.getParameter(mottleweft::bandParamId("bandEnabled", band));
    }
    // What the band path published before this display existed may be long out of date.
    seenBandUpdates = processor.bandDisplayUpdates.load(std::memory_order_relaxed);
    startTimer(16);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    stopTimer();
}

juce::String SpectrumAnalyzer::bandLabelText(float hz)
{
    return hz < 1000.0f ? juce::String((int) hz) + "Hz" : juce::String(hz / 1000.0f, 1) + "k";
}

float SpectrumAnalyzer::frequencyToX(float hz, float width) noexcept
{
    // On an axis 900 pixels wide, 200 Hz lies at 300: ln(10) is a third of ln(1000). The result is
    // not clamped, and hz must be above zero for the logarithm.
    return width * std::log(hz / minHz) / axisDecades;
}

void SpectrumAnalyzer::timerCallback()
{
    if (scrollPaused)
        return;

    followBandPath();
    // Takes whole blocks only; a remainder shorter than fftSize stays in the feed for a later
    // tick. Several blocks may be analysed before the single repaint.
    while (processor.spectrumFifo.getNumReady() >= fftSize)
    {
        processor.spectrumFifo.read(fftData, fftSize);
        analyseBlock();
    }
    repaint();
}

void SpectrumAnalyzer::followBandPath()
{
    const auto updates = processor.bandDisplayUpdates.load(std::memory_order_relaxed);
    // Only a change in the count matters, not its size or direction, so wrapping past the 32-bit
    // limit does no harm.
    if (updates != seenBandUpdates)
    {
        seenBandUpdates = updates;
        lastBandUpdateMs = UiClock::now();
        followsBandPath = true;
        return;
    }

    // A host that hands over long blocks publishes seldom, but still publishes.
    const auto rate = processor.getSampleRate();
    // Blocks of 4800 samples at 48 kHz last 100 ms, so the patience becomes 200 ms. Without a
    // valid sample rate the fixed 100 ms applies.
    const auto blockMs = rate > 0.0 ? 1000.0 * processor.getBlockSize() / rate : 0.0;
    const auto patienceMs = juce::jmax(bandPathPatienceMs, 2.0 * blockMs);
    if (followsBandPath && (double) UiClock::since(lastBandUpdateMs) >= patienceMs)
        followsBandPath = false;
}

float SpectrumAnalyzer::shownCentre(int band) const
{
    // A missing parameter leaves the published value as the only source, even when the band path
    // has gone quiet.
    if (followsBandPath || centreParams[band] == nullptr)
        return processor.bandDisplayCentre[band].load(std::memory_order_relaxed);
    return centreParams[band]->convertFrom0to1(centreParams[band]->getValue());
}

float SpectrumAnalyzer::shownWidth(int band) const
{
    if (followsBandPath || widthParams[band] == nullptr)
        return processor.bandDisplayWidth[band].load(std::memory_order_relaxed);
    return widthParams[band]->convertFrom0to1(widthParams[band]->getValue());
}

void SpectrumAnalyzer::analyseBlock() noexcept
{
    // Works in place: the samples fill the first half of fftData and the magnitudes then replace
    // them. The transform needs the array to be twice fftSize long.
    window.multiplyWithWindowingTable(fftData, (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform(fftData);

    for (int point = 0; point < numPoints; ++point)
    {
        const auto bin = juce::jlimit(0, fftSize / 2, (int) (pointPosition(point) * (float) fftSize * 0.5f));
        // Each block moves the level 40 percent of the way to its new value: from 0 towards a
        // steady 1 it reads 0.4, 0.64, 0.784. The smoothing therefore runs per block, not per
        // repaint.
        displayLevels[point] = displayLevels[point] * 0.6f + levelOfMagnitude(fftData[bin]) * 0.4f;
    }
}

void SpectrumAnalyzer::mouseDown(const juce::MouseEvent& e)
{
    draggedBand = -1;
    // Starting at the pick radius makes one comparison do both jobs: a marker 20 pixels away or
    // more is not picked, and of two equally near ones the lower band wins. Only the horizontal
    // distance counts, so the press may be at any height.
    auto nearest = pickRadius;
    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        if (centreParams[band] == nullptr)
            continue;

        const auto markerX = frequencyToX(shownCentre(band), (float) getWidth());
        const auto distance = std::abs(e.position.x - markerX);
        if (distance < nearest)
        {
            nearest = distance;
            draggedBand = band;
        }
    }
}

void SpectrumAnalyzer::mouseDrag(const juce::MouseEvent& e)
{
    // A component without width maps no position to a frequency.
    if (draggedBand < 0 || centreParams[draggedBand] == nullptr || getWidth() <= 0)
        return;

    // The inverse of frequencyToX: a third of the way across gives 20 * 1000^(1/3) = 200 Hz. The
    // limits hold the centre in range when the drag leaves the component.
    const auto hz = juce::jlimit(minHz, maxHz, minHz * std::pow(1000.0f, e.position.x / (float) getWidth()));
    auto& centre = *centreParams[draggedBand];
    centre.setValueNotifyingHost(centre.convertTo0to1(hz));
}

void SpectrumAnalyzer::mouseUp(const juce::MouseEvent&)
{
    draggedBand = -1;
}

juce::Font SpectrumAnalyzer::textFont()
{
    // The numbers font belongs to this editor's own look; under another look the shared font
    // helper supplies it.
    if (auto* mottleweftLook = dynamic_cast<MottleweftLookAndFeel*>(&getLookAndFeel()))
        return mottleweftLook->numbersFont(14.0f);
    return mwNumbersFont(14.0f);
}

void SpectrumAnalyzer::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto plotH = h - labelStripHeight;

    // Order decides what covers what: grid, bands, then the curve on top. The font set here serves
    // both the grid and the band labels.
    g.fillAll(background);
    g.setFont(textFont());
    paintGrid(g, w, h);
    for (int band = 0; band < mottleweft::numBands; ++band)
        paintBand(g, band, w, plotH);
    paintCurve(g, w, plotH);
}

void SpectrumAnalyzer::paintGrid(juce::Graphics& g, float w, float h) const
{
    for (const auto hz : gridHz)
    {
        // Dropping the fraction puts the one-pixel line on a whole pixel, so it is not blurred
        // across two columns.
        const auto x = (float) (int) frequencyToX(hz, w);
        if (h > 0.0f)
        {
            g.setColour(gridColour);
            g.fillRect(juce::Rectangle<float>(x, 0.0f, 1.0f, h));
        }
        g.setColour(gridTextColour);
        g.drawText(gridLabel(hz), juce::Rectangle<float>(x - 12.0f, h - 14.0f, 24.0f, 12.0f),
                   juce::Justification::centred, true);
    }
}

void SpectrumAnalyzer::paintBand(juce::Graphics& g, int band, float w, float plotH) const
{
    if (centreParams[band] == nullptr || widthParams[band] == nullptr)
        return;

    // A band without an enable parameter is drawn as enabled.
    const auto enabled = enabledParams[band] == nullptr ||
                         enabledParams[band]->convertFrom0to1(enabledParams[band]->getValue()) >= 0.5f;
    const auto colour = bandColours[band];
    const auto fc = shownCentre(band);
    // A width of 50 percent gives Q 1 and a ratio of 2, so a 1000 Hz centre spans 500 to 2000 Hz.
    // Below Q 0.5 the ratio stays at 4, two octaves each way.
    const auto q = 50.0f / shownWidth(band);

    // The region spans plus and minus 1/Q octaves around the centre, Q as in the band filter.
    const auto ratio = q < 0.5f ? 4.0f : std::pow(2.0f, 1.0f / juce::jmin(100.0f, q));
    // Region edges outside 20 Hz to 20 kHz are pinned to the sides of the plot.
    const auto edgeX = [w](float hz) { return hz >= minHz ? frequencyToX(juce::jmin(hz, maxHz), w) : 0.0f; };
    const auto xLo = edgeX(fc / ratio);
    const auto xHi = edgeX(fc * ratio);
    const auto xC = frequencyToX(fc, w);
    const auto xCPixel = (float) (int) xC;

    g.setColour(colour.withAlpha((juce::uint8)(enabled ? 0x33 : 0x0f)));
    g.fillRect(juce::Rectangle<float>(xLo, 0.0f, xHi - xLo, plotH));

    if (plotH > 0.0f)
    {
        g.setColour(colour.withAlpha((juce::uint8)(enabled ? 0xe6 : 0x4c)));
        g.fillRect(juce::Rectangle<float>(xCPixel, 0.0f, 1.0f, plotH));
    }

    const auto markerColour = enabled ? colour : colour.withAlpha((juce::uint8) 0x66);
    juce::Path marker;
    marker.addTriangle(xC - 6.0f, 0.0f, xC + 6.0f, 0.0f, xC, 10.0f);
    g.setColour(band == draggedBand ? juce::Colours::white : markerColour);
    g.fillPath(marker);

    // The label prints the parameter's value, not the centre the marker is drawn at, so the number
    // holds still while modulation moves the marker.
    auto& centre = *centreParams[band];
    g.setColour(markerColour);
    g.drawText(bandLabelText(centre.convertFrom0to1(centre.getValue())),
               juce::Rectangle<float>(xCPixel - 24.0f, 12.0f, 48.0f, 12.0f), juce::Justification::centred,
               true);
}

void SpectrumAnalyzer::paintCurve(juce::Graphics& g, float w, float plotH)
{
    auto peak = 0.0f;
    for (const auto level : displayLevels)
        peak = juce::jmax(peak, level);
    // The peak is smoothed once per paint, so the gain below changes gradually. A smoothed peak of
    // 0.4 gives a gain of 2.45; 0.1 would give 9.8 and is held at 5.
    smoothedPeak = smoothedPeak * 0.85f + peak * 0.15f;

    // A collapsed analyser has little height, so quiet input is drawn up to five times larger.
    const auto gain =
        getHeight() <= 79 && smoothedPeak > 0.05f ? juce::jlimit(1.0f, 5.0f, 0.98f / smoothedPeak) : 1.0f;

    // The last valid rate is kept while the processor reports none, so the curve's frequency scale
    // does not collapse.
    if (processor.getSampleRate() > 0.0)
        sampleRate = (float) processor.getSampleRate();

    juce::Path curve;
    for (int point = 0; point < numPoints; ++point)
    {
        const auto y = plotH - plotH * juce::jlimit(0.0f, 1.0f, displayLevels[point] * gain);
        const auto hz = pointPosition(point) * (float) (fftSize / 2) * sampleRate / (float) fftSize;
        const auto x = hz < minHz ? 0.0f : frequencyToX(juce::jmin(hz, maxHz), w);
        if (point == 0)
            curve.startNewSubPath(x, y);
        else
            curve.lineTo(x, y);
    }

    // The copy is closed along the bottom for the fill; the original stays open so that the stroke
    // draws no line along the baseline or sides.
    auto area = curve;
    area.lineTo(w, plotH);
    area.lineTo(0.0f, plotH);
    area.closeSubPath();
    g.setColour(curveFill);
    g.fillPath(area);

    g.setColour(curveStroke);
    g.strokePath(curve,
                 juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/PluginProcessor.h"

// The display at the top of the editor body: the processor's input as a smoothed, filled spectrum
// on a logarithmic axis from 20 Hz to 20 kHz, with a grid and the four bands as coloured regions.
// Dragging a band's triangle marker sideways moves that band's centre frequency. It drains the
// processor's spectrum feed on its own 16 ms timer. The bands are drawn where the band path says
// they are (with their modulation) while audio is processed, and where their parameters put them
// once it has published nothing for 100 ms (or two of the processor's blocks, if longer), so that
// markers, regions and labels agree while nothing plays. Message thread only.
class SpectrumAnalyzer : public juce::Component, public juce::Timer
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numPoints = 512;

    // Looks up the bands' centre, width and enable parameters and starts the 16 ms timer.
    explicit SpectrumAnalyzer(MottleweftAudioProcessor& processor);
    ~SpectrumAnalyzer() override;

    // Picks the band whose marker lies within 20 pixels of the press, the nearest one.
    void mouseDown(const juce::MouseEvent&) override;
    // Moves the picked band's centre to the frequency under the pointer, 20 to 20000 Hz.
    void mouseDrag(const juce::MouseEvent&) override;
    // Ends the drag.
    void mouseUp(const juce::MouseEvent&) override;

    void paint(juce::Graphics&) override;

    // Every 16 ms unless paused: notes whether the band path still publishes, analyses each full
    // block of 2048 samples waiting in the feed, smooths the curve towards it, and repaints.
    void timerCallback() override;

    // While paused (the content sets this while the page scrolls) a tick reads nothing from the
    // feed and does not repaint, so the display stays still.
    void setScrollPaused(bool shouldPause) noexcept { scrollPaused = shouldPause; }
    bool isScrollPaused() const noexcept { return scrollPaused; }

    // The label of a band whose centre parameter is `hz`: whole hertz below 1000 ("950Hz"), else
    // kilohertz with one decimal ("1.0k"). Any thread.
    static juce::String bandLabelText(float hz);

    // The smoothed level of curve point `point` (0 to 511), 0 (-80 dB or less) to 1 (0 dB).
    float getDisplayLevel(int point) const noexcept { return displayLevels[point]; }

private:
    // Horizontal position in pixels of `hz` on an axis `width` pixels wide.
    static float frequencyToX(float hz, float width) noexcept;
    // Follows the band path's published values while they keep coming, else the parameters.
    void followBandPath();
    // The centre in hertz and the width in percent that band `band` is drawn with.
    float shownCentre(int band) const;
    float shownWidth(int band) const;
    void analyseBlock() noexcept;
    juce::Font textFont();
    void paintGrid(juce::Graphics&, float w, float h) const;
    void paintBand(juce::Graphics&, int band, float w, float plotH) const;
    // Also moves the slow peak that the small size's gain follows.
    void paintCurve(juce::Graphics&, float w, float plotH);

    juce::dsp::FFT fft{ fftOrder };
    juce::dsp::WindowingFunction<float> window{ (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann,
                                                true };
    float fftData[2 * fftSize]{};
    float displayLevels[numPoints]{};
    float sampleRate = 44100.0f;
    float smoothedPeak = 0.0f;
    MottleweftAudioProcessor& processor;
    juce::RangedAudioParameter* centreParams[mottleweft::numBands]{};
    juce::RangedAudioParameter* widthParams[mottleweft::numBands]{};
    juce::RangedAudioParameter* enabledParams[mottleweft::numBands]{};
    int draggedBand = -1;
    bool scrollPaused = false;
    // The band path's count of published updates as last seen, when it last moved (UiClock), and
    // whether the bands follow its values.
    juce::uint32 seenBandUpdates = 0;
    juce::uint32 lastBandUpdateMs = 0;
    bool followsBandPath = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumAnalyzer)
};

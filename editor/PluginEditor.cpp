#include "editor/PluginEditor.h"

#include "editor/EditorDesign.h"
#include "editor/OpenGLAvailability.h"
#include "editor/WindowScaling.h"

namespace
{

using namespace mottleweft;

constexpr int resizeCornerSize = 18;
constexpr int nudgeDelayMs = 60;

MwTopBarParts topBarParts(MottleweftEditorContent& c)
{
    return { c.versionTag, c.presetBox,   c.saveButton,  c.deleteButton, c.bpmLabel,        c.panicButton,
             c.helpButton, c.resetButton, c.undoButton,  c.redoButton,   c.knownNewerShown, c.logo };
}

MwBottomBarParts bottomBarParts(MottleweftEditorContent& c)
{
    return { c.inLabel, c.inSlider, c.outLabel, c.outSlider, c.limitButton, c.mixLabel, c.mixSlider };
}

} // namespace

MwWindowConstrainer::~MwWindowConstrainer() = default;

juce::AudioProcessorEditor* MottleweftAudioProcessor::createEditor()
{
    return new MottleweftAudioProcessorEditor(*this);
}

MottleweftAudioProcessorEditor::MottleweftAudioProcessorEditor(MottleweftAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner),
      processor(owner),
      content(owner),
      topBar(content.lookAndFeel, topBarParts(content)),
      bottomBar(content.lookAndFeel, bottomBarParts(content)),
      resizeCorner(this, &windowConstrainer)
{
    setOpaque(true);
    // Without a usable OpenGL the window draws in software, and so it does where OpenGL itself
    // runs on the CPU (virtual machines, remote desktops, Xvfb): there every frame redraws the whole
    // window, where JUCE's own drawing redraws only what changed.
    if (mwOpenGLAvailable(juce::OpenGLPixelFormat()) && mwOpenGLAccelerated())
        openGLContext.attachTo(*this);
    setWantsKeyboardFocus(true);

    addAndMakeVisible(content);
    addAndMakeVisible(topBar);
    addAndMakeVisible(bottomBar);
    content.topBar = &topBar;
    content.bottomBar = &bottomBar;

    topBar.adoptControls();
    bottomBar.adoptControls();

    // The controls now live in the bars, out of reach of the content's own listeners.
    for (auto* bar : { &topBar, &bottomBar })
    {
        bar->addMouseListener(&content.helpMouseListener, true);
        bar->addMouseListener(&content.undoGestureListener, true);
    }

    addAndMakeVisible(resizeCorner);
    resizeCorner.setAlwaysOnTop(true);

    content.layoutChanged = [this] { applyScale(); };

    windowConstrainer.setSizeLimits(scaling::minWidth, 100, scaling::maxWidth, 6000);
    // The host may resize the window; the corner is this window's own, not the framework's.
    setResizable(true, false);
    setConstrainer(&windowConstrainer);

    const auto scale = scaling::openingScale(processor.apvts.state.getProperty("uiScale"));
    setSize(scaling::roundHalfAway((float) design::width * scale),
            scaling::roundHalfAway((float) (content.bodyHeight() + 2 * design::barHeight) * scale));

    startTimer(nudgeDelayMs);
}

MottleweftAudioProcessorEditor::~MottleweftAudioProcessorEditor()
{
    stopTimer();
    openGLContext.detach();
    setLookAndFeel(nullptr);
}

void MottleweftAudioProcessorEditor::applyScale()
{
    const auto width = getWidth();
    // Only a host can make the window 0 wide; there is no scale to derive from that.
    if (width <= 0)
        return;

    const auto body = content.bodyHeight();
    const auto cap = scaling::displayHeightCap(getScreenBounds());
    const auto height = scaling::windowHeightFor(width, body, cap);

    windowConstrainer.setSizeLimits(scaling::minWidth, height, scaling::maxWidth, height);
    if (getHeight() != height)
    {
        // The size change comes back here through resized().
        setSize(width, height);
        return;
    }

    const auto scale = (float) width / (float) design::width;
    const auto designHeight = scaling::roundHalfAway((float) height / scale);
    const auto transform = juce::AffineTransform::scale(scale);

    topBar.setTransform(transform);
    topBar.setBounds(0, 0, design::width, design::barHeight);
    bottomBar.setTransform(transform);
    bottomBar.setBounds(0, designHeight - design::barHeight, design::width, design::barHeight);
    content.setTransform(transform);

    const auto view = scaling::visibleBodyHeight(designHeight);
    content.maxScroll = juce::jmax(0, body - view);
    const auto offset = juce::jlimit(0, content.maxScroll, content.scrollOffset);
    if (offset != content.scrollOffset)
        content.scrollOffset = offset;

    const juce::Rectangle<int> contentBounds(0, design::barHeight, design::width, view);
    if (content.getBounds() == contentBounds)
        content.resized(); // no resize notification follows, but the scroll limit may have changed
    else
        content.setBounds(contentBounds);

    resizeCorner.setBounds(width - resizeCornerSize, height - resizeCornerSize, resizeCornerSize,
                           resizeCornerSize);

    processor.apvts.state.setProperty("uiScale", (double) scale, nullptr);
    if (processor.uiSettings.propertiesFile != nullptr)
        processor.uiSettings.setValue("uiScale", (double) scale);
}

void MottleweftAudioProcessorEditor::resized()
{
    applyScale();
}

bool MottleweftAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto anyModifier = modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown()
                             || modifiers.isCommandDown();
    if (key.getKeyCode() != juce::KeyPress::endKey || anyModifier)
        return false;

    processor.panicRequested = true;
    return true;
}

void MottleweftAudioProcessorEditor::timerCallback()
{
    stopTimer();
    const auto bounds = getBounds();
    setBounds(bounds.withWidth(bounds.getWidth() + 1));
    setBounds(bounds);
}

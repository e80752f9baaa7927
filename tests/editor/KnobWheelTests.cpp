// How a knob shares the mouse wheel with a scrolling page around it.

#include <gtest/gtest.h>

#include "editor/controls/MwKnob.h"
#include "editor/controls/MwScrollHost.h"

namespace
{

class FakeScrollHost : public juce::Component, public MwScrollHost
{
public:
    bool scrollable = true;
    bool latched = false;
    std::vector<juce::MouseEvent> pageEvents;

    bool isBodyScrollable() const override { return scrollable; }
    bool isPageWheelLatched() const override { return latched; }
    void pageWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        pageEvents.push_back(e);
    }
    juce::Component* scrollHostComponent() override { return this; }
};

// A knob of 80 x 96 with its text box below, so its dial is (0, 0, 80, 80): centre (40, 40), and
// the wheel turns it within 0.34 * 80 = 27.2 of the centre. It sits at (20, 30) in a container at
// (50, 60) in the page.
class KnobWheel : public ::testing::Test
{
protected:
    FakeScrollHost host;
    juce::Component container;
    MwKnob knob { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow };
    juce::int64 clock = 1000;

    void SetUp() override
    {
        host.setBounds(0, 0, 400, 400);
        container.setBounds(50, 60, 200, 200);
        knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 48, 16);
        knob.setBounds(20, 30, 80, 96);
        knob.setRange(0.0, 1.0);
        knob.setValue(0.5, juce::dontSendNotification);
        host.addAndMakeVisible(container);
        container.addAndMakeVisible(knob);
    }

    // One wheel step at `position` in the knob's coordinates. JUCE's slider ignores a wheel event
    // with the same time as the one before, so each event gets its own.
    void wheelAt(juce::Point<float> position)
    {
        const juce::Time time(++clock);
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f,
                                     0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, time, position, time, 1, false);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.25f;
        knob.mouseWheelMove(event, wheel);
    }
};

} // namespace

TEST_F(KnobWheel, ScrollablePageTakesTheWheelBeyondTheDialCentre)
{
    struct Case
    {
        const char* name;
        bool scrollable;
        bool latched;
        juce::Point<float> position;
        bool page;
    };
    const Case cases[] {
        { "centre", true, false, { 40.0f, 40.0f }, false },
        { "just inside", true, false, { 40.0f + 27.0f, 40.0f }, false },
        { "just outside", true, false, { 40.0f, 40.0f + 27.5f }, true },
        { "rim", true, false, { 5.0f, 5.0f }, true },
        { "text box", true, false, { 40.0f, 88.0f }, true },
        { "latched at the centre", true, true, { 40.0f, 40.0f }, true },
        { "unscrollable rim", false, false, { 5.0f, 5.0f }, false },
        { "unscrollable latched", false, true, { 40.0f, 88.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.scrollable = c.scrollable;
        host.latched = c.latched;
        host.pageEvents.clear();
        knob.setValue(0.5, juce::dontSendNotification);

        wheelAt(c.position);

        if (c.page)
        {
            ASSERT_EQ(host.pageEvents.size(), 1u);
            EXPECT_EQ(host.pageEvents[0].eventComponent, &host);
            EXPECT_EQ(host.pageEvents[0].position, c.position + juce::Point<float>(70.0f, 90.0f));
            EXPECT_EQ(knob.getValue(), 0.5);
        }
        else
        {
            EXPECT_TRUE(host.pageEvents.empty());
            EXPECT_GT(knob.getValue(), 0.5);
        }
    }
}

TEST_F(KnobWheel, WithoutAScrollHostTheKnobTurns)
{
    container.getParentComponent()->removeChildComponent(&container);
    wheelAt({ 5.0f, 5.0f });
    EXPECT_GT(knob.getValue(), 0.5);
    EXPECT_TRUE(host.pageEvents.empty());
}

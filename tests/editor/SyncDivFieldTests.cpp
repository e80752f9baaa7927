// The division fields of a band strip: wheel steps, typed text and its colour, the integer display,
// the double click, and the division menu with its single undo step.

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/controls/Palette.h"
#include "editor/controls/SyncDivMenu.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

namespace
{

class SyncDivField : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    std::unique_ptr<BandStrip> strip = std::make_unique<BandStrip>(processor, 1, processor.apvts);
    BandStripTestAccess access { *strip };
    SyncDivSlider& num = access.gateDivNum;
    SyncDivSlider& den = access.gateDivDen;
    juce::int64 clock = 1000;

    SyncDivField() { strip->setBounds(0, 0, 215, 1356); }

    juce::RangedAudioParameter& parameter(const juce::String& id)
    {
        return *processor.apvts.getParameter(id);
    }

    float plainValue(const juce::String& id) { return processor.apvts.getRawParameterValue(id)->load(); }

    void setPlain(const juce::String& id, float value)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    // One wheel event on `field`. The slider ignores an event with the same time as the one
    // before, so each gets its own.
    void wheel(SyncDivSlider& field, float deltaY, bool smooth, float deltaX = 0.0f, bool reversed = false)
    {
        const juce::Time time(++clock);
        const juce::Point<float> position(5.0f, 5.0f);
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f,
                                     0.0f, 0.0f, 0.0f, 0.0f, &field, &field, time, position, time, 1, false);
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        details.isReversed = reversed;
        field.mouseWheelMove(event, details);
    }

    static juce::Label& textBox(juce::Slider& field)
    {
        for (auto* child : field.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return *label;
        throw std::logic_error("field without a text box");
    }

    // Opens the field's text editor, types `text` into it (replacing the selected old text) and
    // returns what the editor then holds.
    juce::String typeInto(juce::Slider& field, const juce::String& text)
    {
        auto& box = textBox(field);
        box.showEditor();
        auto* editor = box.getCurrentTextEditor();
        if (editor == nullptr)
            return "<no editor>";
        editor->insertTextAtCaret(text);
        return editor->getText();
    }

    void commit(juce::Slider& field) { textBox(field).hideEditor(false); }
};

} // namespace

TEST_F(SyncDivField, WheelNotchStepsByOneAndStopsAtTheEnds)
{
    setPlain("gateSyncNum1", 50.0f);
    wheel(num, 0.25f, false);
    EXPECT_EQ(plainValue("gateSyncNum1"), 51.0f);
    wheel(num, 2.0f, false);
    EXPECT_EQ(plainValue("gateSyncNum1"), 52.0f);
    wheel(num, -0.05f, false);
    EXPECT_EQ(plainValue("gateSyncNum1"), 51.0f);
    // Horizontal scrolling to the right counts as down; a reversed wheel turns the direction.
    wheel(num, 0.0f, false, 0.5f);
    EXPECT_EQ(plainValue("gateSyncNum1"), 50.0f);
    wheel(num, 0.25f, false, 0.0f, true);
    EXPECT_EQ(plainValue("gateSyncNum1"), 49.0f);

    setPlain("gateSyncNum1", 98.0f);
    for (int i = 0; i < 3; ++i)
        wheel(num, 0.25f, false);
    EXPECT_EQ(plainValue("gateSyncNum1"), 99.0f);

    setPlain("gateSyncNum1", 2.0f);
    for (int i = 0; i < 3; ++i)
        wheel(num, -0.25f, false);
    EXPECT_EQ(plainValue("gateSyncNum1"), 1.0f);
    EXPECT_EQ(num.getValue(), 1.0);
}

TEST_F(SyncDivField, SmoothScrollingStepsOncePerAccumulatedAmount)
{
    setPlain("gateSyncDen1", 10.0f);
    struct Step
    {
        float delta;
        float expected;
    };
    const Step steps[] {
        { 0.2f, 10.0f },  // 0.2 gathered
        { 0.2f, 11.0f },  // 0.4: one step, 0.1 carried over
        { 0.25f, 12.0f }, // 0.35: one step, 0.05 carried over
        { -0.2f, 12.0f }, // reversal drops the 0.05: -0.2 gathered
        { -0.2f, 11.0f }, // -0.4: one step down
        { 0.29f, 11.0f }, // reversal again: 0.29 is not enough on its own
        { 0.02f, 12.0f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.delta);
        wheel(den, step.delta, true);
        EXPECT_EQ(plainValue("gateSyncDen1"), step.expected);
    }
}

TEST_F(SyncDivField, TypedTextGivesAWholeNumberFromOneTo99)
{
    const std::pair<const char*, double> cases[] {
        { "0", 1.0 }, { "abc", 1.0 },  { "", 1.0 },       { "123", 99.0 }, { "99", 99.0 },
        { "7", 7.0 }, { "4x2", 42.0 }, { "00012", 12.0 }, { "-5", 5.0 },   { "99999999999999999999", 99.0 },
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(num.getValueFromText(text), expected);
    }
}

TEST_F(SyncDivField, TheEditorTakesTwoDigitsAndNoLetters)
{
    EXPECT_EQ(typeInto(num, "123"), "12");
    auto* editor = textBox(num).getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->insertTextAtCaret("4");
    EXPECT_EQ(editor->getText(), "12");
    commit(num);
    EXPECT_EQ(plainValue("gateSyncNum1"), 12.0f);

    EXPECT_EQ(typeInto(den, "a7b"), "7");
    commit(den);
    EXPECT_EQ(plainValue("gateSyncDen1"), 7.0f);

    typeInto(den, "0");
    commit(den);
    EXPECT_EQ(plainValue("gateSyncDen1"), 1.0f);
    EXPECT_EQ(textBox(den).getText(), "1");
}

// What is typed shows in the field's own colour, the band's (band 1 here), as the number it
// replaces does; JUCE's label would hand its editor the look's white.
TEST_F(SyncDivField, TypedTextShowsInTheFieldsColour)
{
    const auto accent = bandColours[1];
    typeInto(num, "42");
    ASSERT_NE(textBox(num).getCurrentTextEditor(), nullptr);
    const auto picture = mwtest::renderComponent(num);
    mwtest::saveTestImage(picture, "division-field-typing");

    int nearestToAccent = 255;
    int whitish = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto pixel = picture.getPixelAt(x, y);
            nearestToAccent = std::min(nearestToAccent, mwtest::colourDistance(pixel, accent));
            if (mwtest::colourDistance(pixel, juce::Colours::white) < 64)
                ++whitish;
        }
    EXPECT_LE(nearestToAccent, 24);
    EXPECT_EQ(whitish, 0);
    commit(num);
}

TEST_F(SyncDivField, ShowsWholeNumbersAndKeepsItsOwnText)
{
    setPlain("gateSyncDen1", 16.0f);
    EXPECT_EQ(textBox(den).getText(), "16");
    EXPECT_EQ(den.getTextFromValue(2.5), "2");
    EXPECT_EQ(den.getTextFromValue(3.5), "4");
    EXPECT_EQ(den.getTextFromValue(-2.0), "-2");
    for (auto* field : { &access.grainDivNum, &access.grainDivDen, &access.gateDivNum, &access.gateDivDen,
                         &access.lfoDivNum, &access.lfoDivDen })
        EXPECT_TRUE(field->getProperties().contains("mwFixedText"));
}

// The framework's attachment also makes a double-click return the field to its parameter's
// default; together with the text box's double-click editing that would reset the value the user
// was about to type over.
TEST_F(SyncDivField, DoubleClickOpensTheEditorWithoutResettingTheValue)
{
    setPlain("gateSyncNum1", 7.0f);
    auto& box = textBox(num);
    const juce::Time time(++clock);
    const juce::Point<float> position(5.0f, 5.0f);
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &box, &box, time, position, time, 2, false);

    // What JUCE does with a double-click on the text box: the box first, then the field that
    // listens to it.
    static_cast<juce::Component&>(box).mouseDoubleClick(event);
    num.mouseDoubleClick(event.getEventRelativeTo(&num));

    EXPECT_TRUE(box.isBeingEdited());
    EXPECT_EQ(num.getValue(), 7.0);
    EXPECT_EQ(plainValue("gateSyncNum1"), 7.0f);
    box.hideEditor(true);
}

TEST(SyncDivMenuItems, TickOnlyTheShownDivision)
{
    const char* const labels[] { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T" };
    struct Case
    {
        int numerator, denominator, ticked; // ticked: item id, 0 for none
    };
    const Case cases[] { { 1, 4, 3 }, { 1, 24, 8 }, { 1, 1, 1 }, { 3, 4, 0 }, { 1, 5, 0 }, { 2, 12, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numerator) + "/" + juce::String(c.denominator));
        const auto menu = SyncDivMenu::create(c.numerator, c.denominator);
        juce::PopupMenu::MenuItemIterator items(menu);
        int id = 0;
        while (items.next())
        {
            const auto& item = items.getItem();
            ++id;
            EXPECT_EQ(item.itemID, id);
            EXPECT_EQ(item.text, labels[id - 1]);
            EXPECT_TRUE(item.isEnabled);
            EXPECT_EQ(item.isTicked, id == c.ticked);
        }
        EXPECT_EQ(id, 8);
    }
}

TEST_F(SyncDivField, ChosenDivisionIsUndoneInOneStep)
{
    setPlain("gateSyncNum1", 3.0f);
    setPlain("gateSyncDen1", 4.0f);
    processor.apvts.copyState(); // writes the parameters into the tree, inside the current step
    processor.undoManager.beginNewTransaction();

    SyncDivMenu::apply(6, num, den, processor.undoManager); // "1/8T"
    EXPECT_EQ(plainValue("gateSyncNum1"), 1.0f);
    EXPECT_EQ(plainValue("gateSyncDen1"), 12.0f);
    processor.apvts.copyState();
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "Sync division");

    ASSERT_TRUE(processor.undoManager.undo());
    EXPECT_EQ(plainValue("gateSyncNum1"), 3.0f);
    EXPECT_EQ(plainValue("gateSyncDen1"), 4.0f);
    EXPECT_EQ(num.getValue(), 3.0);
    EXPECT_EQ(den.getValue(), 4.0);
}

TEST_F(SyncDivField, DismissedMenuChangesNothing)
{
    processor.undoManager.beginNewTransaction("before");
    setPlain("gateSyncDen1", 5.0f);
    processor.apvts.copyState();
    for (int result : { 0, 9, -1 })
        SyncDivMenu::apply(result, num, den, processor.undoManager);
    processor.apvts.copyState();
    EXPECT_EQ(plainValue("gateSyncDen1"), 5.0f);
    EXPECT_EQ(processor.undoManager.getUndoDescription(), "before");
}

// Older states stored a division as an index into the menu's table; migration must read it the
// way the menu lists it.
TEST(SyncDivMenuItems, LegacyDivisionIndicesFollowTheMenu)
{
    using namespace mottleweft::stateTree;
    for (int index = 0; index < 8; ++index)
    {
        SCOPED_TRACE(index);
        juce::ValueTree tree("Parameters");
        setParamValue(tree, "lfoDiv2", index);
        MottleweftAudioProcessor::migrateLegacyDivParams(tree);
        EXPECT_EQ(finiteValue(findParam(tree, "lfoSyncNum2")).value_or(-1.0),
                  SyncDivMenu::kPresets[index].numerator);
        EXPECT_EQ(finiteValue(findParam(tree, "lfoSyncDen2")).value_or(-1.0),
                  SyncDivMenu::kPresets[index].denominator);
    }
}

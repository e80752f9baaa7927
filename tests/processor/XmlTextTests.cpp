// The screen in front of the XML parser: what a saved tree may contain, and what is refused before
// the recursive parser sees it.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "processor/XmlText.h"

namespace
{

std::unique_ptr<juce::XmlElement> parse(const std::string& text)
{
    return mottleweft::parseXmlText(text.data(), text.size());
}

// Each text of refused gives no element, each of accepted one.
void expectRefusedAndAccepted(std::initializer_list<const char*> refused, std::initializer_list<const char*> accepted)
{
    for (const auto* text : refused)
        EXPECT_EQ(parse(text), nullptr) << text;
    for (const auto* text : accepted)
        EXPECT_NE(parse(text), nullptr) << text;
}

std::string nested(int levels, const std::string& inner = {})
{
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<a>";
    text += inner;
    for (int level = 0; level < levels; ++level)
        text += "</a>";
    return text;
}

TEST(XmlText, AcceptsWhatTheFrameworkWritesAndPlainXml)
{
    MottleweftAudioProcessor processor;
    processor.apvts.state.setProperty("uiScale", 1.5, nullptr);
    const juce::String note = juce::CharPointer_UTF8("a < b & \"c\" 'd' \x01 \xc3\xa9");
    processor.apvts.state.appendChild(juce::ValueTree("Note", { { "text", note } }), nullptr);
    const auto written =
        processor.apvts.copyState().createXml()->toString(juce::XmlElement::TextFormat().singleLine());

    const auto xml = mottleweft::parseXmlText(written);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 245);
    EXPECT_EQ(xml->getChildByName("Note")->getStringAttribute("text"), note);

    const char* const accepted[] = {
        "<Parameters/>",
        "  <!-- before --> <?xml version=\"1.0\"?>\n<?other instruction?><Parameters a = 'x' b=\"y\"/>",
        "<Parameters><PARAM id=\"x\" value=\"1\"/><!-- <a><a><a> --><![CDATA[<a><a>]]><?pi "
        "<a>?></Parameters>",
        "<Parameters t=\"&amp;&LT;&quot;&apos;&gt;&#65;&#x41;&#X4a;\">text &amp; &#10; more</Parameters>",
        "<Parameters>\r\n\t<PARAM id=\"x\"\tvalue=\"1\"\n/>\r\n</Parameters> trailing text is never read <",
        "<Parameters><a></wrong></Parameters>",
    };
    for (const auto* text : accepted)
        EXPECT_NE(parse(text), nullptr) << text;

    EXPECT_EQ(parse("<Parameters t=\"&#65;&lt;\"/>")->getStringAttribute("t"), "A<");
}

TEST(XmlText, RefusesNestingBeyondTheLimit)
{
    ASSERT_EQ(mottleweft::maxXmlNesting, 16);
    EXPECT_NE(parse("<Parameters>" + nested(15) + "</Parameters>"), nullptr);
    EXPECT_NE(parse("<Parameters>" + nested(15, "<b/>") + "</Parameters>"), nullptr);
    EXPECT_EQ(parse("<Parameters>" + nested(16) + "</Parameters>"), nullptr);
    EXPECT_EQ(parse("<Parameters>" + nested(100000) + "</Parameters>"), nullptr);
    EXPECT_EQ(parse(std::string(200000, '<')), nullptr);

    // Closing tags bring the depth back down.
    std::string wide = "<Parameters>";
    for (int i = 0; i < 300; ++i)
        wide += nested(10);
    EXPECT_NE(parse(wide + "</Parameters>"), nullptr);
}

TEST(XmlText, RefusesTextOverTheSizeLimit)
{
    const auto tree = [](size_t totalBytes)
    {
        const std::string open = "<Parameters a=\"";
        const std::string close = "\"/>";
        return open + std::string(totalBytes - open.size() - close.size(), 'x') + close;
    };

    EXPECT_NE(parse(tree(mottleweft::maxXmlTextBytes)), nullptr);
    EXPECT_EQ(parse(tree(mottleweft::maxXmlTextBytes + 1)), nullptr);

    // A 0 byte ends the text, so what follows it does not count.
    const auto padded =
        "<Parameters/>" + std::string(1, '\0') + std::string(mottleweft::maxXmlTextBytes, 'x');
    EXPECT_NE(parse(padded), nullptr);
}

TEST(XmlText, RefusesMoreElementsOrAttributesThanTheLimits)
{
    const auto withChildren = [](int children)
    {
        std::string text = "<Parameters>";
        for (int i = 0; i < children; ++i)
            text += "<e" + std::to_string(i) + "/>";
        return text + "</Parameters>";
    };
    EXPECT_NE(parse(withChildren(mottleweft::maxXmlElements - 1)), nullptr);
    EXPECT_EQ(parse(withChildren(mottleweft::maxXmlElements)), nullptr);

    const auto withAttributes = [](int count)
    {
        // Spread over two elements: the limit is on the whole text.
        std::string text = "<Parameters><PARAM";
        for (int i = 0; i < count / 2; ++i)
            text += " a" + std::to_string(i) + "=\"\"";
        text += "/><PARAM";
        for (int i = count / 2; i < count; ++i)
            text += " a" + std::to_string(i) + "=''";
        return text + "/></Parameters>";
    };
    EXPECT_NE(parse(withAttributes(mottleweft::maxXmlAttributes)), nullptr);
    EXPECT_EQ(parse(withAttributes(mottleweft::maxXmlAttributes + 1)), nullptr);
}

TEST(XmlText, AnInstructionInsideAnElementMayBeFollowedOnlyByATag)
{
    // The framework's parser would loop for ever on the first six.
    expectRefusedAndAccepted(
        {
            "<a><?p?>x</a>",
            "<a>x<?p?>y</a>",
            "<a><?p?> \r\n\tx</a>",
            "<a><?p?>&amp;</a>",
            "<a><?p?><?q?><!-- c --><?r?>x</a>",
            "<a><b><?p?>x</b></a>",
            // The parser also counts the vertical tab, the form feed and, in some locales, blanks
            // beyond ASCII among its blanks; none of them is taken for one after an instruction.
            "<a><?p?>\v<b/></a>",
            "<a><?p?>\f</a>",
            "<a><?p?>\xe3\x80\x80<b/></a>",
        },
        {
            "<a><?p?></a>",
            "<a>x<?p?><b/></a>",
            "<a><?p?> \r\n\t<b/>x</a>",
            "<a><?p?><!-- c --><?q?><![CDATA[x]]>y</a>",
            "<a><?p?></b>x</a>",
        });
}

TEST(XmlText, RefusesAnElementThatNamesAnAttributeTwice)
{
    expectRefusedAndAccepted(
        {
            "<Parameters a=\"1\" a=\"2\"/>",
            "<Parameters><PARAM id=\"lfoD_sct0\" value=\"0\" value=\"4.0\"/></Parameters>",
            "<Parameters><PARAM id=\"bandGain0\" value=\"1\" id=\"bandGain1\"></PARAM></Parameters>",
            // A value tree takes the prefix off and holds the value as binary under the same name.
            "<Parameters><PARAM id=\"bandGain0\" value=\"1\" base64:value=\"AAAA\"/></Parameters>",
            "<Parameters base64:a=\"AAAA\" b=\"\" base64:a=\"AAAA\"/>",
        },
        {
            "<Parameters a=\"1\"><PARAM a=\"2\"/><PARAM a=\"3\"/></Parameters>",
            "<Parameters a=\"1\" A=\"2\" ab=\"3\" base64=\"4\" base64:b=\"AAAA\"/>",
        });
}

TEST(XmlText, RefusesWhatWouldSendTheParserOffTrack)
{
    const std::string deepInside = nested(40);
    const std::string refused[] = {
        // Declared entities expand recursively, and into elements.
        "<!DOCTYPE Parameters [<!ENTITY e \"<a/>\">]><Parameters>&e;</Parameters>",
        "<Parameters><!DOCTYPE x></Parameters>",
        // An unknown entity makes the parser look for the next ';' anywhere ahead.
        "<Parameters a=\"&q\"/>;\"<b x=\"" + deepInside + "\"/>",
        "<Parameters>&unknown;</Parameters>",
        "<Parameters>&amp</Parameters>",
        "<Parameters a=\"&#;\"/>",
        "<Parameters a=\"&#x123456789;\"/>",
        "<Parameters a=\"&#1234567890123;\"/>",
        "<Parameters a=\"&#12a;\"/>",
        // Malformed tags: the parser would stop inside them and read the rest as content.
        "<Parameters x y=\"" + deepInside + "\"/>",
        "<Parameters x=1/>",
        "<Parameters x=\"1/>",
        "< Parameters/>",
        "<Parameters><a / ></Parameters>",
        "<Parameters <!-- c --> a=\"1\"/>",
        "<Parameters><:ok/><\xc3\xa9/></Parameters>",
        // Left open.
        "<Parameters><!-- never closed",
        "<Parameters><![CDATA[ never closed",
        "<Parameters><? never closed",
        "<Parameters></Parameters",
        "<Parameters>",
        // Cut or broken UTF-8.
        "<Parameters a=\"\xf0",
        "<Parameters a=\"\xf0\x9f\x98\"/>",
        "<Parameters a=\"\x80\"/>",
        // Overlong forms ('r' in two bytes) and surrogates, which the framework's strings count
        // otherwise than they hold them: the text it writes back would be cut short.
        "<\xc1\xb2/>",
        "<Parameters a=\"\xe0\x81\xb2\"/>",
        "<Parameters a=\"\xed\xa0\x80\"/>",
        "<Parameters a=\"\xf4\x90\x80\x80\"/>",
        // No element.
        "",
        "   ",
        "text before <Parameters/>",
    };

    for (const auto& text : refused)
        EXPECT_EQ(parse(text), nullptr) << text;

    EXPECT_EQ(mottleweft::parseXmlText(nullptr, 10), nullptr);
}

} // namespace

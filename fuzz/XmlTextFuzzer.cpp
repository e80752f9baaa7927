// The XML pre-check with the framework's parser behind it, on any bytes: it must end, and what it
// lets through names no attribute twice in an element and, written out and read back, has the same
// elements with the same attributes (text, which no reader uses, may be written differently).

#include <cstddef>
#include <cstdint>
#include <set>

#include "processor/XmlText.h"
#include "support/FuzzCheck.h"

namespace
{

bool namesEveryAttributeOnce(const juce::XmlElement& element)
{
    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.insert(element.getAttributeName(i)).second)
            return false;

    for (const auto* child : element.getChildIterator())
        if (!namesEveryAttributeOnce(*child))
            return false;
    return true;
}

// The same tags, attributes and child elements, in the same order; text is not compared.
bool sameElements(const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes())
        return false;
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (a.getAttributeName(i) != b.getAttributeName(i) || a.getAttributeValue(i) != b.getAttributeValue(i))
            return false;

    const auto* childOfB = b.getFirstChildElement();
    for (const auto* childOfA = a.getFirstChildElement();; childOfA = childOfA->getNextElement())
    {
        while (childOfA != nullptr && childOfA->isTextElement())
            childOfA = childOfA->getNextElement();
        while (childOfB != nullptr && childOfB->isTextElement())
            childOfB = childOfB->getNextElement();

        if (childOfA == nullptr || childOfB == nullptr)
            return childOfA == childOfB;
        if (!sameElements(*childOfA, *childOfB))
            return false;
        childOfB = childOfB->getNextElement();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto xml = mottleweft::parseXmlText(reinterpret_cast<const char*>(data), size);
    if (xml == nullptr)
        return 0;

    fuzzsupport::require(namesEveryAttributeOnce(*xml), "an accepted element names each attribute once");

    const auto again = mottleweft::parseXmlText(xml->toString());
    fuzzsupport::require(again != nullptr && sameElements(*xml, *again),
                         "accepted XML, written out and read back, has the same elements");
    return 0;
}

#include "processor/MidiMapFile.h"

#include <climits>
#include <cstdlib>

#include "processor/XmlFile.h"

namespace MidiMapFile
{
namespace
{

// Reads text as atoi does: leading blanks and one sign, then digits up to the first other character,
// 0 without digits. Out-of-range numbers end at the int limits.
int parseController(const juce::String& text)
{
    const long value = std::strtol(text.toRawUTF8(), nullptr, 10);
    return (int) juce::jlimit((long) INT_MIN, (long) INT_MAX, value);
}

} // namespace

std::optional<std::vector<Entry>> read(const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;

    std::vector<Entry> entries;
    const auto document = mottleweft::readXmlFile(file);
    if (document == nullptr)
        return entries;

    for (const auto* child : document->getChildIterator())
    {
        const int cc = child->hasAttribute("cc") ? parseController(child->getStringAttribute("cc")) : -1;
        auto paramId = child->getStringAttribute("param");
        if (cc >= 0 && paramId.isNotEmpty())
            entries.push_back({ cc, std::move(paramId) });
    }
    return entries;
}

bool write(const juce::File& file, const std::map<int, juce::String>& ccToParam)
{
    file.getParentDirectory().createDirectory();

    juce::XmlElement root("MidiMap");
    for (const auto& [cc, paramId] : ccToParam)
    {
        auto* entry = root.createNewChildElement("Entry");
        entry->setAttribute("cc", cc);
        entry->setAttribute("param", paramId);
    }
    return mottleweft::replaceFileWithXml(file, root);
}

} // namespace MidiMapFile

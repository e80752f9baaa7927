#include "processor/XmlFile.h"

#include "processor/XmlText.h"

namespace mottleweft
{

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file)
{
    constexpr size_t byteOrderMarkBytes = 3;
    if (file.getSize() > (juce::int64) (maxXmlTextBytes + byteOrderMarkBytes))
        return {};

    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {};

    const auto* text = static_cast<const char*>(data.getData());
    auto length = data.getSize();
    if (length >= byteOrderMarkBytes && juce::CharPointer_UTF8::isByteOrderMark(text))
    {
        text += byteOrderMarkBytes;
        length -= byteOrderMarkBytes;
    }

    return parseXmlText(text, length);
}

bool replaceFileWithXml(const juce::File& file, const juce::XmlElement& xml)
{
    // A folder cannot be replaced; the framework would retry renaming onto it for half a second.
    if (file.isDirectory())
        return false;

    juce::MemoryOutputStream text;
    xml.writeTo(text);

    // The framework's own XmlElement::writeTo(File) takes a short write (a disk filling up) for
    // success and would put the cut file in place; the written length shows it.
    const juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(text.getData(), text.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().getSize() == (juce::int64) text.getDataSize()
           && temporary.overwriteTargetFileWithTemporary();
}

} // namespace mottleweft

#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"
#include "processor/XmlText.h"

namespace
{

// The framework's binary wrapper around XML: "VC2!", the text's length, the text, a 0 byte.
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int stateHeaderBytes = 8;

double currentValue(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}

} // namespace

void MottleweftAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

void MottleweftAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderBytes
        || juce::ByteOrder::littleEndianInt(data) != stateMagic)
        return;

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (length <= 0)
        return;

    const auto xml = mottleweft::parseXmlText(static_cast<const char*>(data) + stateHeaderBytes,
                                              (size_t) juce::jmin(length, sizeInBytes - stateHeaderBytes));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(apvts.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml(*xml);
    sanitizeLoadedState(tree, apvts, false);

    // The framework resets a parameter that the new tree has no child for to its default; a
    // child carrying the current value keeps it where it is.
    mottleweft::stateTree::appendMissingParameters(tree, apvts, currentValue);

    // Under the tree's lock: the new tree becomes the parameter tree and the undo history is
    // cleared.
    apvts.replaceState(tree);

    if (hostValuePublisher != nullptr)
        hostValuePublisher->publishAll();
}

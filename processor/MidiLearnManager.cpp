#include "processor/MidiLearnManager.h"

MidiLearnManager::~MidiLearnManager()
{
    // JUCE's MIDI thread holds its own callback lock while calling into this object, so the
    // devices are stopped and closed outside `lock` to avoid a deadlock with a late message.
    std::vector<std::unique_ptr<juce::MidiInput>> inputs;
    {
        const juce::ScopedLock scope(lock);
        inputs.swap(midiInputs);
    }

    for (auto& input : inputs)
        input->stop();
    inputs.clear();
}

juce::File MidiLearnManager::midiMapFile()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Mottleweft")
        .getChildFile("midimap.xml");
}

void MidiLearnManager::handleCC(int cc, int value, juce::AudioProcessorValueTreeState& state)
{
    const juce::ScopedLock scope(lock);

    if (learnTarget.isNotEmpty())
    {
        if (const auto bound = ccToParam.find(cc); bound != ccToParam.end())
            paramToCc.erase(bound->second);
        if (const auto old = paramToCc.find(learnTarget); old != paramToCc.end())
            ccToParam.erase(old->second);

        ccToParam[cc] = learnTarget;
        paramToCc[learnTarget] = cc;
        learnTarget.clear();
        mappingsDirty = true;
        return;
    }

    if (const auto bound = ccToParam.find(cc); bound != ccToParam.end())
        if (auto* parameter = state.getParameter(bound->second))
            parameter->setValueNotifyingHost((float) value / 127.0f);
}

int MidiLearnManager::getCCForParam(const juce::String& paramId) const
{
    const juce::ScopedLock scope(lock);
    const auto bound = paramToCc.find(paramId);
    return bound != paramToCc.end() ? bound->second : -1;
}

juce::String MidiLearnManager::getLearnTarget() const
{
    const juce::ScopedLock scope(lock);
    return learnTarget;
}

void MidiLearnManager::setLearnTarget(const juce::String& paramId)
{
    const juce::ScopedLock scope(lock);
    learnTarget = paramId;
}

void MidiLearnManager::cancelLearn()
{
    const juce::ScopedLock scope(lock);
    learnTarget.clear();
}

void MidiLearnManager::clearMapping(const juce::String& paramId)
{
    const juce::ScopedLock scope(lock);
    if (learnTarget == paramId)
        learnTarget.clear();

    const auto bound = paramToCc.find(paramId);
    if (bound == paramToCc.end())
        return;

    ccToParam.erase(bound->second);
    paramToCc.erase(bound);
    mappingsDirty = true;
}

void MidiLearnManager::clearAllMappings()
{
    const juce::ScopedLock scope(lock);
    learnTarget.clear();
    ccToParam.clear();
    paramToCc.clear();
    mappingsDirty = true;
}

void MidiLearnManager::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    if (message.getRawDataSize() < 3 || (data[0] & 0xF0) != 0xB0 || apvts == nullptr)
        return;

    handleCC(data[1], data[2], *apvts);
}

void MidiLearnManager::loadMidiMap()
{
    const auto file = midiMapFile();
    if (!file.existsAsFile())
        return;

    const juce::ScopedLock scope(lock);
    ccToParam.clear();
    paramToCc.clear();

    const auto document = juce::XmlDocument::parse(file);
    if (document == nullptr)
        return;

    for (const auto* entry : document->getChildIterator())
    {
        const int cc = entry->hasAttribute("cc") ? entry->getStringAttribute("cc").getIntValue() : -1;
        const auto param = entry->getStringAttribute("param");
        if (cc >= 0 && param.isNotEmpty())
        {
            ccToParam[cc] = param;
            paramToCc[param] = cc;
        }
    }
}

void MidiLearnManager::openMidiInputs()
{
    const juce::ScopedLock scope(lock);
    midiInputs.clear();

    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (auto input = juce::MidiInput::openDevice(device.identifier, this))
        {
            input->start();
            midiInputs.push_back(std::move(input));
        }
    }
}

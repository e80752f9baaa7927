#include "processor/MidiLearnManager.h"

#include <utility>

#include "processor/MidiMapFile.h"

MidiLearnManager::~MidiLearnManager()
{
    closeMidiInputs();
}

juce::File MidiLearnManager::midiMapFile()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Mottleweft")
        .getChildFile("midimap.xml");
}

MidiLearnManager::BindingNodes MidiLearnManager::makeBindingNodes(int cc, const juce::String& paramId)
{
    // Each node is allocated in a map of its own and taken out of it again.
    CcMap ccEntry { { cc, paramId } };
    ParamMap paramEntry { { paramId, cc } };

    BindingNodes nodes;
    nodes.cc = ccEntry.extract(ccEntry.begin());
    nodes.param = paramEntry.extract(paramEntry.begin());
    return nodes;
}

void MidiLearnManager::bind(BindingNodes& nodes)
{
    const int cc = nodes.cc.key();
    const auto& paramId = nodes.param.key();

    if (const auto bound = ccToParam.find(cc); bound != ccToParam.end())
    {
        nodes.replacedParam[0] = paramToCc.extract(bound->second);
        nodes.replacedCc[0] = ccToParam.extract(bound);
    }
    if (const auto old = paramToCc.find(paramId); old != paramToCc.end())
    {
        nodes.replacedCc[1] = ccToParam.extract(old->second);
        nodes.replacedParam[1] = paramToCc.extract(old);
    }

    ccToParam.insert(std::move(nodes.cc));
    paramToCc.insert(std::move(nodes.param));
}

void MidiLearnManager::handleCC(int cc, int value, juce::AudioProcessorValueTreeState& state)
{
    const juce::ScopedLock scope(lock);

    if (learnTarget.isNotEmpty())
    {
        // setLearnTarget made the nodes for learnTarget; only the controller number was unknown.
        jassert(!learnNodes.cc.empty() && !learnNodes.param.empty());
        learnNodes.cc.key() = cc;
        learnNodes.param.mapped() = cc;
        bind(learnNodes);
        learnTarget.clear();
        mappingsDirty.store(true, std::memory_order_relaxed);
        return;
    }

    if (const auto bound = ccToParam.find(cc); bound != ccToParam.end())
        if (auto* parameter = state.getParameter(bound->second))
            parameter->setValueNotifyingHost((float) value / 127.0f);
}

void MidiLearnManager::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    if (message.getRawDataSize() < 3 || (data[0] & 0xF0) != 0xB0 || apvts == nullptr)
        return;

    handleCC(data[1], data[2], *apvts);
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
    auto nodes = makeBindingNodes(0, paramId);
    {
        const juce::ScopedLock scope(lock);
        learnTarget = paramId;
        std::swap(learnNodes, nodes);
    }
    // nodes now holds the previous learn's leftovers, which are freed here, outside the lock.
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
    mappingsDirty.store(true, std::memory_order_relaxed);
}

void MidiLearnManager::clearAllMappings()
{
    const juce::ScopedLock scope(lock);
    learnTarget.clear();
    ccToParam.clear();
    paramToCc.clear();
    mappingsDirty.store(true, std::memory_order_relaxed);
}

void MidiLearnManager::loadMidiMap()
{
    const auto entries = MidiMapFile::read(midiMapFile());
    if (!entries.has_value())
        return;

    const juce::ScopedLock scope(lock);
    ccToParam.clear();
    paramToCc.clear();

    // Binding each entry like a learned one keeps both maps describing the same bindings even when
    // a hand-edited file names a controller or a parameter twice: the later entry wins.
    for (const auto& entry : *entries)
    {
        auto nodes = makeBindingNodes(entry.cc, entry.paramId);
        bind(nodes);
    }
}

void MidiLearnManager::saveMidiMapIfDirty()
{
    if (!mappingsDirty.load(std::memory_order_relaxed))
        return;

    CcMap bindings;
    {
        const juce::ScopedLock scope(lock);
        bindings = ccToParam;
        // Cleared together with the copy: a change made while the file is written marks the map
        // again and is written on the next call.
        mappingsDirty.store(false, std::memory_order_relaxed);
    }

    // A failed write leaves the earlier file as it was and is tried again on the next call, so that
    // bindings learned while the disk was full reach the file once it has room, even when nothing
    // changes after that.
    if (!MidiMapFile::write(midiMapFile(), bindings))
        mappingsDirty.store(true, std::memory_order_relaxed);
}

void MidiLearnManager::closeMidiInputs()
{
    std::vector<std::unique_ptr<juce::MidiInput>> inputs;
    {
        const juce::ScopedLock scope(lock);
        inputs.swap(midiInputs);
    }

    for (auto& input : inputs)
        input->stop();
    inputs.clear();
}

void MidiLearnManager::openMidiInputs()
{
    closeMidiInputs();

    // Opening a device takes the MIDI system's own lock, so it too happens outside `lock`.
    std::vector<std::unique_ptr<juce::MidiInput>> inputs;
    for (const auto& device : juce::MidiInput::getAvailableDevices())
    {
        if (auto input = juce::MidiInput::openDevice(device.identifier, this))
        {
            input->start();
            inputs.push_back(std::move(input));
        }
    }

    const juce::ScopedLock scope(lock);
    midiInputs = std::move(inputs);
}

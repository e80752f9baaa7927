/*
 * Stores presets as XML files and turns them back into parameter values. Names taken by save, load
 * and delete are resolved by presetFile, which yields an invalid file for names it rejects. Saving
 * writes a snapshot of the whole tree; loading does not swap the tree in but pushes its values one
 * by one through the parameters, so the host and the undo manager see them as edits. Loading and
 * resetting share one order: open a named undo step, push values, then record pending changes.
 */
#include "editor/PresetManager.h"

#include "editor/PresetTexts.h"
#include "editor/UndoSteps.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"
#include "processor/XmlFile.h"

namespace
{

const juce::String presetExtension = ".xml";
const juce::Identifier presetNameAttribute { "presetName" };

// The section flags a preset carries over to the live tree. The scale stays the window's own.
const juce::Identifier sectionFlags[] = { "uiSpectrumExpanded", "uiBandsExpanded", "uiGateExpanded",
                                          "uiLfoExpanded" };

// Sets a parameter as a user's edit would, so that the host records it as one gesture.
void pushValue(juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // Takes a normalised value from 0 to 1; callers holding a value in the parameter's own range
    // must convert it first.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}

} // namespace

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& apvtsToUse, const juce::File& folder)
    : apvts(&apvtsToUse),
      presetsDir(folder)
{
}

juce::File PresetManager::userPresetsDir()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Mottleweft")
        .getChildFile("Presets");
}

bool PresetManager::createPresetsDir() const
{
    return presetsDir.createDirectory().wasOk() && presetsDir.isDirectory();
}

juce::StringArray PresetManager::getPresetNames() const
{
    juce::StringArray names;
    for (const auto& file : presetsDir.findChildFiles(juce::File::findFiles, false, "*" + presetExtension,
                                                      juce::File::FollowSymlinks::yes))
        names.add(file.getFileNameWithoutExtension());

    names.sort(true);
    return names;
}

juce::File PresetManager::presetFile(const juce::String& name) const
{
    if (name.isEmpty())
        return {};

    // The leading "./" keeps a name that starts with '~' from being read as a home folder; a name
    // that still leads elsewhere ("..", separators) gives another parent or file name.
    const auto fileName = name + presetExtension;
    const auto file = presetsDir.getChildFile("./" + fileName);
    // For example, "a/b" resolves to b.xml inside a subfolder a, so the parent check rejects it.
    if (file.getParentDirectory() != presetsDir || file.getFileName() != fileName)
        return {};
    return file;
}

PresetManager::SaveResult PresetManager::savePreset(const juce::String& typedName) const
{
    SaveResult result;
    // The second trim is needed because dropping characters can expose blanks: "? Lead" becomes "
    // Lead" and then "Lead".
    result.name = juce::File::createLegalFileName(typedName.trim()).trim();
    if (result.name.isEmpty())
        return result;

    result.file = presetFile(result.name);
    if (result.file == juce::File())
    {
        result.status = SaveStatus::invalidName;
        return result;
    }

    // Set ahead of the work, so that both a failed conversion to XML and a failed write report it.
    result.status = SaveStatus::writeFailed;
    const auto xml = apvts->copyState().createXml();
    if (xml == nullptr)
        return result;
    // The name goes on the XML copy only; the live tree does not get the attribute.
    xml->setAttribute(presetNameAttribute, result.name);

    if (mottleweft::replaceFileWithXml(result.file, *xml))
        result.status = SaveStatus::saved;
    return result;
}

juce::ValueTree PresetManager::readPresetTree(const juce::File& file) const
{
    const auto xml = mottleweft::readXmlFile(file);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(apvts->state.getType().toString()))
        return {};
    return juce::ValueTree::fromXml(*xml);
}

PresetManager::LoadStatus PresetManager::loadPreset(const juce::String& name)
{
    const auto file = presetFile(name);
    if (!file.existsAsFile())
        return LoadStatus::notFound;

    auto tree = readPresetTree(file);
    if (!tree.isValid())
        return LoadStatus::notAPreset;

    MottleweftAudioProcessor::sanitizeLoadedState(tree, *apvts, true);

    // Begun only now, so that a preset that does not load leaves no named step open for whatever
    // change comes next.
    if (apvts->undoManager != nullptr)
        apvts->undoManager->beginNewTransaction(presetTexts::loadStep(name));

    for (const auto& child : tree)
    {
        if (!child.hasType(mottleweft::stateTree::paramType))
            continue;
        // An id this build has no parameter for yields null and is skipped. Stored values are in
        // the parameter's own range: in a linear range of 0 to 10, 2.5 is pushed as 0.25.
        if (auto* parameter = apvts->getParameter(child[mottleweft::stateTree::idProperty].toString()))
            pushValue(*parameter,
                      parameter->convertTo0to1((float) child[mottleweft::stateTree::valueProperty]));
    }
    // Must follow the pushes while the named step is still open, or the values could land in a
    // later step.
    mwRecordPendingChanges(*apvts);

    // A flag the preset lacks leaves the section as it is.
    for (const auto& flag : sectionFlags)
        if (tree.hasProperty(flag))
            apvts->state.setProperty(flag, tree[flag], nullptr);

    return LoadStatus::loaded;
}

bool PresetManager::deletePreset(const juce::String& name) const
{
    const auto file = presetFile(name);
    // deleteFile also returns true for a file that does not exist, so the check before it is what
    // makes true mean a deletion.
    return file.existsAsFile() && file.deleteFile();
}

void PresetManager::resetToDefaults()
{
    if (apvts->undoManager != nullptr)
        apvts->undoManager->beginNewTransaction(presetTexts::resetStep);

    // getDefaultValue is already normalised, so no conversion is needed here, unlike in
    // loadPreset.
    for (auto* parameter : apvts->processor.getParameters())
        pushValue(*parameter, parameter->getDefaultValue());
    mwRecordPendingChanges(*apvts);
}

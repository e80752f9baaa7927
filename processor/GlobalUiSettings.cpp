/*
 * Keeps interface layout values in a per-user XML properties file. The constructor lists the
 * layout keys, then opens the file; copyLayoutKeysInto walks that list to seed a state tree, while
 * setValue writes to the file without consulting the list.
 */
#include "processor/GlobalUiSettings.h"

#include "processor/NumberText.h"

GlobalUiSettings::GlobalUiSettings()
{
    // Only keys listed here reach the tree; the second field picks the read type, so a stored
    // "1.25" for uiScale arrives as the double 1.25 and "0" for uiGateExpanded as the integer 0.
    keys.add({ "uiScale", 0 });
    keys.add({ "uiSpectrumExpanded", 1 });
    keys.add({ "uiBandsExpanded", 1 });
    keys.add({ "uiGateExpanded", 1 });
    keys.add({ "uiLfoExpanded", 1 });

    propertiesFile = std::make_unique<juce::PropertiesFile>(settingsFile(), fileOptions());
}

juce::PropertiesFile::Options GlobalUiSettings::fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Mottleweft";
    options.filenameSuffix = "settings";
    options.folderName = "KORRAB";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 1000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File GlobalUiSettings::settingsFile()
{
#if JUCE_MAC
    // Built from the names in fileOptions; the other branch spells them out, so a rename must
    // change both.
    return fileOptions().getDefaultFile();
#else
    // JUCE's own default on Linux is ~/KORRAB; settings belong in the XDG config folder.
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("KORRAB")
        .getChildFile("Mottleweft.settings");
#endif
}

void GlobalUiSettings::copyLayoutKeysInto(juce::ValueTree& tree) const
{
    if (propertiesFile == nullptr || keys.isEmpty())
        return;

    for (const auto& key : keys)
    {
        // An absent key leaves the tree's property as it was instead of overwriting it with 0.
        if (!propertiesFile->containsKey(key.name))
            continue;

        // A floating-point number is read without the framework's reader, which overflows on some.
        if (key.isInt != 0)
            tree.setProperty(key.name, propertiesFile->getIntValue(key.name, 0), nullptr);
        else
            tree.setProperty(key.name, mottleweft::numberText::readDouble(propertiesFile->getValue(key.name)),
                             nullptr);
    }
}

void GlobalUiSettings::setValue(const juce::String& key, const juce::var& value)
{
    if (propertiesFile != nullptr)
        propertiesFile->setValue(key, value);
}

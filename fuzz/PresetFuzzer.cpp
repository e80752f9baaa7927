// Loading a preset file of any content. After each load every parameter holds a value within its
// range, the audio stays finite and the state saves and reloads to itself.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "editor/PresetManager.h"
#include "support/FuzzCheck.h"
#include "support/FuzzHome.h"
#include "support/ProcessorHost.h"

namespace
{

// Built once and never destroyed: the framework's own objects are torn down when the process ends,
// in an order that a processor destroyed after them would not survive.
fuzzsupport::ProcessorHost* host = nullptr;
PresetManager* presets = nullptr;

bool everyParameterInRange(const juce::AudioProcessor& processor)
{
    for (const auto* parameter : processor.getParameters())
    {
        const float value = parameter->getValue();
        if (!std::isfinite(value) || value < 0.0f || value > 1.0f)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryHome();
    host = new fuzzsupport::ProcessorHost();
    presets = new PresetManager(host->processor().apvts, PresetManager::userPresetsDir());
    fuzzsupport::require(presets->createPresetsDir(), "the presets folder can be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = presets->getPresetsDir().getChildFile("Fuzzed.xml");
    fuzzsupport::require(file.replaceWithData(data, size), "the preset file can be written");

    presets->loadPreset("Fuzzed");

    fuzzsupport::require(everyParameterInRange(host->processor()), "every parameter lies within its range");
    fuzzsupport::require(host->processesFinite(), "the audio after a loaded preset is finite");
    fuzzsupport::require(host->stateReloadsToItself(), "a loaded preset saves and reloads to itself");
    return 0;
}

/*
 * Turns the parameter list into the objects the host sees, then finds those objects again by id
 * for typed access. createParameterLayout expands the list into makeParameter calls and runs while
 * the processor's apvts member is being initialised. fillFrom expands the same list into lookUp
 * calls, so it needs that tree to exist and to be filled already.
 */
#include "processor/HostSafeParameter.h"
#include "processor/PluginProcessor.h"

namespace
{

// The enumerators are spelled exactly like the list's kind column, because the macros below paste
// that word after Kind::. ParameterPointers pastes the same word after juce::AudioParameter, so a
// new kind needs a matching JUCE class too.
enum class Kind
{
    Float,
    Bool,
    Int,
    Choice
};

std::unique_ptr<juce::RangedAudioParameter> makeParameter(Kind kind, const juce::String& id,
                                                          const juce::String& name, float start,
                                                          float end, float interval, float skew,
                                                          float defaultValue)
{
    const juce::ParameterID parameterId { id };

    switch (kind)
    {
        case Kind::Float:
            // The last argument turns symmetric skew off, so the skew bends the travel from the
            // start of the range. With skew 0.4 the middle of a 20 to 20000 control is 20 + 19980
            // x 0.5^2.5, about 3552.
            return std::make_unique<mottleweft::HostSafeFloat>(
                parameterId, name, juce::NormalisableRange<float>(start, end, interval, skew, false),
                defaultValue);
        case Kind::Bool:
            return std::make_unique<mottleweft::HostSafeBool>(parameterId, name, defaultValue >= 0.5f);
        case Kind::Int:
            return std::make_unique<mottleweft::HostSafeInt>(parameterId, name, (int) start, (int) end,
                                                              (int) defaultValue);
        case Kind::Choice:
        {
            juce::StringArray shapes;
            for (auto* shape : mottleweft::lfoShapeNames)
                shapes.add(shape);
            return std::make_unique<mottleweft::HostSafeChoice>(parameterId, name, shapes,
                                                                 (int) defaultValue);
        }
    }

    jassertfalse;
    return nullptr;
}

// The entry's declared pointer type selects the class to cast to, so the HostSafe objects made
// above have to derive from the matching juce::AudioParameter classes.
template <typename ParameterClass>
void lookUp(juce::AudioProcessorValueTreeState& state, const juce::String& id, ParameterClass*& entry)
{
    entry = dynamic_cast<ParameterClass*>(state.getParameter(id));
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout MottleweftAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve(mottleweft::numParameters);

    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        const juce::String bandName = mottleweft::bandNames[band];

// For band 2, bandGain becomes id "bandGain2" and name "HiMid Gain". The comparison with
// "bandCenter" is by text, so renaming that base in the list means changing it here as well.
#define MOTTLEWEFT_MAKE_BAND_PARAMETER(base, suffix, kind, start, end, interval, skew, def)          \
    parameters.push_back(makeParameter(Kind::kind, mottleweft::bandParamId(#base, band),               \
                                       bandName + suffix, start, end, interval, skew,                  \
                                       juce::String(#base) == "bandCenter"                             \
                                           ? mottleweft::bandCentreDefaults[band]                      \
                                           : def));
        MOTTLEWEFT_BAND_PARAMETERS(MOTTLEWEFT_MAKE_BAND_PARAMETER)
#undef MOTTLEWEFT_MAKE_BAND_PARAMETER
    }

#define MOTTLEWEFT_MAKE_GLOBAL_PARAMETER(id, name, kind, start, end, interval, skew, def) \
    parameters.push_back(makeParameter(Kind::kind, #id, name, start, end, interval, skew, def));
    MOTTLEWEFT_GLOBAL_PARAMETERS(MOTTLEWEFT_MAKE_GLOBAL_PARAMETER)
#undef MOTTLEWEFT_MAKE_GLOBAL_PARAMETER

    return { parameters.begin(), parameters.end() };
}

void ParameterPointers::fillFrom(juce::AudioProcessorValueTreeState& state)
{
    for (int band = 0; band < mottleweft::numBands; ++band)
    {
#define MOTTLEWEFT_LOOK_UP_BAND(base, suffix, kind, start, end, interval, skew, def) \
    lookUp(state, mottleweft::bandParamId(#base, band), base[(size_t) band]);
        MOTTLEWEFT_BAND_PARAMETERS(MOTTLEWEFT_LOOK_UP_BAND)
#undef MOTTLEWEFT_LOOK_UP_BAND
    }

#define MOTTLEWEFT_LOOK_UP_GLOBAL(id, name, kind, start, end, interval, skew, def) lookUp(state, #id, id);
    MOTTLEWEFT_GLOBAL_PARAMETERS(MOTTLEWEFT_LOOK_UP_GLOBAL)
#undef MOTTLEWEFT_LOOK_UP_GLOBAL
}

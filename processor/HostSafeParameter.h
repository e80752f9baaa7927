#pragma once

#include <atomic>
#include <cmath>
#include <type_traits>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's parameter classes, made safe against the values a host hands over unchecked.
// JUCE's VST3 wrapper limits a normalised value with jlimit, which lets NaN through, and its LV2
// wrapper converts port values as they come; the framework's classes would store a NaN as it is, so
// that it reached the signal path as a NaN pitch, scatter or gain. Here a NaN leaves the parameter
// as it was; infinities and other values beyond the range count as its nearer end, as the framework
// already takes them. Whatever thread sets the value (the audio thread for host automation), no
// allocation and no lock.
namespace mottleweft
{

// A parameter whose range snaps a NaN to the parameter's current value. A float, integer or choice
// parameter so never stores a NaN, not even for a moment: the framework passes every value it sets
// through that snapping. The range is the framework's own in every other respect.
template <typename Base>
class NanKeepingParameter : public Base
{
public:
    template <typename... Arguments>
    explicit NanKeepingParameter(Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...)
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return nanKeepingRange; }

private:
    float currentValue() const noexcept
    {
        if constexpr (std::is_same_v<Base, juce::AudioParameterChoice>)
            return (float) this->getIndex();
        else if constexpr (std::is_same_v<Base, juce::AudioParameterBool>)
            return this->get() ? 1.0f : 0.0f;
        else
            return (float) this->get();
    }

    juce::NormalisableRange<float> makeNanKeepingRange() const
    {
        const auto& own = Base::getNormalisableRange();
        const auto snap = [this](float, float, float plain)
        { return std::isnan(plain) ? currentValue() : Base::getNormalisableRange().snapToLegalValue(plain); };

        // The float and switch ranges convert by their skew alone; the integer and choice classes
        // build theirs from conversion functions, which are taken over as they are.
        juce::NormalisableRange<float> guarded = [&]
        {
            if constexpr (std::is_same_v<Base, juce::AudioParameterFloat>
                          || std::is_same_v<Base, juce::AudioParameterBool>)
                return juce::NormalisableRange<float>(own.start, own.end, nullptr, nullptr, snap);
            else
                return juce::NormalisableRange<float>(
                    own.start, own.end,
                    [this](float, float, float proportion)
                    { return Base::getNormalisableRange().convertFrom0to1(proportion); },
                    [this](float, float, float plain)
                    { return Base::getNormalisableRange().convertTo0to1(plain); },
                    snap);
        }();
        guarded.interval = own.interval;
        guarded.skew = own.skew;
        guarded.symmetricSkew = own.symmetricSkew;
        return guarded;
    }

    const juce::NormalisableRange<float> nanKeepingRange = makeNanKeepingRange();
};

using HostSafeFloat = NanKeepingParameter<juce::AudioParameterFloat>;
using HostSafeInt = NanKeepingParameter<juce::AudioParameterInt>;
using HostSafeChoice = NanKeepingParameter<juce::AudioParameterChoice>;

// A switch, which the framework stores as the normalised value it is given, range or none: a value
// that is not within 0 to 1 is put right within the same call, before it returns to the host. Until
// then a NaN reads as off, as the framework reads it. Its range snaps a NaN to the switch's state,
// so that what the editor shows for a NaN passed on to it is the state the switch keeps.
class HostSafeBool : public NanKeepingParameter<juce::AudioParameterBool>
{
public:
    using NanKeepingParameter::NanKeepingParameter;

protected:
    void valueChanged(bool) override
    {
        auto& parameter = static_cast<juce::AudioProcessorParameter&>(*this);
        const float stored = parameter.getValue();
        if (stored >= 0.0f && stored <= 1.0f)
        {
            lastUsable.store(stored, std::memory_order_relaxed);
            return;
        }

        // The framework's own setValue stores the replacement and calls here again with it.
        parameter.setValue(std::isnan(stored) ? lastUsable.load(std::memory_order_relaxed)
                                              : juce::jlimit(0.0f, 1.0f, stored));
    }

private:
    // The last normalised value within 0 to 1; the default until the first is set.
    std::atomic<float> lastUsable { get() ? 1.0f : 0.0f };
};

} // namespace mottleweft

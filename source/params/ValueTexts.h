#pragma once

#include <juce_core/juce_core.h>

// Value-to-text functions of the parameters. Each takes a value on the parameter's own range
// (0..maximum). Out-of-range and non-finite values give a defined text: "Unknown" for the
// enumerations, "-" for the numeric forms.
namespace ValueTexts
{
enum class Kind
{
    twoDecimals,
    timesTen,
    timesTwelve,
    bipolar,
    steps,
    octaveNames,
    portamentoNames,
    waveformNames,
    pwmSourceNames,
    footageNames,
    subOscillatorNames,
    envelopeModeNames,
    vcaNames,
    lfoRate,    // the text the engine last published for the LFO rate
    arpSeqRate, // the text the engine last published for the arpeggiator and sequencer rate
};

juce::String twoDecimals (float value);

// Name number floor(value * (names - 1) + 0.5) of a list, or "Unknown" when that index is outside it.
juce::String enumerated (float value, const char* const* names, int numNames);

// Texts of every kind except the two rate texts, which need the published rates.
juce::String format (Kind kind, float value);
} // namespace ValueTexts

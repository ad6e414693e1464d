/*
 * Turns parameter values into display texts. Name lists are indexed by rounding, numeric forms are
 * scaled and shown with two decimals, and one form shows a step count. Non-finite or out-of-range
 * input gives "-" or "Unknown". The two rate kinds are not formatted here: format asserts on them
 * and returns an empty text.
 */
#include "ValueTexts.h"

#include <cmath>

namespace ValueTexts
{
namespace
{
const char* const octaveNames[] { "Low", "Normal", "High" };
const char* const portamentoNames[] { "Auto", "Off", "On" };
const char* const waveformNames[] { "Triangle", "Rectangle", "Random", "Noise" };
const char* const pwmSourceNames[] { "Envelope", "Manual", "LFO" };
const char* const footageNames[] { "16'", "8'", "4'", "2'" };
const char* const subOscillatorNames[] { "-2 Oct/50%PW", "-2 Octave", "-1 Octave" };
const char* const envelopeModeNames[] { "LFO", "Gate", "Gate + Trigger" };
const char* const vcaNames[] { "Gate", "Envelope" };

// The list length is deduced from the array type, so the name list and its count cannot disagree.
template <size_t N>
juce::String fromList (float value, const char* const (&names)[N])
{
    return enumerated (value, names, (int) N);
}

const juce::String unknownText { "Unknown" };
const juce::String invalidNumberText { "-" };
} // namespace

juce::String twoDecimals (float value)
{
    if (! std::isfinite (value))
        return invalidNumberText;
    return juce::String ((double) value, 2);
}

juce::String enumerated (float value, const char* const* names, int numNames)
{
    // The index is computed in single precision; a value that would floor below 0 or past the
    // list (or is not a number) names no entry.
    const float position = std::floor (value * (float) (numNames - 1) + 0.5f);
    // A NaN position fails both comparisons and so gives "Unknown". With three names, 0.74 gives
    // floor(1.98) = 1, "Normal", and 0.76 gives floor(2.02) = 2, "High". A value of 1.3 gives
    // floor(3.1) = 3, which is past the list.
    if (! (position >= 0.0f && position <= (float) (numNames - 1)))
        return unknownText;
    return names[(int) position];
}

juce::String format (Kind kind, float value)
{
    switch (kind)
    {
        case Kind::twoDecimals:
            return twoDecimals (value);
        case Kind::timesTen:
            // For example, 0.25 gives "2.50".
            return twoDecimals (10.0f * value);
        case Kind::timesTwelve:
            return twoDecimals (12.0f * value);
        case Kind::bipolar:
            // Maps 0..1 onto -1..1: 0 gives "-1.00" and 0.5 gives "0.00".
            return twoDecimals (2.0f * value - 1.0f);
        case Kind::steps:
        {
            if (! std::isfinite (value))
                return invalidNumberText;
            // The step count is floored and then clamped to 1..96. A value of 0.5 gives 48, 0
            // gives 1, and 1.2 gives 115, which is clamped to 96.
            const float steps = std::floor (96.0f * value);
            return juce::String ((int) juce::jlimit (1.0f, 96.0f, steps));
        }
        case Kind::octaveNames:
            return fromList (value, octaveNames);
        case Kind::portamentoNames:
            return fromList (value, portamentoNames);
        case Kind::waveformNames:
            return fromList (value, waveformNames);
        case Kind::pwmSourceNames:
            return fromList (value, pwmSourceNames);
        case Kind::footageNames:
            return fromList (value, footageNames);
        case Kind::subOscillatorNames:
            return fromList (value, subOscillatorNames);
        case Kind::envelopeModeNames:
            return fromList (value, envelopeModeNames);
        case Kind::vcaNames:
            return fromList (value, vcaNames);
        case Kind::lfoRate:
        case Kind::arpSeqRate:
            // The rate kinds fall through to the assertion below.
            break;
    }
    jassertfalse; // the rate texts are formatted by Params from the published rates
    return {};
}
} // namespace ValueTexts

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Every text the parts of the plug-in share: parameter IDs, metadata attribute names, settings keys,
// the preset file extension and the note-name table. Lookups that use them are case-sensitive.

// The 77 parameter IDs in parameter-index order. Each constant is named after its own text.
#define ZEM_FOR_EACH_PARAMETER_ID(X)                                                                   \
    X (modulation) X (volume) X (masterfinetune) X (octavetranspose) X (portamentomode)               \
    X (portamentointensity) X (midilearn) X (midilearndelete) X (polymode) X (panic) X (lforate)      \
    X (lfowaveform) X (lfotrigger) X (lfosync) X (lfoinverted) X (dcolfovalue) X (dcopwmvalue)        \
    X (dcopwmmode) X (dcorange) X (dcolfovaluesnap) X (pulsevolume) X (sawvolume) X (suboscvolume)    \
    X (suboscmode) X (noisevolume) X (whitenoiseenabled) X (filtercutoff) X (filterresonance)         \
    X (filterenvelopevalue) X (filtermodulationvalue) X (filterkeyboardvalue)                         \
    X (filterenvelopevaluefullrange) X (filtervolumecorrection) X (vcamode) X (adsrmode)              \
    X (adsrattack) X (adsrdecay) X (adsrsustain) X (adsrrelease) X (controlbenderfilter)              \
    X (controlbenderdco) X (controlbendermodulation) X (controlvelocityvolume)                        \
    X (controlvelocityenvelope) X (arpseqlock) X (arpseqhold) X (arpseqsyncenabled) X (arpseqtempo)   \
    X (arpseqlength) X (arpenabled) X (arpmode) X (arpseqsyncmode) X (seqenabled) X (seqrecord)       \
    X (portamentolinear) X (resetseq) X (mainsyncmode) X (adsrdecklick) X (loadsequencerpreset)       \
    X (arpseqshuffle) X (noisefloor) X (fmpulse) X (fmsaw) X (fmsubosc) X (fmnoise) X (fmintensity)   \
    X (seqpauserecord) X (engineoff) X (presetup) X (presetdown) X (midilock) X (mpeEnabled)          \
    X (mtsEnabled) X (distortionamount) X (filter12db) X (pitchwheel) X (modulationwheel)

namespace ParameterIds
{
#define ZEM_DECLARE_PARAMETER_ID(name) inline const juce::String name { #name };
ZEM_FOR_EACH_PARAMETER_ID (ZEM_DECLARE_PARAMETER_ID)
#undef ZEM_DECLARE_PARAMETER_ID
} // namespace ParameterIds

namespace PresetMetadataKeys
{
inline const juce::String author { "author" };
inline const juce::String soundbank { "soundbank" };
inline const juce::String tags { "tags" };
inline const juce::String description { "description" };
} // namespace PresetMetadataKeys

namespace SettingsKeys
{
inline const juce::String midiProgramChangeDisabled { "midiprogramchangedisabled" };
inline const juce::String midiOutputDisabled { "midioutputdisabled" };
inline const juce::String backgroundColourType { "backgroundColourType" };
inline const juce::String keyboardVisible { "keyboardvisible" };
inline const juce::String tuningDirectory { "tuningDirectory" };
inline const juce::String browserScale { "BrowserScale" };
} // namespace SettingsKeys

// Preset file extension without its dot.
inline const juce::String presetExtension { "grumblor" };

// Typeface name that painters hand to the shared font helper.
inline const juce::String defaultTypefaceName { "default" };

// Colours of the MPE settings panel.
constexpr std::uint32_t mpeDarkColour = 0xff333333;
constexpr std::uint32_t mpeLightColour = 0xffcccccc;
constexpr std::uint32_t mpeCurveColour = 0xffcccccc;

// Note names "C-5" (index 0) to "B11" (index 203); index 60 is "C0".
constexpr int kNumNoteNames = 204;
const std::array<juce::String, kNumNoteNames>& noteNames();

// Parameter indices (0..76) named after their IDs, for code that dispatches on a parameter.
enum class ParameterIndex : int
{
#define ZEM_DECLARE_PARAMETER_INDEX(name) name,
    ZEM_FOR_EACH_PARAMETER_ID (ZEM_DECLARE_PARAMETER_INDEX)
#undef ZEM_DECLARE_PARAMETER_INDEX
};

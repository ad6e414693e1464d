/*
 * Checks the parameters that Params builds on a dummy processor against a table written out
 * separately. The checks cover ID, display name, range, default, flags and default text of each
 * one, which parameters the host sees and which sit on a second tree, the texts on each side of
 * enumeration switch points, the starting program and MIDI map, lookups that find nothing, and
 * rate texts that show what was last published. The fixture gives every test a fresh owner and
 * Params, so no test sees another's changes.
 */
#include "params/Params.h"

#include <gtest/gtest.h>

namespace
{
// One row of expectations. index is the position that getParameterByIndex must resolve, maxValue
// is the range end (the start is always expected to be 0), and defaultText is the text of the
// default value.
struct ExpectedParameter
{
    int index;
    const char* id;
    const char* displayName;
    float defaultValue;
    float maxValue;
    bool meta;
    bool automatable;
    const char* defaultText;
};

// What hosts and stored documents rely on, written out independently of the parameter table.
// clang-format off
const ExpectedParameter expectedParameters[] {
        {  0, "modulation", "modulation", 0.0f, 1.0f, false, true, "0.00" },
        {  1, "volume", "Volume", 0.5f, 1.0f, false, true, "5.00" },
        {  2, "masterfinetune", "Master Fine Tune", 0.5f, 1.0f, false, true, "0.00" },
        {  3, "octavetranspose", "Octave Transpose", 0.6f, 1.0f, false, true, "Normal" },
        {  4, "portamentomode", "Portamento Mode", 0.6f, 1.0f, false, true, "Off" },
        {  5, "portamentointensity", "Portamento Intensity", 0.0f, 1.0f, false, true, "0.00" },
        {  6, "midilearn", "Midi Learn", 0.0f, 1.0f, false, false, "0.00" },
        {  7, "midilearndelete", "Midi Learn Delete", 0.0f, 1.0f, false, false, "0.00" },
        {  8, "polymode", "Polymode", 0.0f, 1.0f, false, true, "0.00" },
        {  9, "panic", "Panic", 0.0f, 1.0f, false, true, "0.00" },
        { 10, "lforate", "Lfo Rate", 0.5f, 1.0f, false, true, "" },
        { 11, "lfowaveform", "Lfo Waveform", 0.0f, 1.0f, false, true, "Triangle" },
        { 12, "lfotrigger", "Lfo Trigger", 0.0f, 1.0f, false, true, "0.00" },
        { 13, "lfosync", "Lfo Sync", 0.0f, 1.0f, false, true, "0.00" },
        { 14, "lfoinverted", "Lfo Inverted", 0.0f, 1.0f, false, true, "0.00" },
        { 15, "dcolfovalue", "Dco Lfo", 0.0f, 1.0f, false, true, "0.00" },
        { 16, "dcopwmvalue", "Dco PWM", 0.0f, 1.0f, false, true, "0.00" },
        { 17, "dcopwmmode", "Dco PWM Mode", 0.0f, 1.0f, false, true, "Envelope" },
        { 18, "dcorange", "Dco Range", 0.3f, 1.0f, false, true, "8'" },
        { 19, "dcolfovaluesnap", "Dco Lfo Value Snap", 0.0f, 1.0f, false, true, "0.00" },
        { 20, "pulsevolume", "Pulse Volume", 0.0f, 1.0f, false, true, "0.00" },
        { 21, "sawvolume", "Saw Volume", 1.0f, 1.0f, false, true, "10.00" },
        { 22, "suboscvolume", "Sub Osc Volume", 1.0f, 1.0f, false, true, "10.00" },
        { 23, "suboscmode", "Sub Osc Mode", 0.0f, 1.0f, false, true, "-2 Oct/50%PW" },
        { 24, "noisevolume", "Noise Volume", 0.0f, 1.0f, false, true, "0.00" },
        { 25, "whitenoiseenabled", "White Noise Enabled", 0.0f, 1.0f, false, true, "0.00" },
        { 26, "filtercutoff", "Filter Cutoff", 1.0f, 1.0f, false, true, "10.00" },
        { 27, "filterresonance", "Filter Resonance", 0.0f, 1.0f, false, true, "0.00" },
        { 28, "filterenvelopevalue", "Filter Envelope", 0.0f, 1.0f, false, true, "0.00" },
        { 29, "filtermodulationvalue", "Filter Modulation", 0.0f, 1.0f, false, true, "0.00" },
        { 30, "filterkeyboardvalue", "Filter Keyboard", 1.0f, 1.0f, false, true, "10.00" },
        { 31, "filterenvelopevaluefullrange", "Filter Evnelope Full Range", 0.0f, 1.0f, false, true, "0.00" },
        { 32, "filtervolumecorrection", "Filter Volume Correction", 0.0f, 1.0f, false, true, "0.00" },
        { 33, "vcamode", "Vca Mode", 0.0f, 1.0f, false, true, "Gate" },
        { 34, "adsrmode", "Adsr Mode", 1.0f, 1.0f, false, true, "Gate + Trigger" },
        { 35, "adsrattack", "Adsr Attack", 0.0f, 1.0f, false, true, "0.00" },
        { 36, "adsrdecay", "Adsr Decay", 0.5f, 1.0f, false, true, "5.00" },
        { 37, "adsrsustain", "Adsr Sustain", 0.0f, 1.0f, false, true, "0.00" },
        { 38, "adsrrelease", "Adsr Release", 0.0f, 1.0f, false, true, "0.00" },
        { 39, "controlbenderfilter", "Bender Filter", 0.0f, 1.0f, false, true, "0.00" },
        { 40, "controlbenderdco", "Bender Dco", 0.0f, 1.0f, false, true, "0.00" },
        { 41, "controlbendermodulation", "Bender Modulation", 0.0f, 1.0f, false, true, "0.00" },
        { 42, "controlvelocityvolume", "Velocity Volume", 0.0f, 1.0f, false, true, "0.00" },
        { 43, "controlvelocityenvelope", "Velocity Envelope", 0.0f, 1.0f, false, true, "0.00" },
        { 44, "arpseqlock", "Arp / Seq Lock", 0.0f, 1.0f, false, false, "0.00" },
        { 45, "arpseqhold", "Arp / Seq Hold", 0.0f, 1.0f, false, true, "0.00" },
        { 46, "arpseqsyncenabled", "Arp / Seq Sync Enabled", 1.0f, 1.0f, false, true, "1.00" },
        { 47, "arpseqtempo", "Arp / Seq Tempo", 0.3f, 1.0f, false, true, "" },
        { 48, "arpseqlength", "Arp / Seq Length", 1.0f/6.0f, 1.0f, false, true, "16" },
        { 49, "arpenabled", "Arp Enabled", 0.0f, 1.0f, true, true, "0.00" },
        { 50, "arpmode", "Arp Mode", 0.0f, 6.0f, false, true, "0.00" },
        { 51, "arpseqsyncmode", "Unused!", 0.0f, 3.0f, false, true, "0.00" },
        { 52, "seqenabled", "Seq Enabled", 0.0f, 1.0f, true, true, "0.00" },
        { 53, "seqrecord", "Seq Record", 0.0f, 1.0f, false, true, "0.00" },
        { 54, "portamentolinear", "Portamento Linear", 0.0f, 1.0f, false, true, "0.00" },
        { 55, "resetseq", "Seq Reset", 0.0f, 1.0f, false, true, "0.00" },
        { 56, "mainsyncmode", "Main Sync Mode", 0.0f, 3.0f, false, true, "0.00" },
        { 57, "adsrdecklick", "Adsr De-Click", 0.0f, 1.0f, false, true, "0.00" },
        { 58, "loadsequencerpreset", "Load Sequencer Preset", 0.0f, 1.0f, false, true, "0.00" },
        { 59, "arpseqshuffle", "Arp / Seq Suffle", 0.0f, 1.0f, false, true, "0.00" },
        { 60, "noisefloor", "Noise Floor", 0.0f, 1.0f, false, true, "0.00" },
        { 61, "fmpulse", "Fm Pulse", 0.0f, 1.0f, true, true, "0.00" },
        { 62, "fmsaw", "Fm Saw", 0.0f, 1.0f, true, true, "0.00" },
        { 63, "fmsubosc", "Fm Sub Osc", 0.0f, 1.0f, true, true, "0.00" },
        { 64, "fmnoise", "Fm Noise", 0.0f, 1.0f, true, true, "0.00" },
        { 65, "fmintensity", "Fm Intensity", 0.0f, 1.0f, false, true, "0.00" },
        { 66, "seqpauserecord", "Seq Pause Record", 0.0f, 1.0f, false, true, "0.00" },
        { 67, "engineoff", "sound engine off", 0.0f, 1.0f, false, true, "0.00" },
        { 68, "presetup", "next preset", 0.0f, 1.0f, true, false, "0.00" },
        { 69, "presetdown", "previous preset", 0.0f, 1.0f, true, false, "0.00" },
        { 70, "midilock", "midi lock", 0.0f, 1.0f, false, false, "0.00" },
        { 71, "mpeEnabled", "MPE enabled", 0.0f, 1.0f, false, true, "0.00" },
        { 72, "mtsEnabled", "MTS Microtuning Active", 0.0f, 1.0f, false, true, "0.00" },
        { 73, "distortionamount", "Distortion", 0.0f, 1.0f, false, true, "0.00" },
        { 74, "filter12db", "12 db Filter", 0.0f, 1.0f, false, true, "0.00" },
        { 75, "pitchwheel", "pitch wheel", 0.5f, 1.0f, true, false, "0.00" },
        { 76, "modulationwheel", "modulation wheel", 0.0f, 1.0f, true, false, "0.00" },};
// clang-format on

struct ParamsFixture : testing::Test
{
    // owner is declared before params, and members are built in declaration order, so owner
    // already exists when params is constructed with it.
    AudioProcessorDummy owner;
    Params params { owner };
};

// Calls through this reference use the AudioProcessorParameter interface, whose getValue and
// getText work on normalised values in [0, 1].
const juce::AudioProcessorParameter& asBase (const juce::AudioParameterFloat& parameter) { return parameter; }
} // namespace

// Both lookups, by index and by ID, must return the same object. Every range must be linear and
// continuous (start 0, interval 0, skew 1), and get() must return the default in range units:
// arpmode, for example, runs from 0 to 6. The default text is asked for the current normalised
// value.
TEST_F (ParamsFixture, EveryParameterHasItsIdNameRangeDefaultFlagsAndDefaultText)
{
    // The table must have one row per parameter, and the counter used while registering must end
    // at that same number.
    ASSERT_EQ (std::size (expectedParameters), (size_t) kNumParameters);
    EXPECT_EQ (params.nextParameterIndex, kNumParameters);

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        auto* byIndex = params.getParameterByIndex (expected.index);
        ASSERT_NE (byIndex, nullptr);
        EXPECT_EQ (byIndex, params.getParameter (expected.id));
        EXPECT_EQ (byIndex->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (byIndex->getName (100), juce::String (expected.displayName));
        EXPECT_EQ (byIndex->range.start, 0.0f);
        EXPECT_EQ (byIndex->range.end, expected.maxValue);
        EXPECT_EQ (byIndex->range.interval, 0.0f);
        EXPECT_EQ (byIndex->range.skew, 1.0f);
        EXPECT_FLOAT_EQ (byIndex->get(), expected.defaultValue);
        EXPECT_EQ (byIndex->isMetaParameter(), expected.meta);
        EXPECT_EQ (byIndex->isAutomatable(), expected.automatable);
        EXPECT_EQ (byIndex->getVersionHint(), 1);
        EXPECT_EQ (asBase (*byIndex).getText (asBase (*byIndex).getValue(), 100), juce::String (expected.defaultText));

        // Parameters below kNumHostParameters keep their own index. The rest are numbered from 0
        // on the second tree: if kNumHostParameters were 75, pitchwheel at 75 would report 0 and
        // modulationwheel at 76 would report 1.
        const bool onHostTree = expected.index < kNumHostParameters;
        EXPECT_EQ (byIndex->getParameterIndex(), onHostTree ? expected.index : expected.index - kNumHostParameters);
    }
}

// The host's list must have exactly kNumHostParameters entries, and neither wheel may appear in
// it.
TEST_F (ParamsFixture, HostSeesSeventyFiveParametersWithoutTheWheels)
{
    const auto& hostParameters = owner.getParameters();
    ASSERT_EQ (hostParameters.size(), kNumHostParameters);
    for (auto* parameter : hostParameters)
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        EXPECT_NE (id, ParameterIds::pitchwheel);
        EXPECT_NE (id, ParameterIds::modulationwheel);
    }
    // The two parameters left off the host's list sit on dummyProcessor. getParameter still finds
    // pitchwheel there through noHostTreeState, so lookup by ID covers both trees.
    EXPECT_EQ (params.dummyProcessor->getParameters().size(), 2);
    EXPECT_EQ (params.getParameter (ParameterIds::pitchwheel), params.noHostTreeState->getParameter (ParameterIds::pitchwheel));
}

// Pairs of neighbouring values, such as octavetranspose at 0.24 and 0.25 or vcamode at 0.49 and
// 0.5, show where an enumeration's text switches. End values check the extremes of wider ranges,
// such as arpmode at 6.
TEST_F (ParamsFixture, EnumerationsSwitchAtTheirRoundingPoints)
{
    struct Case { const juce::String& id; float value; const char* text; };
    const Case cases[] {
        { ParameterIds::octavetranspose, 0.24f, "Low" },       { ParameterIds::octavetranspose, 0.25f, "Normal" },
        { ParameterIds::octavetranspose, 0.75f, "High" },      { ParameterIds::portamentomode, 0.24f, "Auto" },
        { ParameterIds::portamentomode, 0.75f, "On" },         { ParameterIds::lfowaveform, 0.16f, "Triangle" },
        { ParameterIds::lfowaveform, 0.17f, "Rectangle" },     { ParameterIds::lfowaveform, 0.5f, "Random" },
        { ParameterIds::lfowaveform, 0.84f, "Noise" },         { ParameterIds::dcopwmmode, 0.25f, "Manual" },
        { ParameterIds::dcopwmmode, 0.75f, "LFO" },            { ParameterIds::dcorange, 0.0f, "16'" },
        { ParameterIds::dcorange, 0.5f, "4'" },                { ParameterIds::dcorange, 1.0f, "2'" },
        { ParameterIds::suboscmode, 0.25f, "-2 Octave" },      { ParameterIds::suboscmode, 0.75f, "-1 Octave" },
        { ParameterIds::adsrmode, 0.24f, "LFO" },              { ParameterIds::adsrmode, 0.5f, "Gate" },
        { ParameterIds::vcamode, 0.49f, "Gate" },              { ParameterIds::vcamode, 0.5f, "Envelope" },
        { ParameterIds::arpseqlength, 0.0f, "1" },             { ParameterIds::arpseqlength, 1.0f / 96.0f, "1" },
        { ParameterIds::arpseqlength, 1.0f, "96" },            { ParameterIds::arpmode, 6.0f, "6.00" },
        { ParameterIds::mainsyncmode, 3.0f, "3.00" },          { ParameterIds::controlbenderdco, 1.0f, "12.00" },
        { ParameterIds::masterfinetune, 0.0f, "-1.00" },       { ParameterIds::volume, 1.0f, "10.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " at " + juce::String (c.value));
        auto* parameter = params.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // getText takes a normalised value, so each plain value is converted first. For arpmode,
        // whose range is 0 to 6, the value 6.0 becomes 1.0 and reads "6.00".
        EXPECT_EQ (asBase (*parameter).getText (parameter->convertTo0to1 (c.value), 100), juce::String (c.text));
    }
}

// A fresh Params starts on the "Startup" program with no preset path and every MIDI map entry at
// zero. The wheels sit at indices 75 and 76, and the pitch wheel starts at its middle value, 0.5.
TEST_F (ParamsFixture, StartsWithAnEmptyMapAndTheStartupProgram)
{
    EXPECT_EQ (params.programName, "Startup");
    EXPECT_TRUE (params.currentPresetPath.isEmpty());
    for (const auto& entry : params.midiMap)
        EXPECT_EQ (entry.load(), 0);
    EXPECT_FLOAT_EQ (params.getValue (ParameterIds::volume), 0.5f);
    EXPECT_FLOAT_EQ (params.getValue (ParameterIds::pitchwheel), 0.5f);
    EXPECT_FLOAT_EQ (params.getValue (ParameterIds::arpmode), 0.0f);
    EXPECT_EQ (params.getParameterByIndex (75)->paramID, ParameterIds::pitchwheel);
    EXPECT_EQ (params.getParameterByIndex (76)->paramID, ParameterIds::modulationwheel);
}

TEST_F (ParamsFixture, UnknownIdsAndIndicesFindNothing)
{
    // An ID that differs only in case, an empty ID, index -1 and index 77 (one past the last) must
    // each return nullptr.
    EXPECT_EQ (params.getParameter ("mpeenabled"), nullptr); // IDs are case-sensitive
    EXPECT_EQ (params.getParameter ({}), nullptr);
    EXPECT_EQ (params.getParameterByIndex (-1), nullptr);
    EXPECT_EQ (params.getParameterByIndex (77), nullptr);
}

// Until the engine publishes a rate, the LFO rate's text is empty. After publishing, the text is
// the last published value whatever normalised value is asked for, and a free value published
// later replaces an earlier division: "1/16" gives way to "13.00".
TEST_F (ParamsFixture, RateTextsShowWhatTheEngineLastPublished)
{
    auto* lfoRate = params.getParameter (ParameterIds::lforate);
    auto* arpRate = params.getParameter (ParameterIds::arpseqtempo);
    EXPECT_EQ (asBase (*lfoRate).getText (0.3f, 100), "");

    params.lfoRateText.publishFree (2.5f);
    params.arpSeqTempoText.publishDivision ("1/16");
    for (const float value : { 0.0f, 0.5f, 1.0f })
    {
        EXPECT_EQ (asBase (*lfoRate).getText (value, 100), "2.50");
        EXPECT_EQ (asBase (*arpRate).getText (value, 100), "1/16");
    }

    params.arpSeqTempoText.publishFree (13.0f);
    EXPECT_EQ (asBase (*arpRate).getText (0.2f, 100), "13.00");
}

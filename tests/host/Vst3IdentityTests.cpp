/*
 * Checks what a host learns about the plug-in through HostedPlugin: the identity in its
 * description, the host parameters in index order with the text each shows for its default value,
 * and which output layouts it accepts. Each test that needs an instance loads its own, so none
 * depends on what another left behind. The table of expected parameters is the single reference
 * for both the names and their order.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// One expected row; an empty defaultText only requires that some text is shown.
struct HostParameter
{
    const char* name;
    const char* defaultText;
};

// The 75 host parameters in index order, with the texts a host shows for their default values (the
// two rates show the rate the engine runs at, whatever value is asked for: left empty here).
// clang-format off
const HostParameter expectedHostParameters[] {
    { "modulation", "0.00" },
    { "Volume", "5.00" },
    { "Master Fine Tune", "0.00" },
    { "Octave Transpose", "Normal" },
    { "Portamento Mode", "Off" },
    { "Portamento Intensity", "0.00" },
    { "Midi Learn", "0.00" },
    { "Midi Learn Delete", "0.00" },
    { "Polymode", "0.00" },
    { "Panic", "0.00" },
    { "Lfo Rate", "" },
    { "Lfo Waveform", "Triangle" },
    { "Lfo Trigger", "0.00" },
    { "Lfo Sync", "0.00" },
    { "Lfo Inverted", "0.00" },
    { "Dco Lfo", "0.00" },
    { "Dco PWM", "0.00" },
    { "Dco PWM Mode", "Envelope" },
    { "Dco Range", "8'" },
    { "Dco Lfo Value Snap", "0.00" },
    { "Pulse Volume", "0.00" },
    { "Saw Volume", "10.00" },
    { "Sub Osc Volume", "10.00" },
    { "Sub Osc Mode", "-2 Oct/50%PW" },
    { "Noise Volume", "0.00" },
    { "White Noise Enabled", "0.00" },
    { "Filter Cutoff", "10.00" },
    { "Filter Resonance", "0.00" },
    { "Filter Envelope", "0.00" },
    { "Filter Modulation", "0.00" },
    { "Filter Keyboard", "10.00" },
    { "Filter Evnelope Full Range", "0.00" },
    { "Filter Volume Correction", "0.00" },
    { "Vca Mode", "Gate" },
    { "Adsr Mode", "Gate + Trigger" },
    { "Adsr Attack", "0.00" },
    { "Adsr Decay", "5.00" },
    { "Adsr Sustain", "0.00" },
    { "Adsr Release", "0.00" },
    { "Bender Filter", "0.00" },
    { "Bender Dco", "0.00" },
    { "Bender Modulation", "0.00" },
    { "Velocity Volume", "0.00" },
    { "Velocity Envelope", "0.00" },
    { "Arp / Seq Lock", "0.00" },
    { "Arp / Seq Hold", "0.00" },
    { "Arp / Seq Sync Enabled", "1.00" },
    { "Arp / Seq Tempo", "" },
    { "Arp / Seq Length", "16" },
    { "Arp Enabled", "0.00" },
    { "Arp Mode", "0.00" },
    { "Unused!", "0.00" },
    { "Seq Enabled", "0.00" },
    { "Seq Record", "0.00" },
    { "Portamento Linear", "0.00" },
    { "Seq Reset", "0.00" },
    { "Main Sync Mode", "0.00" },
    { "Adsr De-Click", "0.00" },
    { "Load Sequencer Preset", "0.00" },
    { "Arp / Seq Suffle", "0.00" },
    { "Noise Floor", "0.00" },
    { "Fm Pulse", "0.00" },
    { "Fm Saw", "0.00" },
    { "Fm Sub Osc", "0.00" },
    { "Fm Noise", "0.00" },
    { "Fm Intensity", "0.00" },
    { "Seq Pause Record", "0.00" },
    { "sound engine off", "0.00" },
    { "next preset", "0.00" },
    { "previous preset", "0.00" },
    { "midi lock", "0.00" },
    { "MPE enabled", "0.00" },
    { "MTS Microtuning Active", "0.00" },
    { "Distortion", "0.00" },
    { "12 db Filter", "0.00" },
};
// clang-format on
} // namespace

// The description is read through HostedPlugin::describe, with no instance loaded by this test.
TEST (Vst3Plugin, DescribesItselfWithItsIdentity)
{
    const auto description = HostedPlugin::describe();
    EXPECT_EQ (description.name, "ZEM Grumblor");
    EXPECT_EQ (description.manufacturerName, "ZEM-Brasko");
    EXPECT_EQ (description.version, "4.0.1");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
    // The category is matched by substring, so other words beside "Synth" may appear in it.
    EXPECT_TRUE (description.category.contains ("Synth")) << description.category;
}

TEST (Vst3Plugin, ExposesTheHostParametersInOrderWithTheirDefaultTexts)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "ZEM Grumblor");

    // After ours come the parameters JUCE's VST3 client adds: bypass and the MIDI controller
    // emulation through which hosts deliver controllers and pitch bend.
    const auto& parameters = plugin->getParameters();
    // Asserting first stops the test before the loop below indexes past the end when fewer than 75
    // parameters come.
    ASSERT_GE (parameters.size(), 75);
    for (int i = 0; i < 75; ++i)
    {
        SCOPED_TRACE (expectedHostParameters[i].name);
        // A limit of 100 characters is long enough that none of the expected names is cut, so
        // names compare exactly.
        EXPECT_EQ (parameters[i]->getName (100), juce::String (expectedHostParameters[i].name));
        // The instance has loaded its default preset, so the texts are asked for the default values.
        const auto defaultText = parameters[i]->getText (parameters[i]->getDefaultValue(), 100);
        const juce::String expectedText (expectedHostParameters[i].defaultText);
        // Only the two rates, Lfo Rate and Arp / Seq Tempo, have empty expected texts.
        if (expectedText.isEmpty())
            EXPECT_TRUE (defaultText.isNotEmpty()); // a rate: the engine's current text, whatever the value
        else
            EXPECT_EQ (defaultText, expectedText);
    }
    // Every parameter past our 75 must be the client's bypass or one of its MIDI CC parameters.
    for (int i = 75; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (100);
        EXPECT_TRUE (name == "Bypass" || name.startsWith ("MIDI CC ")) << name;
    }
    // This covers all parameters, ours and the client's, so no parameter of either kind may carry
    // these names.
    for (auto* parameter : parameters)
    {
        EXPECT_NE (parameter->getName (100), "pitch wheel");
        EXPECT_NE (parameter->getName (100), "modulation wheel");
    }
}

TEST (Vst3Plugin, AcceptsOnlyAStereoOutput)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    plugin->releaseResources(); // JUCE's host asks the plug-in about layouts only while inactive

    // Builds a layout with no input buses and a single output bus of the given set.
    const auto withOutput = [] (juce::AudioChannelSet set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::stereo())));
    // Mono and 5.1 are both refused, so stereo is the one output layout accepted among the three
    // asked about.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (withOutput (juce::AudioChannelSet::create5point1())));
}

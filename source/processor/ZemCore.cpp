#include "ZemCore.h"

#include "PluginIdentity.h"

ZemCore::ZemCore()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    params = std::make_unique<Params> (*this);
    params->programName = "default";
}

ZemCore::~ZemCore() = default;

const juce::String ZemCore::getName() const
{
    return PluginIdentity::name;
}

void ZemCore::prepareToPlay (double, int) {}

bool ZemCore::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void ZemCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    midi.clear();
}

const juce::String ZemCore::getProgramName (int)
{
    return params->programName;
}

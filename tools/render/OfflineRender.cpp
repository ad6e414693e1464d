/*
 * Loads a VST3 plug-in, renders a timed phrase through it block by block and opens WAV files to
 * write the result. During rendering, a transport on the stack reports each block's position.
 * render installs that transport as the play head for the length of its loop and removes it before
 * returning.
 */
#include "OfflineRender.h"

namespace
{
// A transport that plays from the start at one tempo in 4/4, moved on by the render loop.
class PlayingTransport final : public juce::AudioPlayHead
{
public:
    PlayingTransport (double tempoBpmToUse, double sampleRateHzToUse) : tempoBpm (tempoBpmToUse), sampleRateHz (sampleRateHzToUse) {}

    void moveTo (juce::int64 sample) noexcept { positionSamples = sample; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double seconds = (double) positionSamples / sampleRateHz;
        // Quarter notes since the start: at 120 BPM and 48 kHz, sample 120000 is 2.5 s, so ppq is
        // 5 and the last 4/4 bar starts at floor(5/4)*4 = 4.
        const double ppq = seconds * tempoBpm / 60.0;
        PositionInfo info;
        info.setBpm (tempoBpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (positionSamples);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        info.setIsPlaying (true);
        return info;
    }

private:
    double tempoBpm, sampleRateHz;
    juce::int64 positionSamples = 0;
};

juce::VST3PluginFormat& vst3Format()
{
    // One format object, created on first use, serves every load.
    static juce::VST3PluginFormat format;
    return format;
}
} // namespace

namespace OfflineRender
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRateHz, int blockSizeSamples, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3Format().findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    // Only the first plug-in type found in the bundle is loaded.
    auto instance = vst3Format().createInstanceFromDescription (*found.getFirst(), sampleRateHz, blockSizeSamples, error);
    if (instance == nullptr)
    {
        error = "cannot load " + bundle.getFullPathName() + ": " + error;
        return nullptr;
    }
    instance->enableAllBuses();
    return instance;
}

SignalStats render (juce::AudioPluginInstance& plugin,
                    const TimedPhrase& phrase,
                    double tempoBpm,
                    juce::int64 numSamples,
                    double sampleRateHz,
                    int blockSizeSamples,
                    juce::AudioFormatWriter* writer)
{
    PlayingTransport transport (tempoBpm, sampleRateHz);
    plugin.setPlayHead (&transport);

    // At least one channel, even for a plug-in that reports no outputs.
    const int numChannels = std::max (1, plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, blockSizeSamples);
    juce::MidiBuffer midi;
    SignalStats stats;

    for (juce::int64 start = 0; start < numSamples; start += blockSizeSamples)
    {
        const int length = (int) std::min<juce::int64> (blockSizeSamples, numSamples - start);
        // The last block is cut to what remains: 1000 samples in blocks of 512 render as 512, then
        // 488. Avoiding reallocation keeps the buffer's storage through the shrink.
        block.setSize (numChannels, length, false, false, true);
        block.clear();
        midi.clear();
        // MIDI is rebuilt each block from the phrase for the samples start to start + length. The
        // transport is moved to start before processBlock, so the plug-in reads this block's
        // position.
        phrase.addBlockEvents (midi, sampleRateHz, start, length);
        transport.moveTo (start);

        plugin.processBlock (block, midi);

        stats.add (block, length);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (block, 0, length);
    }

    // Cleared so the plug-in keeps no pointer to the transport once it goes out of scope.
    plugin.setPlayHead (nullptr);
    return stats;
}

std::unique_ptr<juce::AudioFormatWriter> createWavWriter (const juce::File& path,
                                                          double sampleRateHz,
                                                          int numChannels,
                                                          int bitsPerSample,
                                                          juce::String& error)
{
    if (! path.getParentDirectory().isDirectory())
    {
        error = "cannot write " + path.getFullPathName() + ": its folder does not exist";
        return nullptr;
    }
    // An output stream on an existing file would write over its start and leave its old tail.
    if (path.exists() && ! path.deleteFile())
    {
        error = "cannot replace " + path.getFullPathName();
        return nullptr;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (path);
    if (! stream->openedOk())
    {
        error = "cannot write " + path.getFullPathName() + ": " + stream->getStatus().getErrorMessage();
        return nullptr;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRateHz, (unsigned int) numChannels, bitsPerSample, {}, 0));
    // On this path the stream is still held by its unique_ptr and is freed on return.
    if (writer == nullptr)
    {
        error = "cannot write a " + juce::String (bitsPerSample) + "-bit WAV file at " + juce::String (sampleRateHz, 0) + " Hz";
        return nullptr;
    }
    stream.release(); // the writer owns it now
    return writer;
}
} // namespace OfflineRender

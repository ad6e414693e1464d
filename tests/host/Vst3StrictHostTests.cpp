// What a strict host or plug-in validator asks of an instrument, asked through the VST3 interface:
// clean output whatever the rate, block size, input garbage or automation; a saved state that
// undoes any parameter changes when it is restored; parameters changed from two threads at once;
// and no memory allocated while a block is processed.
#include "AllocationCounter.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Each atEveryRateAndBlockSize pass goes through these: 3 rates times 5 sizes gives 15
// preparations. Every size is a multiple of 32, which lets the automation test cut each block into
// whole 32-sample parts.
constexpr double kRatesHz[] { 44100.0, 48000.0, 96000.0 };
constexpr int kBlockSizes[] { 64, 128, 256, 512, 1024 };

// Counts of each kind of bad sample found across all channels of a buffer; zero in all three
// fields means the buffer passes.
struct Faults
{
    int nans = 0, infinities = 0, subnormals = 0;
};

// Scans every sample of every channel. A subnormal is any nonzero value that fpclassify places
// below the smallest normal float; zero is excluded before it is classified.
Faults faultsIn (const juce::AudioBuffer<float>& buffer)
{
    Faults f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float s = buffer.getSample (channel, i);
            f.nans += std::isnan (s) ? 1 : 0;
            f.infinities += std::isinf (s) ? 1 : 0;
            f.subnormals += (s != 0.0f && std::fpclassify (s) == FP_SUBNORMAL) ? 1 : 0;
        }
    return f;
}

// The do/while(false) wrapper makes the macro act as one statement before a semicolon. The buffer
// is scanned once and each count is checked on its own, so a failure reports every kind of fault
// it found.
#define EXPECT_CLEAN(buffer)                                      \
    do                                                            \
    {                                                             \
        const auto faults = faultsIn (buffer);                    \
        EXPECT_EQ (faults.nans, 0) << "NaN in the output";        \
        EXPECT_EQ (faults.infinities, 0) << "Inf in the output";  \
        EXPECT_EQ (faults.subnormals, 0) << "subnormal output";   \
    } while (false)

// A host may hand the instrument a buffer that still holds whatever was there before.
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    // Values lie in [-1, 1): nextFloat gives [0, 1), which is doubled and then shifted down by
    // one.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
}

// Collects every parameter that reports itself as automatable but leaves out the bypass parameter
// even when it is automatable, so random values set through this list never switch bypass.
juce::Array<juce::AudioProcessorParameter*> automatableParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            result.add (parameter);
    return result;
}

// Plays ten noise-filled blocks with one random note, its note-off in the last block.
void playTenBlocks (juce::AudioPluginInstance& plugin, int blockSize, int processedBlockSize, juce::Random& random)
{
    // Only the prepared part of an oversized block is the plug-in's to fill.
    juce::AudioBuffer<float> buffer (2, processedBlockSize);
    // MIDI channel 1 to 16 and note 0 to 127 are drawn once, so the note-off in the last block
    // matches the note-on.
    const int channel = 1 + random.nextInt (16);
    const int note = random.nextInt (128);
    for (int block = 0; block < 10; ++block)
    {
        juce::MidiBuffer midi;
        // The note-on goes at sample 10, or at the last sample of a block shorter than 11 samples,
        // so it always falls inside block 0.
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, 0.5f), std::min (10, blockSize - 1));
        // The note-off at sample 0 of the tenth block leaves the release sounding through that
        // whole block.
        if (block == 9)
            midi.addEvent (juce::MidiMessage::noteOff (channel, note, 0.5f), 0);
        // Noise covers the whole buffer before each block, including any part past blockSize.
        fillWithNoise (buffer, random);
        plugin.processBlock (buffer, midi);
        // This buffer refers to the first blockSize samples of both channels without copying them,
        // so only the prepared part is checked. In the oversized test the second half is never
        // examined.
        const juce::AudioBuffer<float> prepared (buffer.getArrayOfWritePointers(), 2, 0, blockSize);
        EXPECT_CLEAN (prepared);
    }
}

// Prepares the plug-in afresh at every rate and block size in turn (releasing it first, unless
// told not to) and runs `play` for each.
template <typename Play>
void atEveryRateAndBlockSize (juce::AudioPluginInstance& plugin, Play&& play, bool releaseFirst = true)
{
    for (const double rate : kRatesHz)
        for (const int blockSize : kBlockSizes)
        {
            // The trace tags every failure raised inside `play` with the rate, block size and
            // release flag of its pass.
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << blockSize << " samples, released first: " << releaseFirst);
            if (releaseFirst)
                plugin.releaseResources();
            // With releaseFirst false, this prepareToPlay follows the previous pass's
            // prepareToPlay with no release in between.
            plugin.prepareToPlay (rate, blockSize);
            play (blockSize);
        }
}
} // namespace

// Two full passes, the first releasing before each preparation and the second not: 30 preparations
// of ten blocks each, every block exactly the prepared size. Seed 7 makes the notes and noise the
// same on every run.
TEST (Vst3StrictHost, OutputIsCleanAtEveryRateAndBlockSizeWithAndWithoutARelease)
{
    // The rate and size given to load are replaced by the first preparation in the loop.
    auto plugin = HostedPlugin::load (44100.0, 64);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (7);
    for (const bool releaseFirst : { true, false })
        atEveryRateAndBlockSize (*plugin, [&] (int blockSize) { playTenBlocks (*plugin, blockSize, blockSize, random); }, releaseFirst);
}

// JUCE 7's VST3 wrapper renders into buffers of the prepared size and copies the whole block out
// of them; the plug-in can only keep to the prepared part. What this asks: nothing crashes or
// corrupts memory, and the prepared part is clean. (The copy reads past the wrapper's buffers, so
// the sanitizer builds leave this out.)
#if ZEM_WITHOUT_SANITIZERS
TEST (Vst3StrictHost, BlocksLargerThanPreparedNeitherCrashNorCorruptThePreparedPart)
{
    auto plugin = HostedPlugin::load (44100.0, 64);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (11);
    // Each block handed over is twice the prepared size. For example, after preparing for 1024 the
    // plug-in gets 2048 samples, and only the first 1024 are checked.
    atEveryRateAndBlockSize (*plugin, [&] (int blockSize) { playTenBlocks (*plugin, blockSize, 2 * blockSize, random); });
}
#endif

TEST (Vst3StrictHost, RandomAutomationEveryThirtyTwoSamplesKeepsTheOutputClean)
{
    auto plugin = HostedPlugin::load (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    // Gathered once and reused at every rate and size.
    const auto parameters = automatableParameters (*plugin);
    juce::Random random (13);
    atEveryRateAndBlockSize (*plugin, [&] (int blockSize)
        {
            // One buffer per pass is filled with noise once and then processed in place, 32
            // samples at a time. The check runs on the whole buffer only after every part has been
            // processed.
            juce::AudioBuffer<float> buffer (2, blockSize);
            fillWithNoise (buffer, random);
            const int channel = 1 + random.nextInt (16);
            const int note = random.nextInt (128);
            // Because every block size is a multiple of 32, each part is exactly 32 samples. A
            // 64-sample pass makes two parts, starting at 0 and at 32.
            for (int done = 0; done < blockSize; done += 32)
            {
                // Before each part, ten randomly chosen parameters get random normalised values,
                // so values change every 32 samples; the same parameter can be picked more than
                // once.
                for (int i = 0; i < 10; ++i)
                    parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
                const int length = std::min (32, blockSize - done);
                juce::MidiBuffer midi;
                // The note-on goes into the first part at sample 10. The note-off goes into the
                // part where no more than 32 samples remain, at sample min(10, length - 1); for a
                // 64-sample pass that is the part at done = 32.
                if (done == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, 0.5f), 10);
                if (blockSize - done <= 32)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note, 0.5f), std::min (10, length - 1));
                // The part refers to samples done to done + length of both channels in the shared
                // buffer, so the plug-in writes straight into it.
                juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, done, length);
                plugin->processBlock (part, midi);
            }
            EXPECT_CLEAN (buffer);
        });
}

// Each round saves the state, records every automatable value, sets all of them at random and
// restores the saved bytes. Every value must come back within 1e-6, and saving again must give the
// same bytes.
TEST (Vst3StrictHost, RestoringAStateUndoesRandomParameterChangesAndSavesTheSameBytes)
{
    auto plugin = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = automatableParameters (*plugin);
    juce::Random random (17);

    // Twice: the second round starts from whatever the first left behind.
    for (int round = 0; round < 2; ++round)
    {
        // The round number tags failures, since the second round starts from the state the first
        // one restored.
        SCOPED_TRACE (round);
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        std::vector<float> before;
        for (auto* parameter : parameters)
            before.push_back (parameter->getValue());

        for (auto* parameter : parameters)
            parameter->setValue (random.nextFloat());
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());

        // Names of the parameters whose restored value differs from the recorded one by more than
        // 1e-6 are gathered, so a single failure lists all of them.
        juce::StringArray notRestored;
        for (int i = 0; i < parameters.size(); ++i)
            if (std::abs (parameters[i]->getValue() - before[(size_t) i]) > 1.0e-6f)
                notRestored.add (parameters[i]->getName (100));
        EXPECT_TRUE (notRestored.isEmpty()) << "not restored: " << notRestored.joinIntoString (", ");

        juce::MemoryBlock again;
        plugin->getStateInformation (again);
        // MemoryBlock equality compares size and content byte by byte, so any difference in the
        // re-saved state fails.
        EXPECT_TRUE (again == saved) << "the state read back differs from the one the host set";
    }
}

// Every parameter, including the non-automatable ones and bypass, takes five random normalised
// values. Each value read back and each value parsed from its text must lie in [0, 1], and the
// current value's text must not be empty. A final block checks that the output is still clean
// after all of it.
TEST (Vst3StrictHost, EveryParameterTakesAnyValueAndReadsItsTextsBack)
{
    auto plugin = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (19);
    for (auto* parameter : plugin->getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        for (int i = 0; i < 5; ++i)
        {
            const float value = random.nextFloat();
            parameter->setValue (value);
            const float read = parameter->getValue();
            EXPECT_TRUE (read >= 0.0f && read <= 1.0f);
            // The text is asked for the value that was set, not the one read back.
            const auto text = parameter->getText (value, 1024);
            EXPECT_FALSE (parameter->getCurrentValueAsText().isEmpty());
            const float parsed = parameter->getValueForText (text);
            EXPECT_TRUE (parsed >= 0.0f && parsed <= 1.0f) << text;
        }
    }
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_CLEAN (buffer);
}

// One thread keeps setting every automatable parameter through setValueNotifyingHost. Meanwhile
// this thread sets all of them with setValue before each of 500 32-sample blocks, so two threads
// write the same parameters while audio is processed.
TEST (Vst3StrictHost, ParametersChangedFromTwoThreadsWhileProcessing)
{
    auto plugin = HostedPlugin::load (44100.0, 32);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = automatableParameters (*plugin);
    constexpr int kBlocks = 500;

    std::atomic<bool> started { false };
    std::thread editorLike ([&]
                            {
                                juce::Random random (23);
                                started = true;
                                for (int i = 0; i < kBlocks; ++i)
                                    for (auto* parameter : parameters)
                                        parameter->setValueNotifyingHost (random.nextFloat());
                            });
    // Spinning until the writer thread has started makes the processing loop overlap its writes,
    // rather than possibly finishing before they begin.
    while (! started)
        std::this_thread::yield();

    juce::Random random (29);
    juce::AudioBuffer<float> buffer (2, 32);
    for (int block = 0; block < kBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
        if (block == kBlocks - 1)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60, 0.5f), 0);
        for (auto* parameter : parameters)
            parameter->setValue (random.nextFloat());
        fillWithNoise (buffer, random);
        plugin->processBlock (buffer, midi);
        const auto faults = faultsIn (buffer);
        // Only NaN and infinity are checked here. ASSERT stops the loop at the first bad block,
        // and the message names that block.
        ASSERT_EQ (faults.nans + faults.infinities, 0) << "block " << block;
    }
    editorLike.join();
}

TEST (Vst3StrictHost, ProgramsCanBeListedAndChosen)
{
    auto plugin = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    // A plug-in with one program may list none at all.
    const int count = plugin->getNumPrograms();
    // Every listed program must have a non-empty name.
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE (plugin->getProgramName (i).isEmpty()) << i;
    if (count > 0)
    {
        // The current program is remembered, then restored after five random switches, so the
        // plug-in ends on the program it started with.
        const int current = plugin->getCurrentProgram();
        EXPECT_GE (current, 0);
        juce::Random random (31);
        for (int i = 0; i < 5; ++i)
            plugin->setCurrentProgram (random.nextInt (count));
        plugin->setCurrentProgram (current);
    }
    // One block after the switching must render without NaN, infinity or subnormals.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_CLEAN (buffer);
}

#if ZEM_WITHOUT_SANITIZERS
// For each of the 15 preparations, ten blocks are processed with the AllocationCounter alive only
// around processBlock, so the noise filling and MIDI building are not counted. Every block must
// allocate nothing and render cleanly.
TEST (Vst3StrictHost, ProcessingAllocatesNoMemory)
{
    auto plugin = HostedPlugin::load (44100.0, 64);
    ASSERT_NE (plugin, nullptr);
    juce::Random random (37);
    atEveryRateAndBlockSize (*plugin, [&] (int blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            // Room is reserved once before the loop, and the same MIDI buffer is cleared and
            // reused for every block.
            midi.ensureSize (256);
            for (int block = 0; block < 10; ++block)
            {
                midi.clear();
                if (block == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + random.nextInt (24), 0.8f), 0);
                fillWithNoise (buffer, random);
                long allocations = 0;
                {
                    const AllocationCounter counter;
                    plugin->processBlock (buffer, midi);
                    // The count is read while the counter still exists, inside the scope that ends
                    // before the checks.
                    allocations = counter.count();
                }
                EXPECT_EQ (allocations, 0) << "block " << block;
                EXPECT_CLEAN (buffer);
            }
        });
}
#endif

#if ZEM_WITHOUT_SANITIZERS
// A dense stream on all 16 channels, as an MPE controller and a busy sequence send it together:
// note-ons and note-offs, channel pressure, pitch bend and timbre (CC74), with silences in which
// every note ends, so that whatever grows with the notes would shrink and grow again.
TEST (Vst3StrictHost, DenseMidiAllocatesNoMemoryInAnyMode)
{
    // Each mode names the parameter that is switched on for it. Poly has none and runs with the
    // defaults.
    struct Mode { const char* name; const char* parameter; };
    const Mode modes[] { { "poly", nullptr }, { "MPE", "MPE enabled" }, { "arpeggiator", "Arp Enabled" }, { "sequencer", "Seq Enabled" } };
    // 3000 blocks of 256 samples, in 20 cycles of 150 blocks. In each cycle, blocks 0 to 129 carry
    // events, block 130 releases every held note, and blocks 131 to 149 stay empty.
    constexpr int kBlockSize = 256;
    constexpr int kBlocks = 3000;
    constexpr int kBlocksBetweenSilences = 150;
    constexpr int kSilentBlocks = 20;

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.name);
        // A fresh instance per mode, so state from one mode does not carry into the next.
        auto plugin = HostedPlugin::load (48000.0, kBlockSize);
        ASSERT_NE (plugin, nullptr);
        if (mode.parameter != nullptr)
        {
            auto* parameter = findParameter (*plugin, mode.parameter);
            ASSERT_NE (parameter, nullptr);
            // 1.0 is the top of the normalised range.
            parameter->setValueNotifyingHost (1.0f);
        }

        juce::Random random (41);
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        // Every (channel, note) pair sent a note-on and not yet released. A pair struck twice is
        // held twice, and each entry gets its own note-off.
        std::vector<std::pair<int, int>> held;
        held.reserve (16 * 128);
        long allocations = 0;
        int firstAllocatingBlock = -1;
        int events = 0;

        for (int block = 0; block < kBlocks; ++block)
        {
            midi.clear();
            // For example, block 280 gives 280 % 150 = 130, so it releases everything; block 285
            // gives 135, so it is silent; block 300 gives 0, so it carries events again.
            if (block % kBlocksBetweenSilences == kBlocksBetweenSilences - kSilentBlocks)
            {
                for (const auto& [channel, note] : held)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), random.nextInt (kBlockSize));
                held.clear();
            }
            else if (block % kBlocksBetweenSilences < kBlocksBetweenSilences - kSilentBlocks)
            {
                // Eight events per active block, each on a random channel at a random sample,
                // chosen from five equally likely kinds.
                for (int e = 0; e < 8; ++e)
                {
                    const int channel = 1 + random.nextInt (16);
                    const int position = random.nextInt (kBlockSize);
                    switch (random.nextInt (5))
                    {
                        case 0:
                        {
                            const int note = random.nextInt (128);
                            // Velocity runs from 1 to 127 and is never 0, because under MIDI a
                            // note-on with velocity 0 is read as a note-off.
                            midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position);
                            held.emplace_back (channel, note);
                            break;
                        }
                        case 1:
                            // With nothing held, this event is skipped, so a block can carry fewer
                            // than eight events.
                            if (! held.empty())
                            {
                                const int index = random.nextInt ((int) held.size());
                                midi.addEvent (juce::MidiMessage::noteOff (held[(size_t) index].first, held[(size_t) index].second), position);
                                // The released entry is removed so the same note is not released
                                // twice.
                                held.erase (held.begin() + index);
                            }
                            break;
                        case 2: midi.addEvent (juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)), position); break;
                        // Bend values cover the full 14-bit range, 0 to 16383.
                        case 3: midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position); break;
                        default: midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, random.nextInt (128)), position); break;
                    }
                }
            }
            // Counted after every event for the block has been added, release blocks included.
            events += midi.getNumEvents();

            fillWithNoise (buffer, random);
            {
                const AllocationCounter counter;
                plugin->processBlock (buffer, midi);
                // firstAllocatingBlock keeps only the earliest block that allocated, for the
                // failure message, while allocations adds up the counts over all blocks.
                if (counter.count() > 0 && firstAllocatingBlock < 0)
                    firstAllocatingBlock = block;
                allocations += counter.count();
            }
            const auto faults = faultsIn (buffer);
            ASSERT_EQ (faults.nans + faults.infinities, 0) << "block " << block;
        }

        // At most 8 × 130 × 20 = 20800 events plus the releases can be sent. Requiring more than
        // 10000 shows that the stream stayed dense.
        EXPECT_GT (events, 10000);
        EXPECT_EQ (allocations, 0) << "first in block " << firstAllocatingBlock;
    }
}
#endif

/*
 * Tests two jobs of the MIDI processor: handing out a block's MIDI events sample by sample, and
 * carrying parameter changes from the audio thread to the message thread. beginMidiBlock loads a
 * buffer, then takeEventDueAt is polled with rising sample numbers. queueParameterChange applies a
 * value at once when its last argument is false, and otherwise holds it until applyQueuedChanges
 * runs. Values are read back from the fixture's Params.
 */
#include "processor/ZemMidiProcessorBase.h"

#include <gtest/gtest.h>

namespace
{
// Members initialise in declaration order, so params must stay above processor, which is built
// over it.
struct MidiProcessorFixture : testing::Test
{
    AudioProcessorDummy owner;
    Params params { owner };
    ZemMidiProcessorBase processor { params };

    float valueOf (const juce::String& id) { return params.getValue (id); }
};
} // namespace

TEST_F (MidiProcessorFixture, TakesEventsAtTheirSamplesInBufferOrder)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), -3); // taken at sample 0
    buffer.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 5);
    buffer.addEvent (juce::MidiMessage::noteOff (1, 61), 5);
    buffer.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 9);
    // System exclusive too long to copy without the heap is passed over; a short one is not.
    const juce::uint8 longData[20] {};
    buffer.addEvent (juce::MidiMessage::createSysExMessage (longData, (int) sizeof (longData)), 2);
    const juce::uint8 shortData[2] { 1, 2 };
    buffer.addEvent (juce::MidiMessage::createSysExMessage (shortData, (int) sizeof (shortData)), 3);

    processor.beginMidiBlock (buffer);
    std::vector<std::pair<int, int>> taken; // sample, note
    juce::MidiMessage message;
    // Polling samples 0 to 7 stands in for an 8-sample block; the inner while drains every event
    // due at a sample, so both events at 5 come out in buffer order.
    for (int sample = 0; sample < 8; ++sample)
        while (processor.takeEventDueAt (sample, message))
            taken.emplace_back (sample, message.isSysEx() ? -message.getSysExDataSize() : message.getNoteNumber());

    // Sysex is recorded as its negated data size: -2 is the short message at 3, and the 20-byte
    // one at 2 never appears.
    const std::vector<std::pair<int, int>> expected { { 0, 60 }, { 3, -2 }, { 5, 61 }, { 5, 61 } };
    EXPECT_EQ (taken, expected);
    EXPECT_TRUE (processor.hasPendingEvent); // the event at 9 lies beyond this 8-sample block

    // An empty buffer clears the pending event left over from the previous block.
    processor.beginMidiBlock (juce::MidiBuffer {});
    EXPECT_FALSE (processor.hasPendingEvent);
    EXPECT_FALSE (processor.takeEventDueAt (1000, message));
}

TEST_F (MidiProcessorFixture, QueuedChangesWaitForTheMessageThreadAndKeepTheirOrder)
{
    // Fifty values for one id; before applyQueuedChanges the parameter still reads its starting
    // 0.5.
    for (int i = 1; i <= 50; ++i)
        processor.queueParameterChange (ParameterIds::pitchwheel, (float) i / 50.0f, true);
    processor.queueParameterChange (ParameterIds::volume, 0.25f, true);

    EXPECT_FLOAT_EQ (valueOf (ParameterIds::pitchwheel), 0.5f);
    processor.applyQueuedChanges();
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::pitchwheel), 1.0f); // the last value queued wins
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::volume), 0.25f);
}

TEST_F (MidiProcessorFixture, OfflineChangesApplyAtOnceAndUnknownIdsAreIgnored)
{
    processor.queueParameterChange (ParameterIds::modulationwheel, 0.75f, false);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::modulationwheel), 0.75f);

    // An unknown id, queued or applied at once, is discarded without being counted as a drop.
    processor.queueParameterChange ("nosuchparameter", 1.0f, true);
    processor.queueParameterChange ("nosuchparameter", 1.0f, false);
    processor.applyQueuedChanges();
    EXPECT_EQ (processor.getDroppedChangeCount(), 0);
}

TEST_F (MidiProcessorFixture, AFullQueueDropsAndCountsInsteadOfGrowing)
{
    // Ten past capacity forces overflow; once drained, the queue takes changes again.
    const int attempts = ZemMidiProcessorBase::kQueueCapacity + 10;
    for (int i = 0; i < attempts; ++i)
        processor.queueParameterChange (ParameterIds::modulationwheel, 0.5f, true);

    EXPECT_GT (processor.getDroppedChangeCount(), 0);
    processor.applyQueuedChanges();
    processor.queueParameterChange (ParameterIds::modulationwheel, 0.125f, true);
    processor.applyQueuedChanges();
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::modulationwheel), 0.125f);
}

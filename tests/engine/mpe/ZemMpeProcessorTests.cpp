/*
 * Tests ZemMpeProcessor against a note target that records what reaches it. The processor starts
 * in legacy mode and plays nothing itself. In MPE mode it passes member-channel notes on and keeps
 * per-note bend, master bend, pressure and timbre targets in records looked up by note number.
 * Mode and range changes, release-all, and notes played on the instrument from another thread take
 * effect only when serveRequests runs on the audio thread; each mode or zone change releases every
 * note once. MpeRig wires the target before prepare. enterMpeMode serves the switch and clears its
 * note-offs, so each test starts from an empty log.
 */
#include "engine/mpe/ZemMpeProcessor.h"
#include "params/SharedConstants.h"
#include "RecordingNoteTarget.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using juce::MidiMessage;

// Bend value that moves a member channel by `fraction` of full scale (JUCE maps 8192..16383 to
// 0..+1 and 0..8192 to -1..0).
int bendValue (double fraction)
{
    // For example -2/48 gives 8192 - 341 = 7851, and +1 gives 16383.
    return fraction >= 0.0 ? 8192 + (int) std::lround (fraction * 8191.0)
                           : 8192 + (int) std::lround (fraction * 8192.0);
}

struct MpeRig
{
    MpeRig()
    {
        // Notes the processor sends go into target's log, which the tests read.
        processor.noteTarget = &target;
        processor.prepare (48000.0f);
    }

    // The range is set first, while the processor is still outside MPE mode, so it is only stored;
    // the mode switch then applies it. The switch's release of all notes is cleared from the log.
    void enterMpeMode (float benderDco)
    {
        processor.parameterChanged (ParameterIds::controlbenderdco, benderDco);
        processor.parameterChanged (ParameterIds::mpeEnabled, 1.0f);
        processor.serveRequests();
        target.events.clear();
    }

    // One message through the processor, as the audio thread's MIDI loop would pass it.
    void send (const MidiMessage& m) { processor.processNextMidiEvent (m); }

    RecordingNoteTarget target;
    ZemMpeProcessor processor;
};
} // namespace

TEST (ZemMpeProcessor, StartsInLegacyModeSoThatPlainNotesAreLeftToTheDispatch)
{
    MpeRig rig;

    // Before any request is served the instrument is in legacy mode and isMpeMode is false.
    EXPECT_TRUE (rig.processor.instrument.isLegacyModeEnabled());
    EXPECT_FALSE (rig.processor.isMpeMode());

    rig.send (MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    rig.send (MidiMessage::noteOff (1, 60));
    EXPECT_TRUE (rig.target.events.empty()) << "in non-MPE mode the processor itself plays nothing";
}

TEST (ZemMpeProcessor, PassesMpeNotesWithChannelNumberAndVelocity)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);

    // Velocity 127 must arrive normalised to 1.0, with channel 3 kept.
    rig.send (MidiMessage::noteOn (3, 64, (juce::uint8) 127));
    rig.send (MidiMessage::noteOff (3, 64));

    ASSERT_EQ (rig.target.events.size(), 2u);
    EXPECT_TRUE (rig.target.events[0].isNoteOn);
    EXPECT_EQ (rig.target.events[0].channel, 3);
    EXPECT_EQ (rig.target.events[0].note, 64);
    EXPECT_NEAR (rig.target.events[0].velocity, 1.0f, 1e-3f);
    EXPECT_FALSE (rig.target.events[1].isNoteOn);
    EXPECT_EQ (rig.target.events[1].note, 64);
}

TEST (ZemMpeProcessor, MemberChannelBendMovesOnlyThatNote)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);

    rig.send (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    rig.send (MidiMessage::noteOn (3, 67, (juce::uint8) 100));
    // A one-semitone bend on channel 2; note 67 on channel 3 must stay unbent.
    rig.send (MidiMessage::pitchWheel (2, bendValue (1.0 / 48.0)));

    auto& bent = rig.processor.getNoteState (60);
    auto& other = rig.processor.getNoteState (67);
    // One second at 48 kHz lets the smoothed bend reach its target.
    for (int n = 0; n < 48000; ++n)
    {
        bent.advanceSample();
        other.advanceSample();
    }

    // 1/48 of full scale on a 48-semitone member range is one semitone (within the 14-bit step).
    EXPECT_NEAR (bent.pitchBendTarget, 1.0f, 0.005f);
    EXPECT_NEAR (bent.pitchBend, 1.0f, 0.005f);
    EXPECT_FLOAT_EQ (other.pitchBendTarget, 0.0f);
    EXPECT_FLOAT_EQ (other.pitchBend, 0.0f);
    EXPECT_FLOAT_EQ (bent.masterBend, 0.0f) << "a member bend is not a master bend";
}

TEST (ZemMpeProcessor, NoteStartsFromTheBendItsChannelAlreadyCarries)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);

    // The bend comes before the note on the same channel: -2/48 of full scale, which is -2
    // semitones on the 48-semitone member range.
    rig.send (MidiMessage::pitchWheel (4, bendValue (-2.0 / 48.0)));
    rig.send (MidiMessage::noteOn (4, 50, (juce::uint8) 100));

    const auto& record = rig.processor.getNoteState (50);
    EXPECT_NEAR (record.pitchBendTarget, -2.0f, 0.005f);
    EXPECT_NEAR (record.pitchBend, -2.0f, 0.005f) << "set at once while the note starts, not smoothed";
}

TEST (ZemMpeProcessor, MasterBendIsNormalisedByTheMasterRange)
{
    struct Case { float benderDco; double wheel; float expectedMasterBend; int expectedRange; };
    // The master range is round(12 x benderDco): 0.5 gives 6, 1 gives 12 and 0 gives 0. The master
    // bend is the wheel normalised to -1..1, or 0 when the range is 0.
    const Case cases[] {
        { 0.5f, 1.0, 1.0f, 6 },     // +-6 semitones at full deflection
        { 0.5f, -1.0, -1.0f, 6 },
        { 0.5f, 0.5, 0.5f, 6 },
        { 1.0f, 1.0, 1.0f, 12 },
        { 0.0f, 1.0, 0.0f, 0 },     // range 0: the master channel does not bend
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "controlbenderdco " << c.benderDco << " wheel " << c.wheel);
        MpeRig rig;
        rig.enterMpeMode (c.benderDco);
        EXPECT_EQ (rig.processor.getAppliedMasterRangeSemitones(), c.expectedRange);

        rig.send (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
        rig.send (MidiMessage::pitchWheel (1, bendValue (c.wheel)));

        const auto& record = rig.processor.getNoteState (60);
        EXPECT_NEAR (record.masterBend, c.expectedMasterBend, 2e-4f);
        EXPECT_FLOAT_EQ (record.pitchBendTarget, 0.0f) << "the master bend is not a per-note bend";
        // masterPitchbend holds the master bend mapped from -1..1 to 0..1: 1 gives 1.0, -1 gives
        // 0, and 0.5 gives 0.75.
        EXPECT_NEAR (rig.processor.masterPitchbend.load(), c.expectedMasterBend * 0.5f + 0.5f, 1e-4f);

        // What a voice adds: bend range 12 x controlbenderdco times the master bend it takes. The
        // engine's pitch bend carries the same master bend in MPE mode; it must not add again.
        const auto wheelCopy = 2.0f * rig.processor.masterPitchbend.load() - 1.0f;
        const auto voiceBendSemitones = c.benderDco * 12.0f * record.masterBendForPitch (wheelCopy, true);
        // For example benderDco 0.5 x 12 x master bend 1 is 6 semitones, the same as wheel 1 x
        // range 6.
        EXPECT_NEAR (voiceBendSemitones, c.wheel * c.expectedRange, 0.01);
    }
}

TEST (ZemMpeProcessor, PressureAndTimbreFollowTheirCurves)
{
    struct Case { float pressureScale; bool bipolar; int pressure7Bit; int timbre7Bit; float expectedPressure; float expectedTimbre; };
    // Pressure 64 is about half scale. Shape 0.5 keeps it at 0.5, shape 0 gives 0.25 and shape 1
    // gives 0.75. Timbre 64 is the centre: 0 when bipolar, 0.5 when not. Timbre 0 is -1, which
    // becomes 0 when unipolar. The 2e-3 tolerance covers the 7-bit step.
    const Case cases[] {
        { 0.5f, true, 64, 64, 0.5f, 0.0f },
        { 0.0f, true, 64, 64, 0.25f, 0.0f },
        { 1.0f, false, 64, 64, 0.75f, 0.5f },
        { 1.0f, false, 127, 0, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.pressureScale << " bipolar " << c.bipolar);
        MpeRig rig;
        // The settings are set before entering MPE mode; enterMpeMode only touches range and mode.
        rig.processor.settings.pressureScale = c.pressureScale;
        rig.processor.settings.bipolarTimbre = c.bipolar;
        rig.enterMpeMode (0.5f);

        rig.send (MidiMessage::noteOn (5, 72, (juce::uint8) 90));
        rig.send (MidiMessage::channelPressureChange (5, c.pressure7Bit));
        // Controller 74 carries timbre on the note's channel.
        rig.send (MidiMessage::controllerEvent (5, 74, c.timbre7Bit));

        const auto& record = rig.processor.getNoteState (72);
        EXPECT_NEAR (record.pressureTarget, c.expectedPressure, 2e-3f);
        EXPECT_NEAR (record.timbreTarget, c.expectedTimbre, 2e-3f);
    }
}

TEST (ZemMpeProcessor, ReleasedNoteLetsItsExpressionFallBack)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);

    rig.send (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    rig.send (MidiMessage::channelPressureChange (2, 127));
    rig.send (MidiMessage::pitchWheel (2, bendValue (0.25)));
    // The note-off must return all three targets to 0, even after full pressure and a
    // quarter-scale bend.
    rig.send (MidiMessage::noteOff (2, 60));

    const auto& record = rig.processor.getNoteState (60);
    EXPECT_FLOAT_EQ (record.pressureTarget, 0.0f);
    EXPECT_FLOAT_EQ (record.timbreTarget, 0.0f);
    EXPECT_FLOAT_EQ (record.pitchBendTarget, 0.0f);
}

TEST (ZemMpeProcessor, ModeSwitchesWaitForTheAudioThreadAndThenReleaseEveryNote)
{
    MpeRig rig;

    // The host's parameter thread asks; nothing changes until the audio thread serves it.
    std::thread listener ([&] { rig.processor.parameterChanged (ParameterIds::mpeEnabled, 1.0f); });
    listener.join();
    // The listener thread has finished, yet the instrument is still in legacy mode and nothing has
    // reached the target.
    EXPECT_TRUE (rig.processor.instrument.isLegacyModeEnabled());
    EXPECT_TRUE (rig.target.events.empty());

    rig.processor.serveRequests();
    EXPECT_TRUE (rig.processor.isMpeMode());
    EXPECT_FALSE (rig.processor.instrument.isLegacyModeEnabled());
    EXPECT_EQ (rig.target.countNoteOffs(), 128) << "one release of all notes, not one per request";
    // takeModeChanged reports a served switch once and then reads false; MpeVoicesRig relies on
    // this to centre the wheel once per switch.
    EXPECT_TRUE (rig.processor.takeModeChanged());
    EXPECT_FALSE (rig.processor.takeModeChanged());

    // A sounding MPE note on channel 2, so that the switch back has a note to release.
    rig.send (MidiMessage::noteOn (2, 61, (juce::uint8) 100));
    rig.target.events.clear();

    rig.processor.parameterChanged (ParameterIds::mpeEnabled, 0.0f);
    rig.processor.serveRequests();
    EXPECT_FALSE (rig.processor.isMpeMode());
    EXPECT_TRUE (rig.processor.instrument.isLegacyModeEnabled());
    ASSERT_FALSE (rig.target.events.empty());
    // Switching back releases the sounding note first, then the 128 of the release of all notes:
    // 129 note-offs in all. masterPitchbend returns to the centre, 0.5.
    EXPECT_EQ (rig.target.events.front().note, 61) << "the sounding MPE note is released first";
    EXPECT_EQ (rig.target.countNoteOffs(), 129);
    EXPECT_FLOAT_EQ (rig.processor.masterPitchbend.load(), 0.5f);
}

TEST (ZemMpeProcessor, BenderChangesReapplyTheZoneOnlyWhenTheRoundedRangeChanges)
{
    struct Case { float newBenderDco; bool expectRelease; int expectedRange; };
    const Case cases[] {
        { 0.51f, false, 6 },   // 6.12 rounds to the same 6 semitones: the held note keeps sounding
        { 0.46f, false, 6 },   // 5.52 rounds to 6 as well
        { 0.55f, true, 7 },    // 6.6 rounds to 7: the zone changes and notes are released
        { 0.0f, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "controlbenderdco 0.5 -> " << c.newBenderDco);
        MpeRig rig;
        rig.enterMpeMode (0.5f);
        rig.send (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
        rig.target.events.clear();

        rig.processor.parameterChanged (ParameterIds::controlbenderdco, c.newBenderDco);
        // pitchbendRange changes as soon as parameterChanged runs. The applied zone range changes
        // only when serveRequests runs, and only a different rounded range releases the held note.
        EXPECT_EQ (rig.processor.settings.pitchbendRange.load(), c.expectedRange);
        rig.processor.serveRequests();

        EXPECT_EQ (rig.processor.getAppliedMasterRangeSemitones(), c.expectedRange);
        EXPECT_EQ (rig.target.countNoteOffs() > 0, c.expectRelease);
    }
}

TEST (ZemMpeProcessor, BenderChangesOutsideMpeModeOnlyStoreTheRange)
{
    MpeRig rig;
    // Outside MPE mode, 0.25 x 12 = 3 semitones is stored with no zone change and no note-offs;
    // entering MPE mode later applies the 3.
    rig.processor.parameterChanged (ParameterIds::controlbenderdco, 0.25f);
    rig.processor.serveRequests();

    EXPECT_EQ (rig.processor.settings.pitchbendRange.load(), 3);
    EXPECT_TRUE (rig.processor.instrument.isLegacyModeEnabled());
    EXPECT_TRUE (rig.target.events.empty());

    rig.processor.parameterChanged (ParameterIds::mpeEnabled, 1.0f);
    rig.processor.serveRequests();
    EXPECT_EQ (rig.processor.getAppliedMasterRangeSemitones(), 3) << "MPE mode takes the stored range";
}

TEST (ZemMpeProcessor, ReleaseAllNotesIsServedOnTheNextSample)
{
    MpeRig rig;
    // releaseAllNotes only queues. The first serve sends 128 note-offs; a second serve sends none.
    rig.processor.releaseAllNotes();
    EXPECT_TRUE (rig.target.events.empty());

    rig.processor.serveRequests();
    EXPECT_EQ (rig.target.countNoteOffs(), 128);

    rig.processor.serveRequests();
    EXPECT_EQ (rig.target.countNoteOffs(), 128) << "served once";
}

TEST (ZemMpeProcessor, SettersIgnoreNoteNumbersAndValuesOutOfRange)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);

    // Note numbers -1, 128 and 1000, NaN and infinity must all leave the records unchanged.
    // Records 0 and 127, the ends of the valid range, are checked for stray writes.
    rig.processor.setNotePressure (-1, 0.5f);
    rig.processor.setNotePressure (128, 0.5f);
    rig.processor.setNoteTimbre (1000, 0.5f);
    rig.processor.setNotePitchbendSemitones (60, std::nanf (""));
    rig.processor.setNoteMasterPitchbend (60, std::numeric_limits<float>::infinity());

    EXPECT_FLOAT_EQ (rig.processor.getNoteState (60).pitchBendTarget, 0.0f);
    EXPECT_FLOAT_EQ (rig.processor.getNoteState (60).masterBend, 0.0f);
    EXPECT_FLOAT_EQ (rig.processor.getNoteState (0).pressureTarget, 0.0f);
    EXPECT_FLOAT_EQ (rig.processor.getNoteState (127).pressureTarget, 0.0f);
}

TEST (ZemMpeProcessor, LegacyModeIgnoresExpressionButKeepsTheLastMasterBend)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);
    rig.send (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    rig.send (MidiMessage::pitchWheel (1, 16383));

    rig.processor.parameterChanged (ParameterIds::mpeEnabled, 0.0f);
    rig.processor.serveRequests();

    // In legacy mode the pressure setter is ignored, but the record keeps master bend 1 from the
    // earlier full wheel.
    rig.processor.setNotePressure (60, 1.0f);
    auto& record = rig.processor.getNoteState (60);
    EXPECT_FLOAT_EQ (record.pressureTarget, 0.0f);
    EXPECT_NEAR (record.masterBend, 1.0f, 1e-4f) << "kept until an MPE note starts again";
    // Outside MPE mode the result is the wheel value passed in, here 0, whatever the record's
    // master bend is.
    EXPECT_FLOAT_EQ (record.masterBendForPitch (0.0f, rig.processor.isMpeMode()), 0.0f)
        << "and a later plain note is not detuned by it";
}

TEST (ZemMpeProcessor, StateChangedReachesActionListenersOnTheMessageThread)
{
    // Collects every message delivered to the listener.
    struct Listener final : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    ZemMpeProcessor processor;
    Listener listener;
    processor.addActionListener (&listener);

    // One send from this thread and one from another. Both must arrive as "StateChanged", so the
    // test waits until two messages are in.
    processor.sendStateChanged();
    std::thread other ([&] { processor.sendStateChanged(); });
    other.join();

    waitUntil ([&] { return listener.messages.size() >= 2; });

    processor.removeActionListener (&listener);
    ASSERT_EQ (listener.messages.size(), 2);
    EXPECT_EQ (listener.messages[0], "StateChanged");
    EXPECT_EQ (listener.messages[1], "StateChanged");
}

TEST (ZemMpeProcessor, NotesPlayedOnTheInstrumentFromAnotherThreadReachTheTargetOnTheAudioThread)
{
    MpeRig rig;
    rig.enterMpeMode (0.5f);   // serves once, so this thread is the audio thread from now on
    const auto audioThread = std::this_thread::get_id();

    struct ThreadCheckingTarget final : ZemMpeInterface
    {
        void noteOn (int, int noteNumber, float) override { calls.push_back ({ true, noteNumber, std::this_thread::get_id() }); }
        void noteOff (int noteNumber) override { calls.push_back ({ false, noteNumber, std::this_thread::get_id() }); }
        bool isMonophonic() const override { return false; }
        struct Call { bool on; int note; std::thread::id thread; };
        std::vector<Call> calls;
    } target;
    // The target is swapped in after enterMpeMode, so the switch's 128 note-offs never reach it.
    rig.processor.noteTarget = &target;

    // What the on-screen MPE keyboard does from the message thread.
    std::thread keyboard ([&]
    {
        // Note-on, bend and note-off on channel 2, played straight on the instrument from another
        // thread, as the on-screen keyboard does.
        rig.processor.instrument.noteOn (2, 60, juce::MPEValue::from7BitInt (100));
        rig.processor.instrument.pitchbend (2, juce::MPEValue::from14BitInt (bendValue (2.0 / 48.0)));
        rig.processor.instrument.noteOff (2, 60, juce::MPEValue::from7BitInt (64));
    });
    keyboard.join();
    EXPECT_TRUE (target.calls.empty()) << "nothing reaches the voices from the keyboard's thread";

    // Serving delivers the note-on and note-off in order on this thread. The 2/48 bend is a
    // member-channel bend, so the master bend stays 0, and no callbacks are dropped.
    rig.processor.serveRequests();
    ASSERT_EQ (target.calls.size(), 2u);
    EXPECT_TRUE (target.calls[0].on);
    EXPECT_FALSE (target.calls[1].on);
    for (const auto& call : target.calls)
    {
        EXPECT_EQ (call.note, 60);
        EXPECT_EQ (call.thread, audioThread);
    }
    EXPECT_NEAR (rig.processor.getNoteState (60).masterBend, 0.0f, 1e-6f);
    EXPECT_EQ (rig.processor.getDroppedCallbackCount(), 0u);
}

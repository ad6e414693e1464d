/*
 * Drives the MPE voice rig with fixed-seed random MIDI and occasional parameter changes, then
 * releases every held note and checks that nothing is left gated or sounding. Rendering in random
 * short bursts between events mixes event timing with processing. The echoes the rig collects are
 * then matched note-on to note-off to find stuck or orphaned notes.
 */
#include "MpeVoicesRig.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using juce::MidiMessage;

MidiMessage randomEvent (juce::Random& random)
{
    const auto channel = 1 + random.nextInt (16);
    const auto note = random.nextInt (128);
    // Three in ten events are note-ons, whose random velocity may be 0, and three in ten are
    // note-offs. The rest are pitch wheel, channel pressure or a controller, and the last branch
    // sets controller 64 fully on or off.
    switch (random.nextInt (10))
    {
        case 0: case 1: case 2: return MidiMessage::noteOn (channel, note, (juce::uint8) random.nextInt (128));
        case 3: case 4: case 5: return MidiMessage::noteOff (channel, note);
        case 6: return MidiMessage::pitchWheel (channel, random.nextInt (16384));
        case 7: return MidiMessage::channelPressureChange (channel, random.nextInt (128));
        case 8:
        {
            static constexpr int controllers[] { 1, 64, 74, 7, 120, 123 };
            return MidiMessage::controllerEvent (channel, controllers[random.nextInt (6)], random.nextInt (128));
        }
        default: return MidiMessage::controllerEvent (channel, 64, random.nextBool() ? 127 : 0);
    }
}

// Now and then a parameter moves from another thread: MPE on or off, bender range, poly mode,
// envelope mode or the arpeggiator/sequencer switches.
void randomParameterChange (MpeVoicesRig& rig, juce::Random& random)
{
    // Poly mode is written to both the state and the voices so that the two agree.
    switch (random.nextInt (6))
    {
        case 0: rig.setMpeEnabled (random.nextBool()); break;
        case 1: rig.setBenderDco (random.nextFloat()); break;
        case 2:
        {
            const auto poly = random.nextBool();
            rig.state.polyMode = poly;
            rig.voices().setPolyMode (poly);
            break;
        }
        case 3: rig.state.adsrMode = EngineModes::fromIndex<AdsrMode> (random.nextInt (3)); break;
        // The arpeggiator and the sequencer are each switched on only one time in four, so most
        // notes go straight to the voices.
        case 4: rig.state.arpEnabled = random.nextInt (4) == 0; break;
        default: rig.state.seqEnabled = random.nextInt (4) == 0; break;
    }
}
} // namespace

TEST (MidiRobustness, RandomEventsLeaveNoStuckNoteAndNoNaN)
{
    struct Case { int seed; bool endInPolyMode; };
    const Case cases[] { { 1, true }, { 2, false }, { 3, true }, { 4, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seed " << c.seed << (c.endInPolyMode ? " poly" : " mono"));
        juce::Random random (c.seed);
        MpeVoicesRig rig;
        rig.state.release = 0.1f;
        rig.state.lfoSine = 0.5f;
        rig.voices().setPolyMode (true);
        auto allFinite = rig.renderMpe (1);

        for (int i = 0; i < 10000; ++i)
        {
            if (random.nextInt (50) == 0)
                randomParameterChange (rig, random);
            rig.dispatch (randomEvent (random));
            if (random.nextInt (3) == 0)
                allFinite = rig.renderMpe (1 + random.nextInt (64)) && allFinite;
        }

        // Keys still down when all notes go off, in the mode the case ends in.
        rig.state.polyMode = c.endInPolyMode;
        rig.voices().setPolyMode (c.endInPolyMode);
        // With MPE off, the three keys and the all-notes-off message all arrive on channel 1 as
        // plain messages.
        rig.setMpeEnabled (false);
        rig.renderMpe (1);
        for (const auto note : { 40, 52, 64 })
            rig.dispatch (MidiMessage::noteOn (1, note, (juce::uint8) 90));
        rig.renderMpe (10);

        rig.dispatch (MidiMessage::allNotesOff (1));
        allFinite = rig.renderMpe (48000) && allFinite;
        EXPECT_TRUE (allFinite);

        // Every echoed note-on has its note-off, and never a note-off without a note-on before it.
        std::array<int, 128> sounding {};
        auto unmatchedNoteOffs = 0;
        for (const auto& e : rig.flushEchoes())
        {
            // A note-off counts as matched only if an earlier note-on for the same note is still
            // open; otherwise it is counted as an orphan.
            auto& count = sounding[(size_t) e.note];
            if (e.isNoteOn)
                ++count;
            else if (count > 0)
                --count;
            else
                ++unmatchedNoteOffs;
        }

        // The twelve direct voices and the arpeggiator and sequencer voices must all be ungated.
        for (int v = 0; v < 12; ++v)
            if (rig.voice (v).gate)
                ADD_FAILURE() << "direct voice " << v << " gated on " << rig.voice (v).currentNote;
        if (rig.controller.getArpSeq().getArpeggiator().getVoice().gate)
            ADD_FAILURE() << "arp voice gated on " << rig.controller.getArpSeq().getArpeggiator().getVoice().currentNote;
        if (rig.controller.getArpSeq().getSequencer().getVoice().gate)
            ADD_FAILURE() << "seq voice gated on " << rig.controller.getArpSeq().getSequencer().getVoice().currentNote;
        EXPECT_EQ (unmatchedNoteOffs, 0);
        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (sounding[(size_t) note], 0) << "note " << note << " is stuck";
        // No echo may have been dropped, because the matching above sees only echoes that reached
        // the host.
        EXPECT_EQ (rig.midi.getDroppedCount(), 0u);
        EXPECT_GT (rig.echoes.size(), 100u) << "the run did play notes";
    }
}

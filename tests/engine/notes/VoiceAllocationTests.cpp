/*
 * Drives the direct voices through DirectVoicesRig, sending keys to VoiceController, rendering
 * samples, and checking voice fields, envelope states, glide positions and the collected note
 * echoes with their absolute sample positions. Mono tests cover last-key priority, legato and
 * retrigger, a full note stack, and reset versus release all; poly tests cover lowest-free
 * allocation, stealing order, reuse of a releasing voice and the allocation list. Routing tests
 * decide when the arpeggiator or sequencer takes keys instead of the voices, and clamp velocities.
 * Keys act at once, while release all, reset and mode switches wait for the next rendered sample,
 * so each test orders its calls and renders to match.
 */
#include "DirectVoicesRig.h"

#include <gtest/gtest.h>

namespace
{
using Echo = DirectVoicesRig::Echo;


// Velocity is left out here; the tests that care compare it separately.
void expectEcho (const Echo& e, long long sample, bool isNoteOn, int note)
{
    EXPECT_EQ (e.sample, sample);
    EXPECT_EQ (e.isNoteOn, isNoteOn);
    EXPECT_EQ (e.note, note);
}

// Tests record flushEchoes().size() before an action and pass it here, so only the echoes caused
// by that action are checked.
std::vector<Echo> echoesFrom (const std::vector<Echo>& all, size_t first)
{
    return { all.begin() + (std::ptrdiff_t) first, all.end() };
}

// Either quickRelease or attack counts as a restart, so the check holds whichever of the two the
// envelope is in right after a retriggering key.
bool envelopeRestarted (const SynthVoice& voice)
{
    const auto s = voice.getAmpEnvelope().getState();
    return s == AdsrEnvelope::quickRelease || s == AdsrEnvelope::attack;
}

struct MonoRig : DirectVoicesRig
{
    // One sample is rendered so the mode change is in effect before the test's first key.
    MonoRig() { voices().setPolyMode (false); render (1); }
};

struct PolyRig : DirectVoicesRig
{
    PolyRig() { voices().setPolyMode (true); render (1); }
};
} // namespace

//==============================================================================
TEST (MonoVoice, PlaysTheLastPressedKeyAndReturnsThroughTheHeldKeys)
{
    MonoRig rig;
    // The constructor already rendered one sample, so expected echo positions are taken relative
    // to this value.
    const auto start = rig.sampleNow;

    rig.controller.noteOn (1, 60, 0.8f);
    rig.render (100);
    rig.controller.noteOn (1, 64, 0.8f);
    rig.render (100);
    rig.controller.noteOn (1, 67, 0.8f);
    rig.render (100);
    EXPECT_EQ (rig.voice (0).currentNote, 67);

    rig.controller.noteOff (67);
    // A note-off changes the mono note at once, before any sample is rendered.
    EXPECT_EQ (rig.voice (0).currentNote, 64);
    rig.render (100);
    rig.controller.noteOff (64);
    EXPECT_EQ (rig.voice (0).currentNote, 60);
    rig.render (100);
    rig.controller.noteOff (60);
    rig.render (10);

    for (int i = 1; i < ManualVoiceController::kNumVoices; ++i)
        EXPECT_FALSE (rig.voice (i).gate) << "only voice 0 plays in mono mode";

    const auto& echoes = rig.flushEchoes();
    // Each change of key echoes the old note's off and the new note's on at the same sample;
    // releasing 67 at start + 300 brings 64 back rather than 60, because 64 is the newest key
    // still held.
    const Echo expected[] {
        { start, true, 60, 0 },       { start + 100, false, 60, 0 }, { start + 100, true, 64, 0 },
        { start + 200, false, 64, 0 }, { start + 200, true, 67, 0 }, { start + 300, false, 67, 0 },
        { start + 300, true, 64, 0 },  { start + 400, false, 64, 0 }, { start + 400, true, 60, 0 },
        { start + 500, false, 60, 0 },
    };
    ASSERT_EQ (echoes.size(), std::size (expected));
    for (size_t i = 0; i < echoes.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "echo " << i);
        expectEcho (echoes[i], expected[i].sample, expected[i].isNoteOn, expected[i].note);
    }
}

TEST (MonoVoice, ReturnsToAHeldKeyWithGlideAtTheVoicesOwnVelocity)
{
    MonoRig rig;
    rig.state.adsrMode = AdsrMode::gate;
    rig.state.portamentoMode = PortamentoMode::automatic; // glide between overlapping notes
    rig.state.portamentoIntensity = 0.5f;

    rig.controller.noteOn (1, 60, 0.5f);
    rig.render (2000);
    rig.controller.noteOn (1, 64, 1.0f);
    // 48000 samples is one second at the rig's default rate.
    rig.render (48000);   // long enough to arrive at E
    ASSERT_NEAR (rig.voice (0).getGlidePosition(), 64.0, 0.01);

    const auto velocityBeforeReturn = rig.voice (0).velocity;
    const auto returnSample = rig.sampleNow;
    const auto firstNew = rig.flushEchoes().size();
    rig.controller.noteOff (64);
    rig.render (200);

    const auto echoes = echoesFrom (rig.flushEchoes(), firstNew);
    ASSERT_EQ (echoes.size(), 2u);
    expectEcho (echoes[0], returnSample, false, 64);
    expectEcho (echoes[1], returnSample, true, 60);
    // The returning 60 is echoed as 127 times the voice's current velocity, truncated, not with
    // the 0.5 it was first pressed with; the next line checks that the voice keeps that velocity.
    EXPECT_EQ (echoes[1].velocity, (int) (127.0f * velocityBeforeReturn));
    EXPECT_FLOAT_EQ (rig.voice (0).velocity, velocityBeforeReturn);

    const auto glide = rig.voice (0).getGlidePosition();
    // The bounds allow 0.05 semitone at each end, so a glide that had already landed on either
    // note fails.
    EXPECT_GT (glide, 60.05) << "glides back rather than jumping";
    EXPECT_LT (glide, 63.95);
    EXPECT_FALSE (envelopeRestarted (rig.voice (0))) << "legato in Gate mode";
}

TEST (MonoVoice, SecondKeyRestartsTheEnvelopesOnlyOutsideGateMode)
{
    struct Case { AdsrMode adsrMode; bool expectRestart; };
    // Only plain Gate mode plays the second key legato; Gate + Trigger and LFO retrigger the
    // envelopes.
    const Case cases[] { { AdsrMode::gate, false }, { AdsrMode::gateTrigger, true }, { AdsrMode::lfo, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "adsrmode " << (int) c.adsrMode);
        MonoRig rig;
        rig.state.adsrMode = c.adsrMode;
        rig.state.lfoSine = 1.0f;   // a steady LFO: no LFO-gated retrigger in the way

        rig.controller.noteOn (1, 60, 0.7f);
        rig.render (4000);
        // The first key must have settled in its sustain, so any attack or quick release seen
        // after the second key comes from that key.
        ASSERT_EQ (rig.voice (0).getAmpEnvelope().getState(), AdsrEnvelope::decaySustain);

        const auto firstNew = rig.flushEchoes().size();
        rig.controller.noteOn (1, 64, 0.7f);
        // Checked before rendering, since the restart decision is taken inside noteOn.
        EXPECT_EQ (envelopeRestarted (rig.voice (0)), c.expectRestart);
        EXPECT_EQ (rig.voice (0).legato, ! c.expectRestart);
        rig.render (1);

        // Legato or not, the MIDI output moves from the old note to the new one at once.
        const auto echoes = echoesFrom (rig.flushEchoes(), firstNew);
        ASSERT_EQ (echoes.size(), 2u);
        EXPECT_FALSE (echoes[0].isNoteOn);
        EXPECT_EQ (echoes[0].note, 60);
        EXPECT_TRUE (echoes[1].isNoteOn);
        EXPECT_EQ (echoes[1].note, 64);
    }
}

TEST (MonoVoice, ReleasingAKeyThatIsNotSoundingChangesNothingAudible)
{
    MonoRig rig;
    rig.controller.noteOn (1, 60, 0.7f);
    rig.controller.noteOn (1, 64, 0.7f);
    rig.render (100);

    const auto firstNew = rig.flushEchoes().size();
    rig.controller.noteOff (60);
    rig.render (100);

    // 60 was hidden under 64, so removing it from the stack echoes nothing and leaves 64 gated
    // with one stacked key.
    EXPECT_TRUE (echoesFrom (rig.flushEchoes(), firstNew).empty());
    EXPECT_EQ (rig.voice (0).currentNote, 64);
    EXPECT_TRUE (rig.voice (0).gate);
    EXPECT_EQ (rig.voices().getNoteStack().size(), 1);

    rig.controller.noteOff (64);
    EXPECT_FALSE (rig.voice (0).gate);
}

TEST (MonoVoice, AFullNoteStackDropsItsOldestKeysWithoutLosingTheVoice)
{
    MonoRig rig;
    // Notes cycle through 0 to 127 three kCapacity times over; the last key pressed is (3 ×
    // kCapacity − 1) mod 128, which the test expects to be 127.
    for (int i = 0; i < 3 * NoteStack::kCapacity; ++i)
        rig.controller.noteOn (1, i % 128, 0.5f);

    EXPECT_EQ (rig.voices().getNoteStack().size(), NoteStack::kCapacity);
    EXPECT_EQ (rig.voice (0).currentNote, 127);

    // Releasing every note number covers whatever keys the full stack kept, dropped ones included.
    for (int note = 0; note < 128; ++note)
        rig.controller.noteOff (note);

    EXPECT_FALSE (rig.voice (0).gate) << "the last key up releases the voice";
    EXPECT_TRUE (rig.voices().getNoteStack().isEmpty());
}

TEST (MonoVoice, ResetKeepsTheMonoVoiceButReleaseAllEndsIt)
{
    struct Case { bool releaseAll; bool expectGate; };
    for (const auto& c : { Case { false, true }, Case { true, false } })
    {
        SCOPED_TRACE (c.releaseAll ? "release all" : "reset");
        MonoRig rig;
        rig.controller.noteOn (1, 60, 0.7f);
        rig.render (10);

        if (c.releaseAll)
            rig.voices().requestReleaseAll();
        else
            rig.voices().requestReset();

        // Both requests only take effect at the next rendered sample, so the gate is still open
        // here.
        EXPECT_TRUE (rig.voice (0).gate) << "nothing happens before the next sample";
        rig.render (1);
        // Reset empties the stack but leaves the mono voice sounding; release all also closes its
        // gate.
        EXPECT_EQ (rig.voice (0).gate, c.expectGate);
        EXPECT_TRUE (rig.voices().getNoteStack().isEmpty());

        // With an empty stack any key releases a voice that outlived its reset.
        rig.controller.noteOff (99);
        EXPECT_FALSE (rig.voice (0).gate);
    }
}

//==============================================================================
TEST (PolyVoices, EachKeyTakesTheLowestFreeVoice)
{
    PolyRig rig;
    for (int i = 0; i < 6; ++i)
        rig.controller.noteOn (1, 60 + i, 0.7f);

    for (int i = 0; i < 6; ++i)
    {
        // With free voices left, key i lands on voice i, the lowest index not yet in use.
        EXPECT_EQ (rig.voice (i).currentNote, 60 + i);
        EXPECT_TRUE (rig.voice (i).gate);
    }
    for (int i = 6; i < ManualVoiceController::kNumVoices; ++i)
        EXPECT_TRUE (rig.voice (i).isIdle()) << "poly mode plays six voices";
}

TEST (PolyVoices, SeventhKeyStealsPerTheStealingOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> releasedNotes;   // released before the seventh key, in this order
        int expectedVoice;
    };
    // Keys 60 to 65 start on voices 0 to 5, ten samples apart; released voices are stolen before
    // held ones, and among released ones the voice whose key started first, so releasing 64 and
    // then 62 still gives voice 2.
    const Case cases[] {
        { "all held: the voice started first", {}, 0 },
        { "one released: that voice", { 63 }, 3 },
        { "two released: the one started longest ago", { 64, 62 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PolyRig rig;
        for (int i = 0; i < 6; ++i)
        {
            rig.controller.noteOn (1, 60 + i, 0.7f);
            rig.render (10);
        }
        for (const auto note : c.releasedNotes)
            rig.controller.noteOff (note);
        rig.render (10);

        const auto stolenNote = rig.voice (c.expectedVoice).currentNote;
        // A voice that was already released has echoed its note-off, so the steal adds only the
        // new note-on.
        const auto wasGated = rig.voice (c.expectedVoice).gate;
        const auto firstNew = rig.flushEchoes().size();
        const auto keySample = rig.sampleNow;
        rig.controller.noteOn (1, 72, 0.7f);
        rig.render (1);

        EXPECT_EQ (rig.voice (c.expectedVoice).currentNote, 72);
        EXPECT_EQ (rig.voices().getAllocationList()[0], c.expectedVoice) << "moved to the front";

        const auto echoes = echoesFrom (rig.flushEchoes(), firstNew);
        ASSERT_EQ (echoes.size(), wasGated ? 2u : 1u);
        if (wasGated)
            expectEcho (echoes[0], keySample, false, stolenNote);
        expectEcho (echoes.back(), keySample, true, 72);
    }
}

TEST (PolyVoices, SameKeyReusesItsVoiceWhileItStillSounds)
{
    PolyRig rig;
    rig.controller.noteOn (1, 60, 0.7f);
    rig.controller.noteOn (1, 62, 0.7f);
    rig.render (100);
    rig.controller.noteOff (60);
    rig.render (10);
    // Voice 0 still sounds in its release, and the next line re-presses its key.
    ASSERT_FALSE (rig.voice (0).isIdle()) << "still in its release";

    rig.controller.noteOn (1, 60, 0.7f);
    EXPECT_EQ (rig.voice (0).currentNote, 60);
    EXPECT_TRUE (rig.voice (0).gate);
    // Re-pressing 60 returns to voice 0 instead of voice 2, the lowest voice never used.
    EXPECT_TRUE (rig.voice (2).isIdle());
}

TEST (PolyVoices, NoteOffReleasesEveryVoiceOfThatNoteAndEchoesOnlyGatedOnes)
{
    PolyRig rig;
    rig.controller.noteOn (1, 60, 0.7f);
    rig.controller.noteOn (1, 64, 0.7f);
    rig.render (10);
    rig.controller.noteOff (64);
    rig.controller.noteOff (64);   // a second note-off for a voice already released
    rig.render (10);

    const auto& echoes = rig.flushEchoes();
    int noteOffs64 = 0;
    for (const auto& e : echoes)
        noteOffs64 += (! e.isNoteOn && e.note == 64) ? 1 : 0;
    // The second note-off finds voice 1 already released and echoes nothing more.
    EXPECT_EQ (noteOffs64, 1);
    EXPECT_TRUE (rig.voice (0).gate);
    EXPECT_FALSE (rig.voice (1).gate);
}

TEST (PolyVoices, ReleasedAndIdleVoicesLeaveTheAllocationList)
{
    PolyRig rig;
    // With no release time, voice 0 falls idle well inside the 48000 samples below.
    rig.state.release = 0.0f;
    rig.controller.noteOn (1, 60, 0.7f);
    rig.controller.noteOn (1, 62, 0.7f);
    rig.render (100);
    rig.controller.noteOff (60);
    rig.render (48000);
    ASSERT_TRUE (rig.voice (0).isIdle());

    rig.controller.noteOn (1, 65, 0.7f);
    const auto& list = rig.voices().getAllocationList();
    ASSERT_EQ (list.size(), 2);
    // The idle voice has left the list, so the new key takes voice 0 and puts it in front of voice
    // 1, which still holds 62.
    EXPECT_EQ (list[0], 0) << "the idle voice 0 is the lowest free voice again";
    EXPECT_EQ (list[1], 1);
}

TEST (PolyVoices, SwitchingToMonoReleasesTheOtherVoicesAtTheNextSample)
{
    PolyRig rig;
    for (int i = 0; i < 4; ++i)
        rig.controller.noteOn (1, 60 + i, 0.7f);
    rig.render (10);

    rig.voices().setPolyMode (false);
    // The switch waits for the next rendered sample, so voice 3 still sounds here.
    EXPECT_TRUE (rig.voice (3).gate);
    rig.render (1);

    EXPECT_TRUE (rig.voice (0).gate) << "the mono voice sounds on until a key is released";
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE (rig.voice (i).gate);
}

//==============================================================================
TEST (VoiceRouting, DirectVoicesPlayUnlessTheArpeggiatorOrSequencerTakesTheNotes)
{
    struct Case { bool arp; bool seq; bool poly; bool record; bool expectDirect; };
    // Each case is arp, seq, poly, record, expectDirect: the arpeggiator alone or the sequencer
    // alone takes a mono key; poly mode keeps the key on the voices with the arpeggiator on, and
    // recording does so with the sequencer on, also when both are enabled.
    const Case cases[] {
        { false, false, false, false, true }, { true, false, false, false, false },
        { false, true, false, false, false }, { true, false, true, false, true },
        { false, true, false, true, true },   { true, true, false, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "arp " << c.arp << " seq " << c.seq << " poly " << c.poly << " record " << c.record);
        DirectVoicesRig rig;
        rig.state.arpEnabled = c.arp;
        rig.state.seqEnabled = c.seq;
        rig.state.polyMode = c.poly;
        rig.state.seqRecord = c.record;
        rig.voices().setPolyMode (c.poly);
        rig.render (1);

        rig.controller.noteOn (1, 60, 0.7f);
        EXPECT_EQ (rig.voice (0).gate, c.expectDirect);
        EXPECT_EQ (rig.controller.getArpSeq().getSequencer().getHeldNotes().contains (60), ! c.expectDirect)
            << "the arpeggiator and sequencer take exactly the notes the direct voices leave";
    }
}

TEST (VoiceRouting, RecordingWritesEachDirectNoteIntoThePattern)
{
    struct Case { bool poly; int expectedSlides; };
    // Mono: the second key pressed while one is held makes a slide step, the third does not.
    for (const auto& c : { Case { false, 1 }, Case { true, 1 } })
    {
        SCOPED_TRACE (c.poly ? "poly" : "mono");
        DirectVoicesRig rig;
        rig.state.seqEnabled = true;
        rig.state.seqRecord = true;
        rig.state.polyMode = c.poly;
        rig.voices().setPolyMode (c.poly);
        rig.render (1);

        auto& arpSeq = rig.controller.getArpSeq();
        int slides = 0;
        const int notes[] { 60, 64, 67 };
        for (const auto note : notes)
        {
            rig.controller.noteOn (1, note, 0.5f);
            // After each key the current step holds the note just recorded, stored as an offset
            // from the first key, 60.
            const auto& step = arpSeq.getPattern().step (arpSeq.getCurrentStepIndex());
            EXPECT_EQ (step.noteOffset, note - 60);
            EXPECT_FALSE (step.pause);
            slides += step.slide ? 1 : 0;
            // In poly mode the key may not land on voice 0, so the check passes there by design of
            // the condition.
            EXPECT_TRUE (rig.voices().getVoice (0).gate || c.poly) << "recorded notes also play";
        }
        EXPECT_EQ (slides, c.expectedSlides);
    }
}

TEST (VoiceRouting, NoteOffReachesTheDirectVoicesWhateverTheRouting)
{
    DirectVoicesRig rig;
    rig.voices().setPolyMode (true);
    rig.render (1);
    rig.controller.noteOn (1, 60, 0.7f);

    rig.state.arpEnabled = true;   // switched on while the key is down
    rig.controller.noteOff (60);
    // The note-off reaches the voices although the arpeggiator now takes new keys, so the key held
    // from before does not stay gated.
    EXPECT_FALSE (rig.voice (0).gate);
}

TEST (VoiceRouting, OutOfRangeVelocitiesAreClampedBeforeTheyReachAVoice)
{
    struct Case { float velocity; int expectedByte; };
    // A note-on echo never carries velocity 0, which receivers take for a note-off.
    const Case cases[] { { 2.0f, 127 }, { -1.0f, 1 }, { std::nanf (""), 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "velocity " << c.velocity);
        DirectVoicesRig rig;
        rig.voices().setPolyMode (false);
        rig.render (1);
        rig.controller.noteOn (1, 60, c.velocity);
        rig.render (10);

        const auto& echoes = rig.flushEchoes();
        ASSERT_EQ (echoes.size(), 1u);
        EXPECT_EQ (echoes[0].velocity, c.expectedByte);
        // The clamped velocity must also leave the rendered audio finite.
        EXPECT_TRUE (rig.render (1000));
    }
}

TEST (VoiceRouting, ReleaseAllEndsDirectNotesEvenWhileTheArpeggiatorPlays)
{
    for (const auto poly : { false, true })
    {
        SCOPED_TRACE (poly ? "poly" : "mono");
        DirectVoicesRig rig;
        rig.voices().setPolyMode (poly);
        rig.render (1);
        rig.controller.noteOn (1, 60, 0.7f);
        rig.controller.noteOn (1, 64, 0.7f);
        rig.render (10);

        rig.state.arpEnabled = true;   // the keys stay down while the arpeggiator takes over
        rig.controller.requestReleaseAll();
        // Every note-off must be echoed no later than the sample at which release all was
        // requested, so nothing hangs once the arpeggiator holds the keys.
        const auto releaseSample = rig.sampleNow;
        rig.render (10);

        for (int i = 0; i < ManualVoiceController::kNumVoices; ++i)
            EXPECT_FALSE (rig.voice (i).gate) << "voice " << i;

        int balance = 0;
        for (const auto& e : rig.flushEchoes())
        {
            balance += e.isNoteOn ? 1 : -1;
            if (! e.isNoteOn)
            {
                EXPECT_LE (e.sample, releaseSample);
            }
        }
        // Note-ons count +1 and note-offs −1; zero means each echoed note was closed.
        EXPECT_EQ (balance, 0) << "every echoed note-on has its note-off";
    }
}

//==============================================================================
// Voices found silent are no longer rendered until something touches them; whatever can bring one
// back must wake it, or it would stay mute. The voices are not looked at through voice(), which
// counts as touching them.
TEST (SilentVoices, TheEngineSwitchAndTheNextKeyBringThemBack)
{
    PolyRig rig;
    rig.state.release = 0.0f;
    rig.controller.noteOn (1, 60, 0.8f);
    rig.render (2000);
    // The rig's voice plays a saw at full level, so two thousand samples in the output is
    // non-zero.
    EXPECT_NE (rig.lastSample, 0.0f);

    // Switched off with the key held: silent through the run-on and long after.
    rig.state.engineOff = true;
    // 24000 samples is half a second at 48 kHz, long enough for a voice to be found silent and no
    // longer rendered.
    rig.render (24000);
    EXPECT_EQ (rig.lastSample, 0.0f);
    rig.state.engineOff = false;
    rig.render (200);
    // Switching the engine back on must wake the voice whose key is still held.
    EXPECT_NE (rig.lastSample, 0.0f) << "the held key sounds again";

    // Released until idle and past the run-on: the next key sounds on the same voice.
    rig.controller.noteOff (60);
    rig.render (24000);
    EXPECT_EQ (rig.lastSample, 0.0f);
    rig.controller.noteOn (1, 64, 0.8f);
    rig.render (200);
    // The new key must wake the idle voice it lands on, or the output would stay at zero.
    EXPECT_NE (rig.lastSample, 0.0f);
}

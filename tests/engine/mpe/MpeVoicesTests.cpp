/*
 * Puts the MPE processor in front of the direct voices through MpeVoicesRig and checks what is
 * heard. The checks are: a plain note sounds, per-note and master bends move the measured pitch by
 * the expected amount, a stale master bend does not bend a later plain note, switching mode echoes
 * note-offs, and pressure sets the level. Pitch comes from zero-crossing measurement over one
 * second after a half-second settle; level comes from RMS in dB. Each test builds a fresh rig,
 * sets bend range and mode, and renders one sample so the queued requests are served before notes
 * arrive.
 */
#include "MpeVoicesRig.h"
#include "PitchMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using juce::MidiMessage;

constexpr double kSampleRateHz = 48000.0;

// Turns a fraction of full scale in -1..1 into a 14-bit wheel value around 8192. Positive
// fractions scale by 8191, so +1 gives 16383; negative ones scale by 8192, so -1 gives 0. For
// example 1/48 gives 8192 + 171 = 8363.
int bendValue (double fraction)
{
    return fraction >= 0.0 ? 8192 + (int) std::lround (fraction * 8191.0)
                           : 8192 + (int) std::lround (fraction * 8192.0);
}

double rmsDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (const auto v : x)
        sum += (double) v * v;
    return 10.0 * std::log10 (sum / (double) x.size() + 1e-30);
}

// Measures the sounding frequency over one second after letting the smoothers settle.
double settleAndMeasureHz (MpeVoicesRig& rig)
{
    // Half a second at 48 kHz for the smoothers, then one second captured for measuring.
    rig.renderMpe (24000);
    std::vector<float> output;
    rig.renderMpe ((int) kSampleRateHz, &output);
    return measureFrequencyHz (output, kSampleRateHz);
}
} // namespace

TEST (MpeVoices, PlainMidiNotesSoundRightAfterConstruction)
{
    MpeVoicesRig rig;
    rig.voices().setPolyMode (false);
    std::vector<float> before;
    rig.renderMpe (4800, &before);

    // The sample index before the note; the echoed note-on must carry it.
    const auto keySample = rig.sampleNow;
    rig.dispatch (MidiMessage::noteOn (1, 57, (juce::uint8) 100));
    std::vector<float> output;
    rig.renderMpe (4800, &output);

    EXPECT_TRUE (rig.voice (0).gate);
    // Before the note the output is below -150 dB; the note must be more than 60 dB above that.
    EXPECT_LT (rmsDb (before), -150.0);
    EXPECT_GT (rmsDb (output), rmsDb (before) + 60.0) << "the note is heard";

    const auto& echoes = rig.flushEchoes();
    ASSERT_EQ (echoes.size(), 1u);
    EXPECT_EQ (echoes[0].sample, keySample);
    EXPECT_TRUE (echoes[0].isNoteOn);
    EXPECT_EQ (echoes[0].note, 57);
    EXPECT_EQ (echoes[0].velocity, 100);
}

TEST (MpeVoices, MemberChannelBendMovesOnlyItsOwnVoiceByOneSemitone)
{
    MpeVoicesRig rig;
    rig.voices().setPolyMode (true);
    // Poly mode gives each note its own voice: the test reads note 60 from voice 0 and note 67
    // from voice 1.
    rig.setBenderDco (0.5f);
    rig.setMpeEnabled (true);
    rig.renderMpe (1);

    rig.dispatch (MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    rig.dispatch (MidiMessage::noteOn (3, 67, (juce::uint8) 100));
    rig.renderMpe (4800);
    const auto unbent60 = rig.voice (0).getPitch();
    const auto unbent67 = rig.voice (1).getPitch();

    // 1/48 of full scale on the zone's 48-semitone member range is one semitone, sent on channel 2
    // only.
    rig.dispatch (MidiMessage::pitchWheel (2, bendValue (1.0 / 48.0)));
    rig.renderMpe (24000);

    // The voice's pitch carries its note's bend, scaled by the voice's slight detune factor.
    const auto detune = rig.voice (0).detune;
    EXPECT_NEAR (rig.voice (0).getPitch() - unbent60, 1.0f * detune, 0.005f);
    EXPECT_NEAR (rig.voice (1).getPitch(), unbent67, 1e-4f);
}

TEST (MpeVoices, MasterBendCountsOnceInTheSoundingPitch)
{
    struct Case { float benderDco; double wheel; double expectedCents; };
    const Case cases[] {
        { 0.5f, 1.0, 600.0 },    // +-6 semitones at "controlbenderdco" 0.5
        { 0.5f, -1.0, -600.0 },
        { 1.0f, 0.5, 600.0 },    // half of a 12-semitone range
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "controlbenderdco " << c.benderDco << " wheel " << c.wheel);
        MpeVoicesRig rig;
        rig.voices().setPolyMode (false);
        rig.setBenderDco (c.benderDco);
        rig.setMpeEnabled (true);
        rig.renderMpe (1);

        rig.dispatch (MidiMessage::noteOn (2, 48, (juce::uint8) 100));
        const auto unbentHz = settleAndMeasureHz (rig);

        // Channel 1 is the lower zone's master channel, so this is a master bend; the note sits on
        // member channel 2.
        rig.dispatch (MidiMessage::pitchWheel (1, bendValue (c.wheel)));
        // The master bend range is 12 x benderDco semitones: 0.5 gives 6, so a full wheel is 600
        // cents. With benderDco 1, half a wheel on a 12-semitone range is also 600 cents.
        ASSERT_NEAR (rig.state.pitchBend, (float) c.wheel, 1e-3f) << "the engine's bend carries the master bend too";
        const auto bentHz = settleAndMeasureHz (rig);

        // Pitch jitter of up to 1 cent per cycle averages out over a second.
        EXPECT_NEAR (centsBetween (unbentHz, bentHz), c.expectedCents, 3.0);
    }
}

TEST (MpeVoices, AStaleMasterBendNeverDetunesALaterPlainNote)
{
    MpeVoicesRig rig;
    rig.voices().setPolyMode (false);
    rig.setBenderDco (0.5f);
    rig.renderMpe (1);

    // The reference pitch is taken in plain mode. The note is then released and given a second to
    // die away.
    rig.dispatch (MidiMessage::noteOn (1, 48, (juce::uint8) 100));
    const auto referenceHz = settleAndMeasureHz (rig);
    rig.dispatch (MidiMessage::noteOff (1, 48));
    rig.renderMpe (48000);

    rig.setMpeEnabled (true);
    rig.renderMpe (1);
    rig.dispatch (MidiMessage::noteOn (2, 48, (juce::uint8) 100));
    // A full master bend while an MPE note sounds; it is stored in note 48's record.
    rig.dispatch (MidiMessage::pitchWheel (1, 16383));
    rig.renderMpe (4800);
    ASSERT_NEAR (rig.mpe.getNoteState (48).masterBend, 1.0f, 1e-3f);

    // Leaving MPE mode releases the MPE note. The same note number then returns as a plain note on
    // channel 1 and reuses the record that still holds master bend 1.
    rig.setMpeEnabled (false);
    rig.renderMpe (48000);
    rig.dispatch (MidiMessage::noteOn (1, 48, (juce::uint8) 100));
    const auto laterHz = settleAndMeasureHz (rig);

    EXPECT_NEAR (rig.mpe.getNoteState (48).masterBend, 1.0f, 1e-3f) << "the record keeps it";
    EXPECT_NEAR (centsBetween (referenceHz, laterHz), 0.0, 3.0) << "but the plain note is not bent";
}

TEST (MpeVoices, SwitchingModeEchoesNoteOffsForEverySoundingNoteAtTheNextSample)
{
    struct Case { bool fromMpe; };
    for (const auto& c : { Case { false }, Case { true } })
    {
        SCOPED_TRACE (c.fromMpe ? "MPE to plain" : "plain to MPE");
        MpeVoicesRig rig;
        rig.voices().setPolyMode (true);
        rig.setMpeEnabled (c.fromMpe);
        rig.renderMpe (1);

        // In MPE mode the notes go on channels 2, 3 and 4; in plain mode all go on channel 1.
        // firstNew marks the echoes before the switch so that only later ones are counted.
        const int notes[] { 60, 64, 67 };
        int channel = 2;
        for (const auto note : notes)
            rig.dispatch (MidiMessage::noteOn (c.fromMpe ? channel++ : 1, note, (juce::uint8) 100));
        rig.renderMpe (100);
        const auto firstNew = rig.flushEchoes().size();

        rig.setMpeEnabled (! c.fromMpe);   // from the parameter thread; served at the next sample
        // The switch is served before the first rendered sample, so each note-off echo must carry
        // this sample index.
        const auto switchSample = rig.sampleNow;
        rig.renderMpe (10);

        const auto& all = rig.flushEchoes();
        ASSERT_EQ (all.size() - firstNew, 3u);
        for (size_t i = firstNew; i < all.size(); ++i)
        {
            EXPECT_FALSE (all[i].isNoteOn);
            EXPECT_EQ (all[i].sample, switchSample);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (rig.voice (i).gate);
    }
}

TEST (MpeVoices, MpeNotesFollowTheirPressureInTheAmplitude)
{
    MpeVoicesRig rig;
    rig.voices().setPolyMode (false);
    rig.state.velocityVolume = 1.0f;   // the level follows the expression fully
    rig.mpe.settings.crossfade2 = 0.0f;   // amplitude from pressure
    rig.mpe.settings.pressureScale = 0.5f;
    rig.setMpeEnabled (true);
    rig.renderMpe (1);

    rig.dispatch (MidiMessage::noteOn (2, 48, (juce::uint8) 100));
    // Full pressure, half a second to settle, then 9600 samples (0.2 s) measured.
    rig.dispatch (MidiMessage::channelPressureChange (2, 127));
    std::vector<float> loud;
    rig.renderMpe (24000);
    rig.renderMpe (9600, &loud);

    // Lower pressure gets a whole second before measuring, because the level has to fall.
    rig.dispatch (MidiMessage::channelPressureChange (2, 32));
    std::vector<float> soft;
    rig.renderMpe (48000);
    rig.renderMpe (9600, &soft);

    // Pressure 32/127 on the linear curve is about a quarter of full level: roughly -12 dB.
    EXPECT_NEAR (rmsDb (soft) - rmsDb (loud), 20.0 * std::log10 (32.0 / 127.0), 1.5);
}

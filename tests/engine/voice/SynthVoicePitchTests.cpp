#include "VoiceTestRig.h"
#include "engine/tuning/FakeMtsMaster.h"
#include "support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The frequency a voice should sound for a note with the default controls: the note scaled by the
// detune factor, an octave down for the 8' range, fine tune centred.
double expectedFrequencyHz (int note)
{
    const double pitch = note * (double) 0.999955f - 12.0;
    return 440.0 * std::exp2 ((pitch - 69.0) / 12.0);
}
} // namespace

TEST (SynthVoicePitch, PlainSawSoundsAtTheNotesFrequencyAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int note : { 24, 45, 60, 69, 81, 100, 117 })
        {
            SCOPED_TRACE (testing::Message() << "note " << note << " at " << rate << " Hz");
            VoiceTestRig rig ((float) rate);
            rig.voice.noteOn (note, note, false, 1.0f, false);
            rig.render (rig.samplesFor (0.1)); // smoothers and DC blocker settle
            const auto signal = rig.render (rig.samplesFor (1.0));
            const double measured = spectrum::measureFrequencyHz (signal, rate, expectedFrequencyHz (note));
            EXPECT_NEAR (spectrum::centsBetween (measured, expectedFrequencyHz (note)), 0.0, 0.2);
        }
}

namespace
{
int samplesUntilGlideReaches (VoiceTestRig& rig, double target, double tolerance)
{
    int n = 0;
    while (std::abs (rig.voice.getGlidePosition() - target) > tolerance && n < 10 * (int) rig.sampleRate)
    {
        rig.renderSample();
        ++n;
    }
    return n;
}

void startOctaveGlide (VoiceTestRig& rig, float intensity, bool linear)
{
    rig.state.portamentoMode = PortamentoMode::on;
    rig.state.portamentoIntensity = intensity;
    rig.state.portamentoLinear = linear;
    rig.voice.noteOn (48, 48, false, 1.0f, false);
    rig.render (rig.samplesFor (0.05));
    while (std::abs (rig.voice.getGlidePosition() - 48.0) > 1.0e-6)
        rig.renderSample();
    rig.voice.noteOn (60, 60, false, 1.0f, false); // overlapping: glides
}
} // namespace

TEST (SynthVoiceGlide, LinearGlideTakesItsTimePerOctaveAtEveryRate)
{
    struct Case { float intensity; double secondsPerOctave; };
    // 15 ms, 0.48 s and 2.7 s per octave at intensity 0, 0.5 and 1.
    const Case cases[] { { 0.0f, 12.0 / 0.0178 / 44100.0 }, { 0.5f, 12.0 / 0.000567 / 44100.0 }, { 1.0f, 12.0 / 0.00010001 / 44100.0 } };
    for (const auto& c : cases)
        for (const double rate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << "intensity " << c.intensity << " at " << rate << " Hz");
            VoiceTestRig rig ((float) rate);
            startOctaveGlide (rig, c.intensity, true);
            EXPECT_NEAR (samplesUntilGlideReaches (rig, 60.0, 0.0) / rate / c.secondsPerOctave, 1.0, 0.03);
        }
}

TEST (SynthVoiceGlide, ExponentialGlideTimeConstantFollowsTheIntensityCubedAtEveryRate)
{
    for (const float intensity : { 0.25f, 0.5f, 0.8f })
        for (const double rate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << "intensity " << intensity << " at " << rate << " Hz");
            VoiceTestRig rig ((float) rate);
            startOctaveGlide (rig, intensity, false);
            // One time constant: 1 − 1/e of the octave covered.
            const double timeConstantSec = 40000.0 * std::pow (intensity, 3.0) / 44100.0;
            const double measuredSec = samplesUntilGlideReaches (rig, 60.0, 12.0 / std::exp (1.0)) / rate;
            EXPECT_NEAR (measuredSec / timeConstantSec, 1.0, 0.03);
        }
}

TEST (SynthVoiceGlide, ExponentialGlideAtIntensityZeroIsImmediate)
{
    VoiceTestRig rig (44100.0f);
    startOctaveGlide (rig, 0.0f, false);
    rig.renderSample();
    EXPECT_DOUBLE_EQ (rig.voice.getGlidePosition(), 60.0);
}

TEST (SynthVoiceGlide, ModesDecideWhenANoteGlides)
{
    enum class Start { firstNote, overlapping, afterGap };
    struct Case { int mode; Start start; bool glides; double from; };
    const Case cases[] {
        { 1, Start::overlapping, false, 0.0 }, // "Off" never glides
        { 1, Start::firstNote, false, 0.0 },
        { 0, Start::overlapping, true, 48.0 }, // "Auto": only between overlapping notes
        { 0, Start::afterGap, false, 0.0 },
        { 0, Start::firstNote, false, 0.0 },
        { 2, Start::overlapping, true, 48.0 }, // "On": always, from the last pitch
        { 2, Start::afterGap, true, 48.0 },
        { 2, Start::firstNote, true, 42.0 },   // and from 42 for the very first note
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " start " << (int) c.start);
        VoiceTestRig rig (44100.0f);
        rig.state.portamentoMode = EngineModes::fromIndex<PortamentoMode> (c.mode);
        rig.state.portamentoIntensity = 0.5f;
        if (c.start != Start::firstNote)
        {
            rig.voice.noteOn (48, 48, false, 1.0f, false);
            rig.render (80000); // settled on 48 whatever the mode
            if (c.start == Start::afterGap)
            {
                rig.voice.releaseWithEcho();
                rig.render (100);
            }
        }
        rig.voice.noteOn (60, 60, false, 1.0f, false);
        rig.renderSample();
        if (c.glides)
        {
            EXPECT_GT (std::abs (rig.voice.getGlidePosition() - 60.0), 1.0);
            EXPECT_NEAR (rig.voice.getGlidePosition(), c.from, 0.01);
        }
        else
        {
            EXPECT_DOUBLE_EQ (rig.voice.getGlidePosition(), 60.0);
        }
    }
}

namespace
{
// A tuning master that retunes note 60 by +50 cents and note 127 by −300 cents; all else equal tempered.
std::unique_ptr<MtsClient> fakeMaster()
{
    FakeMtsMaster::reset();
    FakeMtsMaster::frequenciesHz[60] *= std::exp2 (0.5 / 12.0);
    FakeMtsMaster::frequenciesHz[127] *= std::exp2 (-3.0 / 12.0);
    return std::make_unique<MtsClient> (FakeMtsMaster::functions());
}
} // namespace

// Notes outside the keyboard play the fallback note 60, and tuning and MTS-ESP are asked about that
// note, never about an index past the keyboard.
TEST (SynthVoicePitch, NotesOutsideTheKeyboardPlayNote60WithItsOwnTuning)
{
    struct Case { int note; bool mts; double expectedPitch; };
    const Case cases[] {
        { 200, false, 60.0 }, { -1, false, 60.0 }, { 128, false, 60.0 },
        { 200, true, 60.5 },  { -5000, true, 60.5 }, { 127, true, 124.0 }, { 69, true, 69.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << (c.mts ? " with MTS-ESP" : ""));
        VoiceTestRig rig (44100.0f, fakeMaster());
        rig.state.tuning.mtsEnabled = c.mts;
        rig.voice.noteOn (c.note, 60, false, 1.0f, false);
        rig.render (100);
        EXPECT_NEAR (rig.voice.getGlidePosition(), c.expectedPitch, 1.0e-4);
    }
}

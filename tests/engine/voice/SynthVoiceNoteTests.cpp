#include "VoiceTestRig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Echo
{
    int position, status, note, velocity;
    bool operator== (const Echo& o) const
    {
        return position == o.position && status == o.status && note == o.note && velocity == o.velocity;
    }
};

std::vector<Echo> takeEchoes (MidiOutputQueue& midi)
{
    juce::MidiBuffer host;
    midi.copyToHost (host);
    midi.reset();
    std::vector<Echo> out;
    for (const auto meta : host)
        out.push_back ({ meta.samplePosition, meta.data[0], meta.data[1], meta.data[2] });
    return out;
}

void PrintTo (const Echo& e, std::ostream* os)
{
    *os << "{" << e.position << ", 0x" << std::hex << e.status << std::dec << ", " << e.note << ", " << e.velocity << "}";
}
} // namespace

TEST (SynthVoiceMidiEcho, NoteStartsRetriggersAndReleasesEchoAtTheirSamples)
{
    VoiceTestRig rig (44100.0f);
    rig.render (3);
    rig.voice.noteOn (60, 60, false, 1.0f, false);   // sample 3
    rig.render (5);
    rig.voice.noteOn (64, 64, false, 0.5f, false);   // sample 8: off for 60 first
    rig.render (2);
    rig.voice.releaseWithEcho();                     // sample 10
    rig.voice.releaseWithEcho();                     // not gated any more: nothing
    rig.render (1);
    rig.voice.noteOn (200, 200, false, 0.0f, false); // sample 11: masked note, the quietest note-on
    rig.render (1);

    const std::vector<Echo> expected {
        { 3, 0x90, 60, 127 }, { 8, 0x80, 60, 127 }, { 8, 0x90, 64, 63 }, { 10, 0x80, 64, 127 }, { 11, 0x90, 200 & 0x7F, 1 },
    };
    EXPECT_EQ (takeEchoes (rig.midi), expected);
}

TEST (SynthVoiceEnvelopes, RetriggerDipsButLegatoKeepsTheEnvelopesRunning)
{
    for (const bool legato : { false, true })
    {
        SCOPED_TRACE (legato ? "legato" : "retrigger");
        VoiceTestRig rig (44100.0f);
        rig.voice.noteOn (60, 60, false, 1.0f, false);
        rig.render (4410);
        const double before = rig.voice.getAmpEnvelope().getValue();
        ASSERT_NEAR (before, 1.0, 1.0e-6);

        rig.voice.legato = legato; // note allocation writes the flag before the call
        rig.voice.noteOn (62, 62, false, 1.0f, legato);
        double lowest = before;
        for (int i = 0; i < 200; ++i)
        {
            rig.renderSample();
            lowest = std::min (lowest, rig.voice.getAmpEnvelope().getValue());
        }
        if (legato)
            EXPECT_NEAR (lowest, before, 1.0e-6);
        else
            EXPECT_NEAR (lowest, 0.4, 0.03); // the quick release fades to 0.4, then the attack restarts
        EXPECT_NEAR (rig.voice.getAmpEnvelope().getValue(), 1.0, 1.0e-6);
    }
}

// The LFO-gated envelope mode restarts held voices without taking the place of the key: a voice
// held only by the pedal still ends when the pedal goes up, and every echoed note-on gets its note-off.
TEST (SynthVoiceLfoGate, RetriggerNeverSetsTheGateAndKeepsMidiBalanced)
{
    VoiceTestRig rig (44100.0f);
    rig.voice.noteOn (60, 60, false, 1.0f, false);
    rig.render (100);
    rig.voice.retriggerFromLfoGate(); // gated: note-off and note-on, still gated
    EXPECT_TRUE (rig.voice.gate);
    EXPECT_EQ (rig.voice.getAmpEnvelope().getState(), AdsrEnvelope::quickRelease);
    rig.render (100);

    rig.voice.sustained = true;
    rig.voice.releaseWithEcho(); // key up, pedal down
    rig.render (100);
    rig.voice.lfoGateClosed = true;
    rig.render (100);
    rig.voice.retriggerFromLfoGate(); // held by the pedal only: envelopes restart, no echo, no gate
    EXPECT_FALSE (rig.voice.gate);
    EXPECT_FALSE (rig.voice.lfoGateClosed);
    rig.render (2000);
    EXPECT_NEAR (rig.voice.getAmpEnvelope().getValue(), 1.0, 1.0e-6);

    rig.voice.sustained = false; // pedal up: the voice releases and ends
    rig.render (rig.samplesFor (1.0));
    EXPECT_TRUE (rig.voice.isIdle());

    const auto echoes = takeEchoes (rig.midi);
    int balance = 0;
    for (const auto& e : echoes)
        balance += e.status == 0x90 ? 1 : -1;
    EXPECT_EQ (balance, 0);
    EXPECT_EQ (echoes.size(), 4u); // on, off + on (retrigger), off (key up)
}

TEST (SynthVoiceRunOn, IdleVoiceRunsOnForItsLimitThenStopsCounting)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        VoiceTestRig rig ((float) rate);
        EXPECT_EQ (rig.voice.getRunOnLimit(), (int) (rate * 0.22675736961451248)); // 10000 at 44.1 kHz, 21768 at 96
        EXPECT_EQ (rig.voice.getRunOnCount(), rig.voice.getRunOnLimit());       // idle at start: no run-on

        rig.state.adsrDeclick = false;
        rig.voice.noteOn (60, 60, false, 1.0f, false);
        rig.render (100);
        rig.voice.releaseWithEcho();
        int silent = 0;
        while (! rig.voice.isIdle())
            rig.renderSample();
        for (int i = 0; i < 3 * rig.voice.getRunOnLimit(); ++i)
            silent += rig.renderSample() == 0.0f ? 1 : 0;
        EXPECT_EQ (silent, 3 * rig.voice.getRunOnLimit());
        EXPECT_EQ (rig.voice.getRunOnCount(), rig.voice.getRunOnLimit());
    }
}

// Counting on past the largest int would be undefined and would restart the run-on.
TEST (SynthVoiceRunOn, CounterSaturatesInsteadOfOverflowing)
{
    VoiceTestRig rig (44100.0f);
    rig.voice.setRunOnCountForTest (INT_MAX);
    rig.render (10);
    EXPECT_EQ (rig.voice.getRunOnCount(), INT_MAX);
}

TEST (SynthVoiceEngineOff, HeldVoiceFallsSilentAndResumesWhereItWas)
{
    VoiceTestRig rig (44100.0f);
    rig.voice.noteOn (60, 60, false, 1.0f, false);
    rig.render (2000);
    const double level = rig.voice.getAmpEnvelope().getValue();
    rig.state.engineOff = true;
    for (const float s : rig.render (1000))
        ASSERT_EQ (s, 0.0f);
    EXPECT_EQ (rig.voice.getAmpEnvelope().getValue(), level);
    rig.state.engineOff = false;
    rig.render (10);
    EXPECT_FALSE (rig.voice.isIdle());
}

namespace
{
// Every control that the voice reads, set to its lowest, highest or a random value of its range.
void setAllControls (EngineState& s, std::mt19937& random, int mode)
{
    auto pick = [&] (float low, float high)
    {
        if (mode == 0)
            return low;
        if (mode == 1)
            return high;
        return std::uniform_real_distribution<float> (low, high) (random);
    };
    auto flag = [&] { return pick (0.0f, 1.0f) > 0.5f; };
    auto choice = [&] (int count) { return std::min (count - 1, (int) pick (0.0f, (float) count)); };

    VoiceTestRig::setControl (s.attackSmoother, s.attack, pick (0.0f, 1.0f));
    VoiceTestRig::setControl (s.decaySmoother, s.decay, pick (0.0f, 1.0f));
    VoiceTestRig::setControl (s.sustainSmoother, s.sustain, pick (0.0f, 1.0f));
    VoiceTestRig::setControl (s.fmIntensitySmoother, s.fmIntensity, pick (0.0f, 1.0f));
    VoiceTestRig::setControl (s.keyboardTrackingSmoother, s.keyboardTracking, pick (0.0f, 1.0f));
    s.release = pick (0.0f, 1.0f);
    s.lfoValue = pick (-1.0f, 1.0f);
    s.lfoTriangle = pick (-1.0f, 1.0f);
    s.lfoSine = pick (-1.0f, 1.0f);
    s.pitchBend = pick (-1.0f, 1.0f);
    s.octaveTranspose = (float) (12 * (choice (3) - 1));
    s.resonance = pick (0.0f, 1.0f);
    s.subOscMode = EngineModes::fromIndex<SubOscMode> (choice (3));
    s.dcoRange = (float) (12 * (choice (4) - 2));
    s.filterVolumeCorrection = flag();
    s.filter12db = flag();
    s.filterEnvelopeAmount = pick (0.0f, 1.0f);
    s.modulationWheel = pick (0.0f, 1.0f);
    s.dcoLfoDepth = pick (0.0f, 24.0f);
    s.portamentoMode = EngineModes::fromIndex<PortamentoMode> (choice (3));
    s.adsrDeclick = flag();
    s.vcaMode = flag();
    s.portamentoIntensity = pick (0.0f, 1.0f);
    s.portamentoLinear = flag();
    s.velocityVolume = pick (0.0f, 1.0f);
    s.fmPulse = flag();
    s.fmSaw = flag();
    s.fmSubOsc = flag();
    s.fmNoise = flag();
    s.cutoff = pick (0.0f, 1.0f);
    s.pwmDepth = pick (0.0f, 1.0f);
    s.filterLfoDepth = pick (0.0f, 0.5f);
    s.benderFilter = pick (0.0f, 1.0f);
    s.benderDco = pick (0.0f, 1.0f);
    s.benderModulation = pick (0.0f, 1.0f);
    s.fineTune = pick (0.0f, 1.0f);
    s.pwmMode = EngineModes::fromIndex<PwmMode> (choice (3));
    s.whiteNoise = flag();
    s.pulseVolume = pick (0.0f, 1.0f);
    s.sawVolume = pick (0.0f, 1.0f);
    s.noiseVolume = pick (0.0f, 1.0f);
    s.subOscVolume = pick (0.0f, 1.0f);
    s.noiseFloor = flag();
    s.velocityEnvelope = pick (0.0f, 1.0f);
}
} // namespace

// Whatever the controls, over the whole keyboard: the voice's output stays finite and bounded.
TEST (SynthVoiceRobustness, EveryControlAtItsLimitsOrRandomGivesFiniteBoundedOutput)
{
    std::mt19937 random (1234);
    for (const double rate : { 44100.0, 192000.0 })
        for (int configuration = 0; configuration < 8; ++configuration)
        {
            const int mode = std::min (configuration, 2); // lowest, highest, then random settings
            SCOPED_TRACE (testing::Message() << "rate " << rate << ", configuration " << configuration);
            VoiceTestRig rig ((float) rate);
            setAllControls (rig.state, random, mode);
            float peak = 0.0f;
            for (int note = -2; note <= 130; note += 3)
            {
                rig.voice.noteOn (note, note, (note & 4) != 0, std::uniform_real_distribution<float> (0.0f, 1.0f) (random),
                                  (note & 8) != 0);
                for (int i = 0; i < 600; ++i)
                {
                    const float s = rig.renderSample();
                    ASSERT_TRUE (std::isfinite (s)) << "note " << note;
                    peak = std::max (peak, std::abs (s));
                }
                rig.voice.releaseWithEcho();
                rig.render (200);
            }
            // The filter's gain staging keeps a voice far below full scale: the engine multiplies the
            // sum by the master volume (up to 136.8).
            EXPECT_LT (peak, 0.1f);
        }
}

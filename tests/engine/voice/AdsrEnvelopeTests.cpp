#include "engine/voice/AdsrEnvelope.h"
#include "engine/voice/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
struct Inputs
{
    double attack, decay, sustain, release;
    bool deClick;
};

// The inputs the voice feeds the amplitude envelope in "Gate" mode, with and without de-click.
Inputs gateModeInputs (bool declick)
{
    const double o = declick ? 0.0015 : 0.0;
    return { o, 0.0, 1.0, 0.5 * o + 0.00005, true };
}

int samplesUntilFull (AdsrEnvelope& envelope, const Inputs& in)
{
    envelope.deClick = in.deClick;
    envelope.retrigger();
    int n = 0;
    while (envelope.getState() != AdsrEnvelope::decaySustain && n < 10000000)
    {
        envelope.process (true, in.attack, in.decay, in.sustain, in.release);
        ++n;
    }
    return n;
}

int samplesUntilBelow (AdsrEnvelope& envelope, const Inputs& in, double level)
{
    int n = 0;
    while (envelope.getValue() > level && n < 10000000)
    {
        envelope.process (false, in.attack, in.decay, in.sustain, in.release);
        ++n;
    }
    return n;
}

struct GateModeCase
{
    bool declick;
    double rate;
    double attackSamples, releaseSamples, toleranceSamples;
};

void expectGateModeCounts (const GateModeCase& c)
{
    SCOPED_TRACE (testing::Message() << "de-click " << c.declick << ", rate " << c.rate);
    AdsrEnvelope envelope;
    envelope.prepare ((float) c.rate);
    const auto in = gateModeInputs (c.declick);
    EXPECT_NEAR (samplesUntilFull (envelope, in), c.attackSamples, c.toleranceSamples);

    for (int i = 0; i < 1000; ++i)
        envelope.process (true, in.attack, in.decay, in.sustain, in.release);
    EXPECT_EQ (envelope.getValue(), 1.0); // holds full level
    EXPECT_NEAR (samplesUntilBelow (envelope, in, 0.02), c.releaseSamples, c.toleranceSamples);
}
} // namespace

// "Gate" mode: full level after 35 samples at 44.1 kHz (289 with de-click), and below the VCA's
// threshold 87 samples after the gate closes (570 with de-click).
TEST (AdsrEnvelope, GateModeSegmentsTakeTheirSampleCountsAt44k)
{
    expectGateModeCounts ({ false, 44100.0, 35, 87, 1.0 });
    expectGateModeCounts ({ true, 44100.0, 289, 570, 1.0 });
}

// At 96 kHz the counts scale with the rate except for what the curves add per sample whatever the
// rate: the attack's one-pole step is discretised (about half a sample each side) and the release
// subtracts a fixed 0.0001 per sample, so it ends up to 2.5 % early (measured: attack 75 and 628
// instead of 76.2 and 629.1, release 185 and 1237 instead of 189.4 and 1240.8).
TEST (AdsrEnvelope, GateModeSegmentsScaleWithTheRateUpToTheCurvesFixedSteps)
{
    const double scale = 96000.0 / 44100.0;
    expectGateModeCounts ({ false, 96000.0, 35 * scale, 87 * scale - 4.4, 1.5 });
    expectGateModeCounts ({ true, 96000.0, 289 * scale, 570 * scale - 3.8, 1.5 });
}

TEST (AdsrEnvelope, AttackAndReleaseLastTheSameTimeAtEveryRate)
{
    const Inputs in { 0.3, 0.02, 0.5, 0.3, false };
    double referenceAttackSec = 0.0, referenceReleaseSec = 0.0;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        AdsrEnvelope envelope;
        envelope.prepare ((float) rate);
        const double attackSec = samplesUntilFull (envelope, in) / rate;
        for (int i = 0; i < (int) rate; ++i)
            envelope.process (true, in.attack, in.decay, in.sustain, in.release);
        EXPECT_NEAR (envelope.getValue(), 0.5, 1.0e-3); // settled on the sustain level

        // Released until the VCA no longer passes anything (the envelope at 0.02).
        const double releaseSec = samplesUntilBelow (envelope, in, 0.02) / rate;

        if (referenceAttackSec == 0.0)
        {
            referenceAttackSec = attackSec;
            referenceReleaseSec = releaseSec;
        }
        EXPECT_NEAR (attackSec / referenceAttackSec, 1.0, 0.01);
        EXPECT_NEAR (releaseSec / referenceReleaseSec, 1.0, 0.01);
    }
}

TEST (AdsrEnvelope, RetriggerOfASoundingEnvelopeDipsThroughTheQuickRelease)
{
    struct Case { bool declick; double rate; int expectedDipSamples; };
    // 19 samples at 44.1 kHz from full level down to 0.4; one sample with de-click.
    const Case cases[] { { false, 44100.0, 19 }, { false, 96000.0, 41 }, { true, 44100.0, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "de-click " << c.declick << ", rate " << c.rate);
        AdsrEnvelope envelope;
        envelope.prepare ((float) c.rate);
        envelope.deClick = c.declick;
        const Inputs in { 0.0, 0.0, 1.0, 0.1, c.declick };
        samplesUntilFull (envelope, in);

        envelope.retrigger();
        EXPECT_EQ (envelope.getState(), AdsrEnvelope::quickRelease);
        EXPECT_EQ (envelope.getValue(), 1.0); // the value stays: the fade starts where the note is
        int n = 0;
        while (envelope.getState() == AdsrEnvelope::quickRelease)
        {
            envelope.process (true, in.attack, in.decay, in.sustain, in.release);
            ++n;
        }
        EXPECT_NEAR (n, c.expectedDipSamples, 1);
        EXPECT_EQ (envelope.getState(), AdsrEnvelope::attack);
    }

    // From idle there is nothing to fade: the attack starts at once.
    AdsrEnvelope idle;
    idle.prepare (44100.0f);
    idle.retrigger();
    EXPECT_EQ (idle.getState(), AdsrEnvelope::attack);
}

TEST (AdsrEnvelope, ZeroSustainSettlesAtZeroWithoutGoingIdle)
{
    AdsrEnvelope envelope;
    envelope.prepare (44100.0f);
    const Inputs in { 0.0, 0.01, 0.0, 0.1, false };
    samplesUntilFull (envelope, in);
    for (int i = 0; i < 441000; ++i)
        envelope.process (true, in.attack, in.decay, in.sustain, in.release);
    EXPECT_EQ (envelope.getValue(), 0.0);
    EXPECT_EQ (envelope.getState(), AdsrEnvelope::decaySustain);
}

TEST (AdsrEnvelope, AnOpenGateNeitherStartsAnIdleEnvelopeNorRestartsARelease)
{
    AdsrEnvelope envelope;
    envelope.prepare (44100.0f);
    for (int i = 0; i < 100; ++i)
        envelope.process (true, 0.0, 0.0, 1.0, 0.1);
    EXPECT_TRUE (envelope.isIdle());
    EXPECT_EQ (envelope.getValue(), 0.0);

    const Inputs in { 0.0, 0.0, 1.0, 0.1, false };
    samplesUntilFull (envelope, in);
    envelope.process (false, in.attack, in.decay, in.sustain, in.release);
    const double released = envelope.getValue();
    envelope.process (true, in.attack, in.decay, in.sustain, in.release);
    EXPECT_EQ (envelope.getState(), AdsrEnvelope::release);
    EXPECT_LT (envelope.getValue(), released);
}

TEST (AdsrEnvelope, TwoEnvelopesSteppedTogetherEqualEachSteppedAlone)
{
    // The paired step must give each envelope exactly the bits of its own step, through the decay's
    // steep top and its flat part, at the sustain floor, with a decay control that changes on the
    // way, and for a NaN control too; and it must refuse (stepping nothing) outside decay.
    struct Case
    {
        double firstDecay, firstSustain, secondDecay, secondSustain;
    };
    const Case cases[] { { 0.3, 0.5, 0.3, 1.0 }, { 0.001, 0.0, 0.7, 0.9 }, { 1.0, 0.85, 0.0, 0.2 }, { std::nan (""), 0.4, 0.05, 0.95 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.firstDecay << " " << c.firstSustain << " " << c.secondDecay << " " << c.secondSustain);
        AdsrEnvelope together[2], alone[2];
        for (auto* e : { &together[0], &together[1], &alone[0], &alone[1] })
        {
            e->prepare (48000.0f);
            e->retrigger();
        }
        int paired = 0;
        for (int n = 0; n < 20000; ++n)
        {
            const double wobble = n > 10000 ? 0.5 : 1.0; // the decay control moves halfway
            const double d0 = c.firstDecay * wobble, d1 = c.secondDecay * wobble;
            if (AdsrEnvelope::stepBothInDecay (together[0], d0, c.firstSustain, AdsrEnvelope::decayFloorFor (c.firstSustain), together[1], d1,
                                               c.secondSustain, AdsrEnvelope::decayFloorFor (c.secondSustain)))
            {
                ++paired;
            }
            else
            {
                together[0].process (true, 0.01, d0, c.firstSustain, 0.1);
                together[1].process (true, 0.01, d1, c.secondSustain, 0.1);
            }
            alone[0].process (true, 0.01, d0, c.firstSustain, 0.1);
            alone[1].process (true, 0.01, d1, c.secondSustain, 0.1);
            for (int i = 0; i < 2; ++i)
            {
                const double a = together[i].getValue(), b = alone[i].getValue();
                ASSERT_EQ (0, std::memcmp (&a, &b, sizeof (double))) << "sample " << n << ", envelope " << i;
                ASSERT_EQ (together[i].getState(), alone[i].getState());
            }
        }
        EXPECT_GT (paired, 15000);
    }
}

TEST (DcBlocker, RemovesDcAndKeepsNonFiniteSamplesOut)
{
    DcBlocker blocker;
    blocker.prepare (44100.0f);
    float y = 0.0f;
    for (int i = 0; i < 441000; ++i)
        y = blocker.process (1.0f);
    EXPECT_NEAR (y, 0.0f, 1.0e-4f);

    EXPECT_TRUE (std::isfinite (blocker.process (std::nanf (""))));
    EXPECT_TRUE (std::isfinite (blocker.process (std::numeric_limits<float>::infinity())));
    EXPECT_TRUE (std::isfinite (blocker.process (0.5f)));
}

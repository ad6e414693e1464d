/*
 * Checks when ZemTempoLed lights up, given a raw triangle value and rate, a running LfoTestRig, or
 * a processor read in timerCallback. It also checks that ledOn and the led's toggle state agree,
 * and how it paints. Each input path ends in the same rule. The led is lit when the triangle is
 * above zero, or steadily at any rate above kSteadyAboveHz.
 */
#include "engine/lfo/LfoTestRig.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ProcessorTestRig.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/ZemTempoLed.h"

#include <algorithm>
#include <string>

TEST (ZemTempoLed, LightsInTheTrianglesUpperHalfOrSteadilyAbove8Hz)
{
    struct Case { double triangle, rateHz; bool lit; };
    // Both comparisons are strict. A triangle of 0.0 stays dark while 1e-6 lights, and 8.0 Hz with
    // a negative triangle stays dark while 8.01 Hz lights.
    const Case cases[] { { 0.5, 2.0, true }, { -0.5, 2.0, false }, { 0.0, 2.0, false }, { 1e-6, 0.1, true },
                         { -1.0, 8.0, false }, { -1.0, 8.01, true }, { -0.2, 10.0, true } };

    ZemTempoLed tempoLed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "triangle " << c.triangle << " at " << c.rateHz << " Hz");
        tempoLed.showLfo (c.triangle, c.rateHz);
        EXPECT_EQ (tempoLed.ledOn, c.lit);
        EXPECT_EQ (tempoLed.led.getToggleState(), c.lit);
    }
}

TEST (ZemTempoLed, BlinksWithARunningLfoInFiftyMillisecondSteps)
{
    // A 2 Hz LFO ("1/4" at 120 BPM) read every 50 ms: ten reads a cycle, half of them lit.
    constexpr double sampleRateHz = 1000.0;
    LfoTestRig rig (sampleRateHz);
    rig.setSyncedRate (23, 120.0);
    // The assertion fixes the rate at 2 Hz. That is a 500 ms period, so ten 50 ms reads cover
    // exactly one cycle.
    ASSERT_NEAR (rig.lfo.getRateHz(), 2.0, 1e-9);

    ZemTempoLed tempoLed;
    std::string sequence;
    // 40 reads cover four cycles, and the first cycle is left out of the comparison below.
    for (int tick = 0; tick < 40; ++tick)
    {
        for (int n = 0; n < 50; ++n)
            rig.lfo.processSample();
        tempoLed.showLfo (rig.lfo);
        sequence += tempoLed.ledOn ? '1' : '0';
    }

    // After the first cycle the pattern repeats every ten reads: one lit run of half a cycle.
    for (size_t i = 10; i < sequence.size(); ++i)
        ASSERT_EQ (sequence[i], sequence[i - 10]) << sequence;

    const auto cycle = sequence.substr (10, 10);
    int switches = 0;
    // The comparison wraps from the last read to the first, so exactly 2 changes means one
    // unbroken lit run and one dark run.
    for (size_t i = 0; i < cycle.size(); ++i)
        switches += cycle[i] != cycle[(i + 1) % cycle.size()] ? 1 : 0;
    EXPECT_EQ (switches, 2) << sequence;
    // The tolerance of 1 allows the lit run to be 4, 5 or 6 reads long, depending on where the
    // reads fall in the cycle.
    EXPECT_NEAR (std::count (cycle.begin(), cycle.end(), '1'), 5, 1) << sequence;
}

TEST (ZemTempoLed, PaintsAShadeDarkerThanThePanel)
{
    ZemTempoLed tempoLed;
    tempoLed.setBounds (0, 0, 22, 20);
    const auto panel = tempoLed.findColour (ZemColourIds::panelColourId);
    // Each channel is scaled by 0.9090909, which is about 1/1.1, and truncated by the cast. (20,
    // 18) lies outside the 18 x 11 led, so it shows the painted shade.
    const auto shade = juce::Colour ((juce::uint8) (panel.getRed() * 0.9090909f), (juce::uint8) (panel.getGreen() * 0.9090909f),
                                     (juce::uint8) (panel.getBlue() * 0.9090909f), panel.getAlpha());
    EXPECT_TRUE (tempoLed.isOpaque());
    EXPECT_EQ (tempoLed.led.getBounds(), juce::Rectangle<int> (0, 0, 18, 11));
    EXPECT_TRUE (tempoLed.led.smallStyle);

    for (const auto lit : { false, true })
    {
        // At 1 Hz the rate is below the steady threshold, so the sign of the triangle alone
        // decides lit or dark.
        tempoLed.showLfo (lit ? 1.0 : -1.0, 1.0);
        for (const auto& shot : gui::snapshots (tempoLed, lit ? "ZemTempoLed_lit" : "ZemTempoLed_dark"))
        {
            EXPECT_TRUE (gui::pixelIs (shot, { 20, 18 }, shade, 1));
            // (11, 7) lies inside the led's 18 x 11 bounds.
            EXPECT_TRUE (gui::pixelIs (shot, { 11, 7 }, lit ? juce::Colour (0xffaa0000) : juce::Colour (0xff450000), 1));
        }
    }
}

TEST (ZemTempoLed, ReadsTheLfoOfTheProcessorItIsGiven)
{
    ProcessorTestRig rig (48000.0, 480);
    ZemTempoLed tempoLed;
    // core is still unset, so the callback must leave the led dark.
    tempoLed.timerCallback(); // no processor yet: nothing happens
    EXPECT_FALSE (tempoLed.ledOn);

    tempoLed.core = rig.core.get();
    const auto& lfo = rig.core->getSynthEngine().getLfo();

    rig.setParameter ("lfosync", 0.0f);
    rig.setParameter ("lforate", 1.0f); // the fastest free rate: steadily lit
    // A render is needed before the rate check, so the new parameter reaches the LFO.
    rig.render (480);
    ASSERT_GT (lfo.getRateHz(), ZemTempoLed::kSteadyAboveHz);
    tempoLed.timerCallback();
    EXPECT_TRUE (tempoLed.ledOn);

    rig.setParameter ("lforate", 0.3f);
    ASSERT_LT (lfo.getRateHz(), ZemTempoLed::kSteadyAboveHz);
    for (int block = 0; block < 20; ++block)
    {
        // 2400 samples at 48 kHz take 50 ms, one timer period.
        rig.render (2400); // 50 ms
        tempoLed.timerCallback();
        // The rate is below the threshold here, so the led has to follow the triangle's sign read
        // in the same block.
        EXPECT_EQ (tempoLed.ledOn, lfo.getTriangleValue() > 0.0) << "block " << block;
    }
}

#include "engine/midi/MidiOutputQueue.h"
#include "engine/state/EngineState.h"
#include "engine/voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Rendering voices together must sound exactly like rendering them one after another: the ladder
// lanes compute each voice with the same correctly rounded operations, so the sums are compared for
// equality, not within a tolerance.
namespace
{
struct VoiceBank
{
    VoiceBank (int count, float sampleRateHz) : state (std::unique_ptr<MtsClient> {})
    {
        state.prepare (sampleRateHz);
        state.fineTune = 0.5f;
        state.dcoRange = -12.0f;
        state.cutoff = 0.5f;
        state.resonance = 0.85f;
        state.sawVolume = 0.8f;
        state.pulseVolume = 0.4f;
        state.subOscVolume = 0.3f;
        state.noiseVolume = 0.1f;
        state.filterEnvelopeAmount = 0.4f;
        state.fmSaw = true;
        state.fmIntensity = 0.3f;
        state.keyboardTracking = 0.5f;
        state.sustain = 0.7f;
        state.decay = 0.2f;
        state.release = 0.02f;
        state.vcaMode = true;
        midi.reset();
        for (int i = 0; i < count; ++i)
        {
            voices.push_back (std::make_unique<SynthVoice> (sampleRateHz, &state, &midi));
            pointers.push_back (voices.back().get());
        }
    }

    EngineState state;
    MidiOutputQueue midi;
    std::vector<std::unique_ptr<SynthVoice>> voices;
    std::vector<SynthVoice*> pointers;
};

// Voice i starts at 40 i samples and is released at 1500 + 200 i, so during the rendering the bank
// holds every mix of sounding, releasing, running-on and idle voices.
std::vector<float> renderBank (int count, bool together, bool twelveDbHalfway)
{
    VoiceBank bank (count, 48000.0f);
    std::vector<float> out;
    for (int n = 0; n < 6000; ++n)
    {
        for (int i = 0; i < count; ++i)
        {
            if (n == 40 * i)
                bank.voices[(size_t) i]->noteOn (36 + 5 * i, 36 + 5 * i, false, 0.5f + 0.04f * (float) i, false);
            if (n == 1500 + 200 * i)
                bank.voices[(size_t) i]->releaseWithEcho();
        }
        if (twelveDbHalfway && n == 3000)
            bank.state.filter12db = true;

        bank.state.advanceParameterSmoothers();
        float sum = 0.0f;
        if (together)
            SynthVoice::renderVoiceSamples (bank.pointers.data(), count, sum);
        else
            for (auto* voice : bank.pointers)
                voice->renderVoiceSample (sum);
        bank.midi.reset();
        out.push_back (sum);
    }
    return out;
}
} // namespace

TEST (SynthVoiceBatch, RenderingTogetherEqualsRenderingInTurn)
{
    // 1: no lanes; 3: one four-lane group; 6 and 8: one eight-lane group; 13: eight, four and one;
    // 20: more than one chunk of voices. Eight lanes run in one AVX register where the processor
    // has AVX, and in two SSE halves everywhere: both are compared.
    for (const bool avx : { false, true })
    {
        const bool avxUsed = LadderFilter::useAvxLanes (avx);
        for (const int count : { 1, 3, 6, 8, 13, 20 })
        {
            for (const bool twelveDb : { false, true })
            {
                SCOPED_TRACE (testing::Message() << count << " voices, 12 dB from halfway: " << twelveDb << ", AVX: " << avxUsed);
                const auto inTurn = renderBank (count, false, twelveDb);
                const auto together = renderBank (count, true, twelveDb);
                float peak = 0.0f;
                for (const float x : inTurn)
                    peak = std::max (peak, std::abs (x));
                EXPECT_GT (peak, 1.0e-3f);
                EXPECT_EQ (inTurn, together);
            }
        }
    }
    LadderFilter::useAvxLanes (true); // back to the default
}

TEST (SynthVoiceBatch, NoVoicesLeaveTheSumAlone)
{
    float sum = 0.25f;
    SynthVoice::renderVoiceSamples (nullptr, 0, sum);
    EXPECT_EQ (sum, 0.25f);
}

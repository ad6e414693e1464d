#include "engine/voice/LadderStepsAvx.h"

// Built with AVX enabled (see CMakeLists.txt). Nothing in here may be reached on a processor
// without AVX, and nothing in here may be shared with the rest of the engine: every function
// this file instantiates takes the file's own lane type, so no inline function built for AVX
// can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/LadderCoefficients.h"
    #include "engine/voice/LadderMath.h"

namespace
{
// Four floats from each of eight rows: lane j of out[k] holds rows[j][k].
void loadRows (const float* const* rows, Avx8* out) noexcept
{
    __m128 a0 = _mm_loadu_ps (rows[0]), a1 = _mm_loadu_ps (rows[1]), a2 = _mm_loadu_ps (rows[2]), a3 = _mm_loadu_ps (rows[3]);
    __m128 b0 = _mm_loadu_ps (rows[4]), b1 = _mm_loadu_ps (rows[5]), b2 = _mm_loadu_ps (rows[6]), b3 = _mm_loadu_ps (rows[7]);
    _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
    out[0] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a0), b0, 1));
    out[1] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a1), b1, 1));
    out[2] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a2), b2, 1));
    out[3] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a3), b3, 1));
}

// Eight floats from each of eight rows: lane j of out[k] holds rows[j][k]. One load per row and
// three passes of shuffles, where two four-float transposes take two loads per row.
void loadEightByEight (const float* const* rows, Avx8* out) noexcept
{
    __m256 r[8];
    for (int j = 0; j < 8; ++j)
        r[j] = _mm256_loadu_ps (rows[j]);
    // Pairs of rows interleaved, then fours: s[k] holds columns k and k + 4 of four rows.
    __m256 s[8];
    for (int half = 0; half < 2; ++half)
    {
        const __m256* q = r + 4 * half;
        const __m256 t0 = _mm256_unpacklo_ps (q[0], q[1]), t1 = _mm256_unpackhi_ps (q[0], q[1]);
        const __m256 t2 = _mm256_unpacklo_ps (q[2], q[3]), t3 = _mm256_unpackhi_ps (q[2], q[3]);
        __m256* o = s + 4 * half;
        o[0] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        o[1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        o[2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        o[3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
    for (int k = 0; k < 4; ++k)
    {
        out[k] = Avx8 (_mm256_permute2f128_ps (s[k], s[k + 4], 0x20));
        out[k + 4] = Avx8 (_mm256_permute2f128_ps (s[k], s[k + 4], 0x31));
    }
}

// The way back: rows[j][k] = lane j of in[k].
void storeRows (const Avx8* in, float* const* rows) noexcept
{
    __m128 a0 = _mm256_castps256_ps128 (in[0].v), a1 = _mm256_castps256_ps128 (in[1].v), a2 = _mm256_castps256_ps128 (in[2].v),
           a3 = _mm256_castps256_ps128 (in[3].v);
    __m128 b0 = _mm256_extractf128_ps (in[0].v, 1), b1 = _mm256_extractf128_ps (in[1].v, 1), b2 = _mm256_extractf128_ps (in[2].v, 1),
           b3 = _mm256_extractf128_ps (in[3].v, 1);
    _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
    _mm_storeu_ps (rows[0], a0);
    _mm_storeu_ps (rows[1], a1);
    _mm_storeu_ps (rows[2], a2);
    _mm_storeu_ps (rows[3], a3);
    _mm_storeu_ps (rows[4], b0);
    _mm_storeu_ps (rows[5], b1);
    _mm_storeu_ps (rows[6], b2);
    _mm_storeu_ps (rows[7], b3);
}
} // namespace

void ladder::runEightLaddersAvx (const EightLadders& ladders) noexcept
{
    const auto gain = Avx8::load (ladders.gain), feedback = Avx8::load (ladders.feedback), firstLoop = Avx8::load (ladders.firstLoopFactor),
               otherLoop = Avx8::load (ladders.otherLoopFactor), inputGain = Avx8::load (ladders.inputGain);
    const __m256 twoPoleLanes = _mm256_cmp_ps (_mm256_loadu_ps (ladders.twelveDb), _mm256_setzero_ps(), _CMP_NEQ_UQ);

    State<Avx8> state;
    loadRows (ladders.stageRows, state.stage.data());
    state.previousInput = Avx8::load (ladders.previousInput);
    Avx8 up[4];
    loadRows (ladders.upsampledRows, up);

    Avx8 kept[4];
    for (int i = 0; i < 4; ++i)
    {
        const auto out = step (state, up[i] * inputGain, gain, feedback, i == 0 ? firstLoop : otherLoop);
        kept[i] = Avx8 (_mm256_blendv_ps (out.fourPole.v, out.twoPole.v, twoPoleLanes));
    }

    storeRows (state.stage.data(), ladders.stageOutRows);
    storeRows (kept, ladders.outputRows);
    _mm256_storeu_ps (ladders.previousInput, state.previousInput.v);
}
void ladder::eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept
{
    Avx8 in[8];
    loadEightByEight (inputRows, in);
    const auto k = ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    _mm256_storeu_ps (outputs[0], k.gain.v);
    _mm256_storeu_ps (outputs[1], k.feedback.v);
    _mm256_storeu_ps (outputs[2], k.firstLoopFactor.v);
    _mm256_storeu_ps (outputs[3], k.otherLoopFactor.v);
    _mm256_storeu_ps (outputs[4], k.inputGain.v);
    _mm256_storeu_ps (outputs[5], k.cutoffHz.v);
}
#else
    #error "LadderStepsAvx.cpp must be built with AVX enabled"
#endif

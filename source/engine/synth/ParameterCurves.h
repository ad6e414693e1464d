#pragma once

// The curves that turn a parameter value (on its own range) into the unit the DSP code uses.
// Formulas marked double are evaluated in double precision and stored as float, as the sound of
// existing presets depends on these exact roundings.
namespace ParameterCurves
{
// Master gain 7.2 * (20^v - 1): 0 .. 136.8.
float volumeGain (float v) noexcept;

// Semitones of oscillator LFO modulation, 0 .. 24; whole semitones (halves up) when snapped.
float dcoLfoDepthSemitones (float v, bool snapToSemitones) noexcept;

// Pulse-width modulation depth: quadratic below 0.25 for finer control near zero.
float pwmDepth (float v) noexcept;

// 2^v - 1 in double: resonance and the filter envelope amount before its range switch.
float powerOfTwoMinusOne (float v) noexcept;

// The filter envelope amount: full range, or 63 % of it.
float filterEnvelopeAmount (float v, bool fullRange) noexcept;

// Filter LFO depth ((20^v - 1) / 19) * 0.5: 0 .. 0.5.
float filterLfoDepth (float v) noexcept;

// Attack and decay time curve 0.9 v^3 + 0.1 v; release 0.1 v^3 + 0.9 v^2.
float attackDecayTime (float v) noexcept;
float releaseTime (float v) noexcept;

// Index floor(scale * v + 0.5), as the enumerated parameters pick their entry.
int roundedIndex (float v, float scale) noexcept;

// Steps of the sequencer pattern: max(1, floor(96 v)), never above 96.
int sequencerStepCount (float v) noexcept;

// A value safe for the handlers: non-finite values become the parameter's default, and the result
// is kept within 0..maxValue.
float sanitise (float value, float defaultValue, float maxValue) noexcept;
} // namespace ParameterCurves

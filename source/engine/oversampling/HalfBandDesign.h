#pragma once

// Designs the allpass coefficients of a polyphase half-band IIR filter (two chains of first-order
// allpass sections whose outputs are averaged). The design is an elliptic half-band prototype
// whose transition band, centred on a quarter of the higher sample rate, has the given width.
//
// coefficients:         receives coefficientCount values in 0..1, ascending; even indices belong
//                       to the first allpass chain, odd indices to the second.
// coefficientCount:     1 or more; the filter order is 2 * coefficientCount + 1.
// transitionBandwidth:  width of the transition band relative to the higher sample rate, 0..0.5
//                       exclusive (narrower bands need more coefficients for the same rejection).
void designHalfBandCoefficients (double* coefficients, int coefficientCount, double transitionBandwidth) noexcept;

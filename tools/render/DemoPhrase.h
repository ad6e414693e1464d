#pragma once

#include "TimedPhrase.h"

namespace DemoPhrase
{
// A bass line of two and a half bars at 120 BPM in A minor (5 seconds): sixteenth notes
// with accents, octave jumps and tied notes that glide in mono mode, ending on a held low A.
TimedPhrase make();
} // namespace DemoPhrase

/*
 * Converts step fields to and from the editor's bar positions and state symbol, and carries out
 * the step menu's pattern actions on an array of steps. Each apply function undoes its reading
 * function, so the bars and symbol stay consistent with the stored fields. The shifting and global
 * actions go over the whole array, while the random ones touch only the pattern's first steps and
 * draw from the Random they are given.
 */
#include "ui/editor/SequencerEdits.h"

#include <cmath>

namespace SequencerEdits
{
double upperBarValue (const SeqStep& step, bool editLength) noexcept
{
    if (! editLength)
        return (double) step.velocity;
    // Zero or negative lengths read as 0, keeping the square root away from negatives; length 0.25
    // reads as 0.5, so the lower half of the bar covers lengths 0 to 0.25.
    return step.length > 0.0f ? std::sqrt ((double) step.length) : 0.0;
}

void applyUpperBar (SeqStep& step, bool editLength, double value) noexcept
{
    // Squares the bar back: a bar value of 0.5 stores length 0.25.
    if (editLength)
        step.length = (float) (value * value);
    else
        step.velocity = (float) value;
}

double noteBarValue (int noteOffset) noexcept
{
    // Offset -48 maps to 0 and 48 maps to 1; offsets beyond that range fall outside 0..1.
    return ((double) noteOffset + 48.0) / 96.0;
}

int noteOffsetFromBar (double value) noexcept
{
    // Subtracting 47.5 rather than 48 before the floor rounds to the nearest offset: 0.5 gives
    // floor(0.5) = 0, and 0.51 gives floor(1.46) = 1.
    return (int) std::floor (value * 96.0 - 47.5);
}

int stateIndexOf (const SeqStep& step) noexcept
{
    // Pause outranks slide, so a step with both flags reads as 3.
    if (step.pause)
        return 3;
    if (step.slide)
        return step.slideAdsr ? 2 : 1;
    return 0;
}

void applyStateIndex (SeqStep& step, int stateIndex) noexcept
{
    // All three flags are set from the index, so any index outside 1..3 gives a plain step.
    step.slide = stateIndex == 1 || stateIndex == 2;
    step.slideAdsr = stateIndex == 2;
    step.pause = stateIndex == 3;
}

void copyEditableFields (SeqStep& destination, const SeqStep& source) noexcept
{
    destination.slide = source.slide;
    destination.slideAdsr = source.slideAdsr;
    destination.pause = source.pause;
    destination.noteOffset = source.noteOffset;
    destination.velocity = source.velocity;
    destination.length = source.length;
}

bool applyPatternAction (SeqPattern::Steps& steps, int numberOfSteps, int position, int menuId, juce::Random& random) noexcept
{
    constexpr int last = SeqPattern::kMaxSteps - 1;
    const int k = SeqPattern::clampIndex (position);
    // At least one step, so a pattern length of zero still gets one random value.
    const int count = juce::jlimit (1, SeqPattern::kMaxSteps, numberOfSteps);
    const auto eachRandom = [&] (auto&& assign)
    {
        // Draws in step order, one value per step, so the Random advances count times.
        for (int i = 0; i < count; ++i)
            assign (steps[(size_t) i], random.nextDouble());
    };
    const auto octaves = [&] (int range)
    {
        // Rounds range times r to whole octaves, upward only: for range 2, r below 0.25 gives 0,
        // up to 0.75 gives 12, and above that 24.
        eachRandom ([range] (SeqStep& s, double r) { s.noteOffset = 12 * (int) std::floor (range * r + 0.5); });
    };

    switch (menuId)
    {
        // Moves every step after k down one place, overwriting k; the last position keeps its
        // fields, so it ends up equal to the one before it.
        case deleteStep:
            for (int i = k + 1; i <= last; ++i)
                copyEditableFields (steps[(size_t) (i - 1)], steps[(size_t) i]);
            return true;
        // Shifts from the top down, so no step is overwritten before it is copied; step k stays,
        // leaving it duplicated at k+1 while the last step is dropped.
        case copyStep:
            for (int i = last; i >= k + 1; --i)
                copyEditableFields (steps[(size_t) i], steps[(size_t) (i - 1)]);
            return true;
        case setVelocityGlobal:
        {
            const auto velocity = steps[(size_t) k].velocity;
            // Covers the whole array, not only the first count steps.
            for (auto& s : steps)
                s.velocity = velocity;
            return true;
        }
        case setLengthGlobal:
        {
            const auto length = steps[(size_t) k].length;
            for (auto& s : steps)
                s.length = length;
            return true;
        }
        case randomNotes:
            // The cast truncates toward zero, giving offsets -48..47; r of 0.25 gives -24.
            eachRandom ([] (SeqStep& s, double r) { s.noteOffset = (int) (96.0 * r - 48.0); });
            return true;
        case randomNotes1Octave: octaves (1); return true;
        case randomNotes2Octave: octaves (2); return true;
        case randomNotes3Octave: octaves (3); return true;
        case randomNotes4Octave: octaves (4); return true;
        case randomNotes5Octave: octaves (5); return true;
        case randomLengthI:
            eachRandom ([] (SeqStep& s, double r) { s.length = (float) r; });
            return true;
        case randomLengthII:
            // Half the draws give 0.9; the rest give 0.1 up to just under 0.6.
            eachRandom ([] (SeqStep& s, double r) { s.length = r >= 0.5 ? 0.9f : (float) (r + 0.1); });
            return true;
        case randomVelocityI:
            eachRandom ([] (SeqStep& s, double r) { s.velocity = (float) r; });
            return true;
        case randomVelocityII:
            // Draws at or below 0.5 become 0.5, so velocity never falls below half.
            eachRandom ([] (SeqStep& s, double r) { s.velocity = r > 0.5 ? (float) r : 0.5f; });
            return true;
        // The octave shifts and unknown ids leave the steps untouched.
        default:
            return false;
    }
}

juce::String menuText (int menuId)
{
    switch (menuId)
    {
        case octaveUp: return "Octave Up";
        case octaveDown: return "Octave Down";
        case deleteStep: return "Delete Step";
        case copyStep: return "Copy Step";
        case setVelocityGlobal: return "Set Velocity Global";
        case setLengthGlobal: return "Set Length Global";
        case randomNotes: return "Random Notes";
        case randomNotes1Octave: return "Random Notes 1 Octave";
        case randomNotes2Octave: return "Random Notes 2 Octave";
        case randomNotes3Octave: return "Random Notes 3 Octave";
        case randomNotes4Octave: return "Random Notes 4 Octave";
        case randomNotes5Octave: return "Random Notes 5 Octave";
        case randomLengthI: return "Random Note Length I";
        case randomLengthII: return "Random Note Length II";
        case randomVelocityI: return "Random Velocity I";
        case randomVelocityII: return "Random Velocity II";
        // Unknown ids give no text.
        default: return {};
    }
}
} // namespace SequencerEdits

#include "DemoPhrase.h"

namespace
{
constexpr double kTempoBpm = 120.0;
constexpr double kStepSec = 60.0 / kTempoBpm / 4.0; // one sixteenth note
constexpr int kChannel = 1;

// Notes are short of a full step so that a repeated key is struck again; a tie runs half a
// step into the next note, which a mono voice plays legato with glide.
constexpr double kGateSteps = 0.7;
constexpr double kTieSteps = 1.5;

struct DemoNote
{
    int step;         // sixteenth from the start
    int noteNumber;
    int velocity;
    double lengthSteps;
};

constexpr int A1 = 33, C2 = 36, D2 = 38, E2 = 40, F1 = 29, G1 = 31, F2 = 41, G2 = 43, A2 = 45;

const DemoNote kLine[] {
    // Bar 1, on A.
    { 0, A1, 127, kGateSteps }, { 1, A1, 70, kGateSteps }, { 2, A2, 100, kGateSteps }, { 3, A1, 70, kGateSteps },
    { 4, G2, 110, kTieSteps },  { 5, A2, 90, kGateSteps }, { 6, A1, 80, kGateSteps },  { 7, A1, 70, kGateSteps },
    { 8, A1, 127, kGateSteps }, { 9, C2, 90, kGateSteps }, { 10, D2, 100, kGateSteps }, { 11, E2, 90, kTieSteps },
    { 12, G2, 115, kGateSteps }, { 13, E2, 80, kGateSteps }, { 14, D2, 90, kGateSteps }, { 15, C2, 80, kTieSteps },
    // Bar 2, on F, then G.
    { 16, F1, 127, kGateSteps }, { 17, F1, 70, kGateSteps }, { 18, F2, 100, kGateSteps }, { 19, F1, 70, kGateSteps },
    { 20, E2, 110, kTieSteps },  { 21, F2, 90, kGateSteps }, { 22, F1, 80, kGateSteps },  { 23, F1, 70, kGateSteps },
    { 24, G1, 127, kGateSteps }, { 25, G1, 70, kGateSteps }, { 26, G2, 100, kGateSteps }, { 27, G1, 70, kGateSteps },
    { 28, D2, 110, kGateSteps }, { 29, E2, 90, kGateSteps }, { 30, G2, 100, kTieSteps },  { 31, A2, 110, kTieSteps },
    // Half a bar on a low A reached by a glide down from the octave.
    { 32, A1, 127, 8.0 },
};
} // namespace

namespace DemoPhrase
{
TimedPhrase make()
{
    TimedPhrase phrase;
    phrase.tempoBpm = kTempoBpm;
    for (const auto& note : kLine)
    {
        const double onSec = note.step * kStepSec;
        const double offSec = onSec + note.lengthSteps * kStepSec;
        phrase.events.addEvent (juce::MidiMessage::noteOn (kChannel, note.noteNumber, (juce::uint8) note.velocity).withTimeStamp (onSec));
        phrase.events.addEvent (juce::MidiMessage::noteOff (kChannel, note.noteNumber).withTimeStamp (offSec));
    }
    return phrase;
}
} // namespace DemoPhrase

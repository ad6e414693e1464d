#pragma once

// One ADSR envelope of a voice, in double precision. Each segment is a one-pole step towards a
// target with a shape of its own: the attack aims at 1.6 and stops at 1.0 so it ends in finite
// time with a steep top; the decay is fastest just below the peak; the release speeds up towards
// the end and overshoots zero slightly so it ends in finite time too; a quick release fades a
// sounding voice down to 0.4 before a retriggered attack, so a new note does not click.
//
// Times are given as the engine's 0..1 control values; the coefficients scale them by the sample
// rate, so a segment lasts the same time in seconds at every rate.
class AdsrEnvelope
{
public:
    enum State : int
    {
        quickRelease = -1,
        attack = 0,
        decaySustain = 1,
        release = 3,
        idle = 4,
    };

    void prepare (float sampleRateHz) noexcept;

    // Idle at 0, keeping the rate.
    void reset() noexcept
    {
        state = idle;
        value = 0.0;
    }

    // Restarts the attack from the current value; a sounding envelope first passes the quick release.
    void retrigger() noexcept;

    // One step. Returns the new value (0 .. 1).
    double process (bool gate, double attackControl, double decayControl, double sustainLevel, double releaseControl) noexcept;

    bool isIdle() const noexcept { return state == idle; }
    int getState() const noexcept { return state; }
    double getValue() const noexcept { return value; }

    // The voice silences the filter envelope on its idle path.
    void setValue (double newValue) noexcept { value = newValue; }

    // Ends the quick release after one step (the de-click switch and "Gate" mode).
    bool deClick = false;

private:
    void updateCoefficients (double attackControl, double decayControl, double releaseControl) noexcept;
    void releaseStep() noexcept;

    int state = idle;
    double timeBase = 3.5 * 44100.0;
    double lastAttack = -1.0, lastDecay = -1.0, lastRelease = -1.0;
    double value = 0.0;
    double attackCoefficient = 0.0, decayCoefficient = 0.0, releaseCoefficient = 0.0;
    double quickReleaseCoefficient = 20.0;
};

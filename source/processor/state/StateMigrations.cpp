#include "processor/state/StateMigrations.h"

#include "params/Params.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/DocumentParameters.h"

#include <array>
#include <cmath>

namespace StateMigrations
{
namespace
{
namespace Ids = ParameterIds;
using DocumentParameters::setNotifyingHost;

// The factors are the float literals older releases used; results must match them bit for bit so
// that migrated factory presets land on the same steps.
constexpr float kTwoThirds = 0.6666667f;
constexpr float kOneSixth = 0.16666667f;
constexpr float kOneThirtyFirst = 0.032258064f;
constexpr float kOneEleventh = 0.09090909f;

// Before 1.19 the synced LFO had 31 positions of which 1..13 were kept; m / 17 places each on the
// 17-step scale of 1.19 (the others became the slowest).
constexpr std::array<int, 14> kLfoPositionsBefore119 { 0, 3, 6, 9, 12, 15, 7, 10, 13, 16, 8, 11, 14, 17 };

bool below (float version, double threshold) { return (double) version < threshold; }

// The arpeggiator gained a sixth order in 1.19, so the old five-position scale is mapped onto it.
void migrateArpeggiator (Params& params, float version)
{
    if (below (version, 1.09))
        setNotifyingHost (params, Ids::arpseqlength, (double) (params.getValue (Ids::arpseqlength) * kTwoThirds));

    if (below (version, 1.19))
    {
        const float position = std::floor ((float) ((double) params.getValue (Ids::arpmode) * 5.0 + 0.5));
        setNotifyingHost (params, Ids::arpmode, (double) ((position + 1.0f) * kOneSixth - kOneSixth));
    }
}

void migrateSyncedLfoRate (Params& params, float version)
{
    if (! (params.getValue (Ids::lfosync) > 0.5f))
        return;

    if (below (version, 1.19))
    {
        const float position = std::floor ((float) ((double) params.getValue (Ids::lforate) * 31.0 + 0.5));
        const bool kept = position >= 1.0f && position <= 13.0f;
        const float rate = kept ? (float) kLfoPositionsBefore119[(size_t) position] / 17.0f : 0.0f;
        setNotifyingHost (params, Ids::lforate, (double) rate);
    }

    // 1.29 put 14 slower divisions in front of the 17 of 1.19.
    if (below (version, 1.29))
    {
        const double division = std::floor ((double) params.getValue (Ids::lforate) * 17.0 + 0.5) + 14.0;
        setNotifyingHost (params, Ids::lforate, (double) ((float) division * kOneThirtyFirst));
    }
}

// Before 1.99 the synced rate was a division (3 positions) plus a separate straight/dotted/triplet
// mode; 1.99 folded both into one 11-step scale. Reads the document, since the old mode attribute
// has no parameter of its own any more.
void migrateSyncedRate (Params& params, const juce::XmlElement& program, float version)
{
    if (! below (version, 1.99))
        return;
    const auto syncEnabled = DocumentNumbers::readFinite (program, Ids::arpseqsyncenabled);
    if (! syncEnabled.has_value() || *syncEnabled < 0.5)
        return;

    const double tempo = DocumentNumbers::readFinite (program, Ids::arpseqtempo).value_or (0.0);
    const double syncMode = DocumentNumbers::readFinite (program, Ids::arpseqsyncmode).value_or (0.0);

    // Kept in float throughout: a damaged document's huge values must not overflow an int.
    const float division = std::floor (DocumentNumbers::toFloat (tempo * 3.0 + 0.5));
    float mode = std::floor (DocumentNumbers::toFloat (2.0 * syncMode + 0.5));
    if (mode == 1.0f)
        mode = 2.0f;
    else if (mode == 2.0f)
        mode = 1.0f;

    setNotifyingHost (params, Ids::arpseqtempo, (double) ((mode + 3.0f * division) * kOneEleventh));
}
} // namespace

void apply (Params& params, const juce::XmlElement& program, float documentVersion)
{
    const bool arpSeqLocked = params.getValue (Ids::arpseqlock) != 0.0f;

    if (! arpSeqLocked)
        migrateArpeggiator (params, documentVersion);

    migrateSyncedLfoRate (params, documentVersion);

    if (! arpSeqLocked)
        migrateSyncedRate (params, program, documentVersion);
}
} // namespace StateMigrations

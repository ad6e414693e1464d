#include "StateTestRig.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

namespace
{
// A small document as older versions wrote it: the synced LFO and arpeggiator values that the
// migrations rewrite, and a 16-step pattern whose first and sixth children carry slides.
juce::String legacyDocument (const char* version, bool lfoSync)
{
    juce::String xml ("<zem");
    if (version != nullptr)
        xml << " version=\"" << version << "\"";
    xml << "><programs><program programname=\"Old\" lforate=\"0.2\" lfosync=\"" << (lfoSync ? "1.0" : "0.0") << "\""
        << " arpmode=\"0.4\" arpseqlength=\"0.75\" arpseqtempo=\"0.5\" arpseqsyncmode=\"0.5\" arpseqsyncenabled=\"1.0\">"
        << "<sequencer numberofsteps=\"16\">";
    for (int i = 0; i < 17; ++i)
        xml << (i == 0 ? "<step slide=\"1\"/>" : i == 5 ? "<step slide=\"1\" slideadsr=\"1\"/>" : "<step/>");
    xml << "</sequencer></program></programs></zem>";
    return xml;
}

struct MigrationCase
{
    const char* version;     // nullptr: no version attribute
    float syncedLfoRate;     // "lforate" after loading with "lfosync" on
    bool arpModeMigrated;    // 0.4 on the five-order scale becomes order 2 of 6
    bool lengthMigrated;     // 0.75 becomes 0.5
    bool tempoMigrated;      // division 2, dotted, becomes step 8 of 11
    bool slidesShifted;      // slides sit one child after their step
};
} // namespace

TEST (StateMigrations, OlderDocumentsAreBroughtToTheCurrentMeaningOfEveryValue)
{
    constexpr float lfoBothSteps = 21.0f / 31.0f;  // position 6 of 31 -> 7/17 -> division 21 of 31
    constexpr float lfoLastStep = 17.0f / 31.0f;   // 0.2 on 17 steps is step 3 -> division 17 of 31
    const MigrationCase cases[] {
        { nullptr, lfoBothSteps, true, true, true, true },
        { "1.0", lfoBothSteps, true, true, true, true },
        { "1.09", lfoBothSteps, true, false, true, true },
        { "1.1", lfoBothSteps, true, false, true, true },
        { "1.19", lfoLastStep, false, false, true, true },
        { "1.29", lfoLastStep, false, false, true, true },   // 1.29 as a float is still below 1.29
        { "1.99", 0.2f, false, false, false, true },
        { "3.0", 0.2f, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        for (const bool lfoSync : { false, true })
        {
            for (const bool locked : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "version " << (c.version != nullptr ? c.version : "missing") << ", lfo sync "
                                                 << lfoSync << ", arp/seq lock " << locked);
                StateTestRig rig;
                rig.setNormalised (ParameterIds::arpseqlock, locked ? 1.0f : 0.0f);
                rig.pattern().setNumberOfSteps (8);
                const float defaultMode = rig.normalised (ParameterIds::arpmode);
                const float defaultLength = rig.normalised (ParameterIds::arpseqlength);
                const float defaultTempo = rig.normalised (ParameterIds::arpseqtempo);

                rig.load (legacyDocument (c.version, lfoSync));

                // The LFO migrations run whatever the lock.
                EXPECT_NEAR (rig.normalised (ParameterIds::lforate), lfoSync ? c.syncedLfoRate : 0.2f, 1.0e-6f);

                if (locked)
                {
                    EXPECT_EQ (rig.normalised (ParameterIds::arpmode), defaultMode);
                    EXPECT_EQ (rig.normalised (ParameterIds::arpseqlength), defaultLength);
                    EXPECT_EQ (rig.normalised (ParameterIds::arpseqtempo), defaultTempo);
                    EXPECT_EQ (rig.pattern().getNumberOfSteps(), 8);
                    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
                        EXPECT_FALSE (viewedStep (rig.pattern(), i).slide) << "step " << i;
                    continue;
                }

                EXPECT_NEAR (rig.normalised (ParameterIds::arpmode), c.arpModeMigrated ? 2.0f / 6.0f : 0.4f, 1.0e-6f);
                EXPECT_NEAR (rig.normalised (ParameterIds::arpseqlength), c.lengthMigrated ? 0.5f : 0.75f, 1.0e-6f);
                EXPECT_NEAR (rig.normalised (ParameterIds::arpseqtempo), c.tempoMigrated ? 8.0f / 11.0f : 0.5f, 1.0e-6f);
                EXPECT_EQ (rig.pattern().getNumberOfSteps(), 16);

                const int slideStep = c.slidesShifted ? 4 : 5;
                const int wrapStep = c.slidesShifted ? 15 : 0;
                for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
                {
                    EXPECT_EQ (viewedStep (rig.pattern(), i).slide, i == slideStep || i == wrapStep) << "step " << i;
                    EXPECT_EQ (viewedStep (rig.pattern(), i).slideAdsr, i == slideStep) << "step " << i;
                }
            }
        }
    }
}

TEST (StateMigrations, TheSyncedRateFollowsTheOldDivisionAndModeTable)
{
    // j' swaps the old modes 1 and 2; the rate is (j' + 3 i) / 11.
    struct Case { const char* tempo; const char* syncMode; const char* syncEnabled; float expected; };
    const Case cases[] {
        { "0.0", "0.0", "1.0", 0.0f },
        { "0.5", "0.0", "1.0", 6.0f / 11.0f },
        { "0.5", "0.5", "1.0", 8.0f / 11.0f },
        { "0.5", "1.0", "1.0", 7.0f / 11.0f },
        { "1.0", "1.5", "1.0", 1.0f },          // (3 + 9) / 11 is beyond the range: held to 1
        { "0.5", "0.5", "0.4", 0.5f },          // sync off in the document: the tempo stays as read
        { "nan", "0.5", "1.0", 2.0f / 11.0f },  // a broken tempo counts as absent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tempo " << c.tempo << ", mode " << c.syncMode << ", sync " << c.syncEnabled);
        StateTestRig rig;
        rig.setNormalised (ParameterIds::arpseqtempo, 0.5f);
        rig.load (juce::String ("<zem version=\"1.5\"><programs><program arpseqtempo=\"") + c.tempo + "\" arpseqsyncmode=\""
                  + c.syncMode + "\" arpseqsyncenabled=\"" + c.syncEnabled + "\"/></programs></zem>");
        EXPECT_NEAR (rig.normalised (ParameterIds::arpseqtempo), c.expected, 1.0e-6f);
    }
}

/*
 * Checks that a saved state comes back exactly. setVariedState moves every part away from its
 * defaults: parameters, sequencer steps, tuning, MPE settings, midi map and preset metadata. The
 * state is saved to host binary, restored into a fresh rig and compared part by part, then saved
 * again and compared byte for byte. A second test loads the same document text twice and expects
 * identical output.
 */
#include "StateTestRig.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

namespace
{
struct RoundTripCase
{
    float arpMode;        // on 0..6
    float syncMode;       // "mainsyncmode" and "arpseqsyncmode", on 0..3
    int numberOfSteps;
};

// Continuous parameters set to values that a float cannot hold exactly, so that the text form has to
// carry every bit.
const std::pair<const juce::String*, float> kOddValues[] {
    { &ParameterIds::volume, 0.3f },
    { &ParameterIds::filtercutoff, 0.123456789f },
    { &ParameterIds::filterresonance, 0.7071f },
    { &ParameterIds::lforate, 1.0f / 3.0f },
    { &ParameterIds::adsrattack, 0.0009765625f },
    { &ParameterIds::adsrrelease, 0.000001f },
    { &ParameterIds::masterfinetune, 0.51f },
    { &ParameterIds::arpseqtempo, 0.9f },
    { &ParameterIds::arpseqshuffle, 0.25f },
    { &ParameterIds::distortionamount, 0.999f },
    { &ParameterIds::fmsaw, 1.0f },
    { &ParameterIds::arpenabled, 1.0f },
};

// Parameters go in first through the host-notifying setters, then the pattern, tuning, MPE, midi
// map and metadata are written directly.
void setVariedState (StateTestRig& rig, const RoundTripCase& c)
{
    for (const auto& [id, value] : kOddValues)
        rig.setNormalised (*id, value);
    rig.setPlain (ParameterIds::arpmode, c.arpMode);
    rig.setPlain (ParameterIds::mainsyncmode, c.syncMode);
    rig.setPlain (ParameterIds::arpseqsyncmode, c.syncMode);

    // Two controller slots point at parameter indices, so the midimap section has more than one
    // entry.
    rig.params.midiMap[74] = (int) ParameterIndex::filtercutoff;
    rig.params.midiMap[200] = (int) ParameterIndex::modulationwheel;

    auto& pattern = rig.pattern();
    auto steps = pattern.getSteps();
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        steps[(size_t) i].assignFromOutside (i % 3 == 0, i % 7 == 1, i % 5 == 4, (i * 7) % 25 - 12, (float) i / 97.0f, 1.0f - (float) i / 191.0f);
    pattern.replaceSteps (steps);
    // The step count is set after the steps are replaced.
    pattern.setNumberOfSteps (c.numberOfSteps);

    for (int note = 0; note < TuningTable::kNumNotes; ++note)
        rig.tuning().setEntry (note, (float) note + 0.3f * std::sin ((float) note));
    // The tuning name contains markup characters and quotes, so XML escaping must come back
    // exactly.
    rig.tuning().name = "Stretched 12 & <odd> \"name\"";

    auto& mpe = rig.mpe.settings;
    mpe.crossfade1 = 0.25f;
    mpe.crossfade2 = 0.7f;
    mpe.rise = 0.3f;
    mpe.fall = 0.05f;
    mpe.bipolarTimbre = false;
    mpe.pressureScale = 0.6f;

    auto& meta = rig.params.presetMetadata;
    meta.author = "A. Uthor";
    meta.description = "Bass with a slide pattern";
    meta.soundbank = "Factory";
    meta.tags = juce::StringArray { "bass", "acid" };
    rig.params.category = "Bass";
    rig.params.currentPresetPath = "/presets/Factory/Bass/Acid.grumblor";
}

// Base64 text lets EXPECT_EQ compare and print two binary forms.
juce::String binaryOf (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    StateDocument::toBinary (document, block);
    return block.toBase64Encoding();
}
} // namespace

TEST (StateRoundTrip, RestoresEveryPartIntoFreshObjectsAndSavesTheSameBytesAgain)
{
    // Covers several arp and sync modes and step counts of 37, a single step and 96.
    const RoundTripCase cases[] { { 4.0f, 2.0f, 37 }, { 6.0f, 2.0f, 37 }, { 1.0f, 3.0f, 96 }, { 0.0f, 1.0f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "arp mode " << c.arpMode << ", sync mode " << c.syncMode << ", " << c.numberOfSteps << " steps");

        StateTestRig original;
        setVariedState (original, c);
        juce::MemoryBlock saved;
        StateDocument::save (original.context, saved);

        StateTestRig restored;
        StateDocument::restore (restored.context, saved.getData(), (int) saved.getSize());

        // Exact equality rather than a tolerance, because the text form is expected to carry every
        // bit of each value.
        for (int index = 0; index < kNumHostParameters; ++index)
        {
            const juce::String id = kParameterTable[(size_t) index].id;
            EXPECT_EQ (original.normalised (id), restored.normalised (id)) << id;
        }
        // Also checks the plain value, so range conversion on restore cannot drift the mode.
        EXPECT_FLOAT_EQ (restored.parameter (ParameterIds::arpmode).get(), c.arpMode);

        EXPECT_EQ (restored.pattern().getNumberOfSteps(), c.numberOfSteps);
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        {
            const auto& a = viewedStep (original.pattern(), i);
            const auto& b = viewedStep (restored.pattern(), i);
            EXPECT_TRUE (a.slide == b.slide && a.slideAdsr == b.slideAdsr && a.pause == b.pause && a.noteOffset == b.noteOffset
                         && a.velocity == b.velocity && a.length == b.length)
                << "step " << i;
        }

        for (int note = 0; note < TuningTable::kNumNotes; ++note)
            EXPECT_EQ (original.tuning().getEntry (note), restored.tuning().getEntry (note)) << "note " << note;
        EXPECT_EQ (restored.tuning().name, original.tuning().name);

        const auto& a = original.mpe.settings;
        const auto& b = restored.mpe.settings;
        EXPECT_EQ (a.crossfade1.load(), b.crossfade1.load());
        EXPECT_EQ (a.crossfade2.load(), b.crossfade2.load());
        EXPECT_EQ (a.rise.load(), b.rise.load());
        EXPECT_EQ (a.fall.load(), b.fall.load());
        EXPECT_EQ (a.bipolarTimbre.load(), b.bipolarTimbre.load());
        EXPECT_EQ (a.pressureScale.load(), b.pressureScale.load());

        for (int controller = 0; controller < Params::kMidiMapSize; ++controller)
            EXPECT_EQ (original.params.midiMap[(size_t) controller].load(), restored.params.midiMap[(size_t) controller].load()) << controller;

        const auto& meta = restored.params.presetMetadata;
        EXPECT_EQ (meta.author, "A. Uthor");
        EXPECT_EQ (meta.description, "Bass with a slide pattern");
        EXPECT_EQ (meta.soundbank, "Factory");
        // setVariedState never sets the folder, yet the restored rig must report "Factory", so
        // restore fills it in.
        EXPECT_EQ (meta.folder, "Factory");
        EXPECT_EQ (meta.tags, (juce::StringArray { "bass", "acid" }));
        EXPECT_EQ (restored.params.category, "Bass");
        EXPECT_EQ (restored.params.programName, original.params.programName);
        EXPECT_EQ (restored.params.currentPresetPath, "/presets/Factory/Bass/Acid.grumblor");

        juce::MemoryBlock savedAgain;
        StateDocument::save (restored.context, savedAgain);
        // The strongest check: saving the restored state must give the same bytes. On failure both
        // documents are printed as text.
        EXPECT_TRUE (savedAgain == saved) << "first:\n" << original.save().toString() << "\nsecond:\n" << restored.save().toString();
    }
}

TEST (StateRoundTrip, RestoringTheSameDocumentTwiceChangesNothing)
{
    StateTestRig original;
    setVariedState (original, { 4.0f, 2.0f, 37 });
    const auto text = original.save().toString();

    StateTestRig restored;
    restored.load (text);
    // The first load may still differ from the defaults it replaces. The second load must change
    // nothing in the binary form.
    const auto once = binaryOf (restored.save());
    restored.load (text);
    EXPECT_EQ (binaryOf (restored.save()), once);
}

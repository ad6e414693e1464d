/*
 * Fuzzes the state reader with damaged XML documents and damaged host data, then a concurrent load
 * test, and after each input checks that the engine still renders finite samples and that every
 * value it reads is in range. Each input is built from one seeded juce::Random held by the rig, so
 * all three tests draw from a fixed stream. The tree and text mutators pick targets with that
 * generator. The first two tests apply each input through StateDocument and then call
 * expectSoundState. The third test loads saved documents on this thread while a second thread
 * renders.
 */
#include "StateTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Documents and host data from anywhere (damaged files, hand edits, other plug-ins' blobs) must
// never crash the reader or leave the engine producing anything but finite samples. The generator
// is seeded, so a failing case can be replayed from the iteration number in the trace.
namespace
{
constexpr juce::int64 kSeed = 0x5eed2026;
constexpr int kMutatedDocuments = 10000;
constexpr int kRandomBlobs = 1000;
constexpr int kSamplesPerCheck = 32;

// Texts chosen to break numeric parsing: NaN and infinities, magnitudes past float range, a
// subnormal double, values just outside 32-bit integer limits, an exponent too long to parse, an
// empty string, leading space, hex, and an unfinished exponent.
const char* const kHostileValues[] { "nan", "-nan", "inf", "-inf", "-1e40", "1e40", "1e308", "-1e308", "1e-320",
                                     "-1", "99999999999", "-2147483648", "-2147483649", "4294967370", "1e99999999999",
                                     "", "x", "0x7fffffff", " 1", "1e" };

// Depth-first, with the parent before its children, so the root is always the first entry.
void collectElements (juce::XmlElement& element, std::vector<juce::XmlElement*>& out)
{
    out.push_back (&element);
    for (auto* child : element.getChildIterator())
        collectElements (*child, out);
}

juce::XmlElement* pickElement (juce::XmlElement& root, juce::Random& random)
{
    std::vector<juce::XmlElement*> all;
    collectElements (root, all);
    // Every element has an equal chance, the root included. Callers that need a parent must handle
    // the root having none.
    return all[(size_t) random.nextInt ((int) all.size())];
}

void setHostileAttribute (juce::XmlElement& element, juce::Random& random)
{
    const auto value = juce::String (kHostileValues[random.nextInt ((int) std::size (kHostileValues))]);
    // When the element already has attributes, it overwrites an existing one about half the time.
    // Otherwise it adds or overwrites one of the attribute names the reader looks for, so the
    // hostile text reaches real parsing paths.
    if (element.getNumAttributes() > 0 && random.nextBool())
        element.setAttribute (element.getAttributeName (random.nextInt (element.getNumAttributes())), value);
    else
    {
        const juce::String names[] { "numberofsteps", "version", "controllernumber", "param", "tuning", "velocity", "length", "noteoffset" };
        element.setAttribute (names[random.nextInt ((int) std::size (names))], value);
    }
}

// One structural mutation of a parsed document.
void mutateTree (juce::XmlElement& root, juce::Random& random)
{
    // Five equally likely kinds of damage; the default case is the fifth.
    switch (random.nextInt (5))
    {
        case 0: // duplicated elements, sometimes many
        {
            auto* element = pickElement (root, random);
            auto* parent = root.findParentElementOf (element);
            // If the root was picked it has no parent and nothing is duplicated. Otherwise the
            // count is 1..3, or 1..300 to test large repeated sections.
            if (parent != nullptr)
                for (int n = 1 + random.nextInt (random.nextBool() ? 3 : 300); --n >= 0;)
                    parent->addChildElement (new juce::XmlElement (*element));
            break;
        }
        case 1: // huge and negative counts
            // Takes the first program's sequencer, if both exist, and gives its step count a full
            // 64-bit random value, which is usually far outside int range or negative.
            if (auto* sequencer = root.getChildByName ("programs") != nullptr ? root.getChildByName ("programs")->getChildByName ("program") : nullptr)
                if (auto* seq = sequencer->getChildByName ("sequencer"))
                    seq->setAttribute ("numberofsteps", juce::String (random.nextInt64()));
            break;
        case 2:
            for (int n = 1 + random.nextInt (20); --n >= 0;)
                setHostileAttribute (*pickElement (root, random), random);
            break;
        case 3: // wrong or differently cased names
        {
            auto* element = pickElement (root, random);
            // Upper-casing keeps the name but changes its case, for example "step" becomes "STEP".
            // "other" replaces it with a name the reader does not know.
            element->setTagName (random.nextBool() ? element->getTagName().toUpperCase() : juce::String ("other"));
            break;
        }
        default: // removed elements
        {
            auto* element = pickElement (root, random);
            // The root has no parent, so picking it removes nothing.
            if (auto* parent = root.findParentElementOf (element))
                parent->removeChildElement (element, true);
            break;
        }
    }
}

// One textual mutation: flipped characters or a truncation.
juce::String mutateText (const juce::String& text, juce::Random& random)
{
    // Half the time it truncates at a length from 0 to the full length inclusive, so the text may
    // come back empty or unchanged.
    if (random.nextBool())
        return text.substring (0, random.nextInt (text.length() + 1));

    auto chars = text.toStdString();
    const char alphabet[] = "<>/=\" !?&;-0123456789.eEnaifxzem\t\n";
    // Replaces 1..8 characters with ones that change markup or numbers. Using sizeof minus one
    // keeps the terminating NUL out of the alphabet.
    for (int n = 1 + random.nextInt (8); --n >= 0;)
        chars[(size_t) random.nextInt ((int) chars.size())] = alphabet[random.nextInt ((int) sizeof (alphabet) - 1)];
    return juce::String (chars);
}

struct RobustnessRig : StateTestRig
{
    // The single generator for the whole test, so the iteration number and the seed together
    // identify an input.
    juce::Random random { kSeed };
    // Next note to play. Each check moves it on so that voices differ from one check to the next.
    int note = 48;

    RobustnessRig()
    {
        // A varied starting point: every part of the document present and away from its default.
        setNormalised (ParameterIds::lfosync, 1.0f);
        setPlain (ParameterIds::arpmode, 4.0f);
        // Maps controller 20 to parameter index 26, so the saved document has a non-empty midimap.
        params.midiMap[20] = 26;
        pattern().setNumberOfSteps (37);
        auto steps = pattern().getSteps();
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
            steps[(size_t) i].assignFromOutside (i % 4 == 0, i % 9 == 0, i % 11 == 0, i % 13 - 6, 0.8f, 0.6f);
        pattern().replaceSteps (steps);
        for (int n = 0; n < TuningTable::kNumNotes; ++n)
            tuning().setEntry (n, (float) n * 1.01f);
        tuning().name = "stretch";
    }

    // The engine must keep producing finite samples, and nothing the engine reads may be out of range.
    void expectSoundState (const char* what, int iteration)
    {
        // Every assertion below reports the input kind, the iteration and the seed for replay.
        SCOPED_TRACE (testing::Message() << what << " " << iteration << " (seed " << kSeed << ")");
        engine->getVoiceController().noteOn (1, note, 0.9f);
        ASSERT_TRUE (renderFinite (kSamplesPerCheck));
        engine->getVoiceController().noteOff (note);
        // Keeps notes in 36..95. Starting from 48: 36 + 55 % 60 = 91, then 36 + 98 % 60 = 74.
        note = 36 + (note + 7) % 60;

        for (int index = 0; index < kNumParameters; ++index)
        {
            // getValue on the base class gives the normalised value, which must stay in 0..1
            // whatever the document held.
            const float v = static_cast<const juce::AudioProcessorParameter*> (params.getParameterByIndex (index))->getValue();
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << kParameterTable[(size_t) index].id << " = " << v;
        }
        ASSERT_GE (pattern().getNumberOfSteps(), 1);
        ASSERT_LE (pattern().getNumberOfSteps(), SeqPattern::kMaxSteps);
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        {
            const auto& s = pattern().step (i);
            ASSERT_TRUE (s.velocity >= 0.0f && s.velocity <= 1.0f && s.length >= 0.0f && s.length <= 1.0f) << "step " << i;
        }
        for (int n = 0; n < TuningTable::kNumNotes; ++n)
            ASSERT_TRUE (std::isfinite (tuning().getEntry (n))) << "note " << n;
        const auto& m = mpe.settings;
        for (const float v : { m.crossfade1.load(), m.crossfade2.load(), m.rise.load(), m.fall.load(), m.pressureScale.load() })
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        for (const auto& entry : params.midiMap)
            ASSERT_TRUE (entry.load() >= 0 && entry.load() <= 76);
    }
};
} // namespace

TEST (StateRobustness, MutatedDocumentsNeverBreakTheReaderOrTheSound)
{
    RobustnessRig rig;
    const juce::String baseDocuments[] {
        rig.save().toString(),
        "<zem version=\"1.1\" tags=\"a  b\"><programs><program lfosync=\"1\" lforate=\"0.3\" arpseqsyncenabled=\"1\" arpseqtempo=\"0.5\">"
        "<sequencer numberofsteps=\"16\"><step slide=\"1\"/><step/><step slide=\"1\"/></sequencer>"
        "<tuningtable name=\"t\"><entry tuning=\"0.5\"/></tuningtable><MpeSettings rise=\"0.2\"/></program></programs>"
        "<midimap><map param=\"26\" controllernumber=\"74\"/></midimap></zem>",
    };

    for (int i = 0; i < kMutatedDocuments; ++i)
    {
        // Alternates between the rig's full saved document and a small hand-written one with
        // sparse, partial sections.
        const auto& base = baseDocuments[i % 2];
        std::unique_ptr<juce::XmlElement> document;
        // Every third input is damaged as text, so it may not parse and document can be null. The
        // others are parsed first and then get 1..3 tree mutations.
        if (i % 3 == 0)
        {
            document = juce::parseXML (mutateText (base, rig.random));
        }
        else
        {
            document = juce::parseXML (base);
            for (int n = 1 + rig.random.nextInt (3); --n >= 0;)
                mutateTree (*document, rig.random);
        }

        // The last argument requests a sequencer-only load about one time in ten.
        StateDocument::apply (rig.context, document.get(), {}, rig.random.nextInt (10) == 0);
        rig.expectSoundState ("document", i);
        // ASSERT failures inside expectSoundState leave only that helper, so the loop checks for
        // them itself and stops at the first one.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (StateRobustness, RandomHostDataNeverBreaksTheReaderOrTheSound)
{
    RobustnessRig rig;
    juce::MemoryBlock valid;
    // The binary form of the rig's current state, used as the base for the header-based cases.
    StateDocument::save (rig.context, valid);

    for (int i = 0; i < kRandomBlobs; ++i)
    {
        juce::MemoryBlock blob;
        auto& random = rig.random;
        switch (i % 4)
        {
            case 0: // anything at all
                // 0..399 bytes of noise, which may be too short to hold any header.
                blob.setSize ((size_t) random.nextInt (400));
                for (size_t b = 0; b < blob.getSize(); ++b)
                    blob[b] = (char) random.nextInt (256);
                break;
            case 1: // the right header with a random length and random bytes
            case 2: // the right header over a valid document with bytes changed anywhere, raw bytes included
            {
                blob = valid;
                if (i % 4 == 1)
                    blob.setSize (8 + (size_t) random.nextInt (600));
                // 1..16 bytes are overwritten anywhere, header included.
                for (int n = 1 + random.nextInt (16); --n >= 0;)
                    blob[(size_t) random.nextInt ((int) blob.getSize())] = (char) random.nextInt (256);
                if (i % 4 == 1)
                    for (size_t b = 4; b < 8; ++b)
                        blob[b] = (char) random.nextInt (256);
                break;
            }
            default: // a valid document cut short, with its length field left as it was
                blob = valid;
                // Cut to 0..size-1 bytes, so it is always shorter than the length it claims.
                blob.setSize ((size_t) random.nextInt ((int) valid.getSize()));
                break;
        }

        StateDocument::restore (rig.context, blob.getData(), (int) blob.getSize());
        rig.expectSoundState ("blob", i);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST (StateRobustness, LoadingWhileTheEngineRendersKeepsTheOutputFinite)
{
    // The host's audio thread keeps playing while presets load on the message thread: pattern,
    // tuning and MPE settings change under a running sequencer and sounding notes.
    RobustnessRig rig;
    // The sequencer runs unsynced at its top tempo setting, so steps advance quickly while
    // patterns are replaced.
    rig.setNormalised (ParameterIds::seqenabled, 1.0f);
    rig.setNormalised (ParameterIds::arpseqsyncenabled, 0.0f);
    rig.setNormalised (ParameterIds::arpseqtempo, 1.0f);

    std::vector<juce::String> documents;
    // Each pass changes the rig itself before saving. Step counts are 1, 14, ..., 92 and tuning
    // stretches by 1.00 to 1.07 per note, so successive loads differ in every part.
    for (int d = 0; d < 8; ++d)
    {
        rig.pattern().setNumberOfSteps (1 + d * 13);
        auto steps = rig.pattern().getSteps();
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
            steps[(size_t) i].assignFromOutside ((i + d) % 3 == 0, (i + d) % 5 == 0, (i + d) % 7 == 0, (i * d) % 25 - 12, 0.9f, 0.5f);
        rig.pattern().replaceSteps (steps);
        for (int n = 0; n < TuningTable::kNumNotes; ++n)
            rig.tuning().setEntry (n, (float) n * (1.0f + 0.01f * (float) d));
        documents.push_back (rig.save().toString());
    }

    // Both flags are shared between the threads. allFinite is only lowered by the render thread
    // and is read after join.
    std::atomic<bool> stop { false }, allFinite { true };
    std::thread audio ([&] {
        int note = 40;
        for (int block = 0; ! stop.load(); ++block)
        {
            // Every 8 blocks of 64 samples it releases the previous note and starts one in 40..63.
            // The first release is for a note that was never started.
            if (block % 8 == 0)
            {
                rig.engine->getVoiceController().noteOff (note);
                note = 40 + block % 24;
                rig.engine->getVoiceController().noteOn (1, note, 0.8f);
            }
            if (! rig.renderFinite (64))
                allFinite = false;
        }
    });

    // 400 loads cycling through the 8 documents, every fifth one sequencer-only, racing the render
    // loop.
    for (int load = 0; load < 400; ++load)
        rig.load (documents[(size_t) load % documents.size()], {}, load % 5 == 0);

    // Stop and join before reading allFinite, so the final check sees all of the render thread's
    // writes.
    stop = true;
    audio.join();
    EXPECT_TRUE (allFinite.load());
}

#include "processor/state/SequencerDocument.h"

#include "engine/arpseq/SeqPattern.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/StateXmlNames.h"

#include <algorithm>

namespace SequencerDocument
{
namespace
{
constexpr int kDefaultNumberOfSteps = 16;
constexpr double kVersionWithSlidesOnOwnStep = 3.0;
} // namespace

void appendTo (juce::XmlElement& program, SeqPattern& pattern)
{
    auto* sequencer = program.createNewChildElement (StateXmlNames::sequencer);
    sequencer->setAttribute (StateXmlNames::numberOfSteps, pattern.getNumberOfSteps());

    const auto& steps = pattern.getSteps();
    for (const auto& s : steps)
    {
        auto* step = sequencer->createNewChildElement (StateXmlNames::step);
        step->setAttribute (StateXmlNames::noteOffset, s.noteOffset);
        step->setAttribute (StateXmlNames::pause, s.pause ? 1 : 0);
        step->setAttribute (StateXmlNames::slide, s.slide ? 1 : 0);
        step->setAttribute (StateXmlNames::slideAdsr, s.slideAdsr ? 1 : 0);
        step->setAttribute (StateXmlNames::velocity, (double) s.velocity);
        step->setAttribute (StateXmlNames::length, (double) s.length);
    }
}

void apply (const juce::XmlElement& sequencer, SeqPattern& pattern, float documentVersion)
{
    // The count decides where the first child's slide goes, so it is limited before it is used:
    // an unchecked count would put that slide outside the pattern.
    const int numberOfSteps = std::clamp (DocumentNumbers::readInt (sequencer, StateXmlNames::numberOfSteps, kDefaultNumberOfSteps),
                                          1,
                                          SeqPattern::kMaxSteps);
    const bool slidesOnOwnStep = (double) documentVersion >= kVersionWithSlidesOnOwnStep;

    // The whole pattern is worked out on a copy and handed over at once, so the audio thread never
    // plays a half-read document. Steps the document leaves out keep what they hold.
    auto steps = pattern.getSteps();

    bool firstSlide = false, firstSlideAdsr = false, hasFirstChild = false;
    int j = 0;
    for (const auto* child : sequencer.getChildIterator())
    {
        if (j >= SeqPattern::kMaxSteps)
            break;

        auto& s = steps[(size_t) j];
        s.noteOffset = SeqStep::clampNoteOffset (DocumentNumbers::readInt (*child, StateXmlNames::noteOffset, 0));
        s.pause = child->getBoolAttribute (StateXmlNames::pause, false);
        s.velocity = DocumentNumbers::readFloat (*child, StateXmlNames::velocity, SeqStep::kDefaultVelocityNorm);
        s.length = DocumentNumbers::readFloat (*child, StateXmlNames::length, SeqStep::kDefaultLengthNorm);

        const bool slide = child->getBoolAttribute (StateXmlNames::slide, false);
        const bool slideAdsr = child->getBoolAttribute (StateXmlNames::slideAdsr, false);
        if (slidesOnOwnStep)
        {
            s.slide = slide;
            s.slideAdsr = slideAdsr;
        }
        else if (j == 0)
        {
            firstSlide = slide;
            firstSlideAdsr = slideAdsr;
            hasFirstChild = true;
        }
        else
        {
            steps[(size_t) (j - 1)].slide = slide;
            steps[(size_t) (j - 1)].slideAdsr = slideAdsr;
        }
        ++j;
    }

    // Applied after the loop: in an old document the wrap-around slide belongs to the last played
    // step, and the child beyond the played steps (which also maps there) must not wipe it out.
    if (hasFirstChild)
    {
        auto& last = steps[(size_t) (numberOfSteps - 1)];
        last.slide = firstSlide;
        last.slideAdsr = firstSlideAdsr;
    }

    pattern.replaceSteps (steps);
    pattern.setNumberOfSteps (numberOfSteps);
}
} // namespace SequencerDocument

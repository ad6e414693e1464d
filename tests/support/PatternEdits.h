#pragma once

#include "engine/arpseq/SeqPattern.h"

// Pattern changes the way the message thread makes them (the state reader, the editor): through
// the pattern's hand-over to the audio thread, read back from its message-thread view.
inline const SeqStep& viewedStep (SeqPattern& pattern, int index)
{
    return pattern.getSteps()[(size_t) SeqPattern::clampIndex (index)];
}

template <typename Change>
void editPatternStep (SeqPattern& pattern, int index, Change&& change)
{
    auto edited = viewedStep (pattern, index);
    change (edited);
    pattern.editStep (index, edited);
}

#include "engine/arpseq/SeqPattern.h"

#include <algorithm>

SeqPattern::SeqPattern() noexcept
{
    for (int i = 0; i < kMaxSteps; ++i)
    {
        auto& s = steps[(std::size_t) i];
        s.index = i;
        s.oddStep = (i & 1) != 0;
        s.resetToDefault();
    }
}

void SeqPattern::setNumberOfSteps (int newNumberOfSteps) noexcept
{
    numberOfSteps.store (std::clamp (newNumberOfSteps, 1, kMaxSteps), std::memory_order_relaxed);
}

void SeqPattern::resetSteps() noexcept
{
    for (auto& s : steps)
        s.resetToDefault();
    markChanged();
}

/*
 * Checks that the parameter table holds exactly the IDs expanded from ZEM_FOR_EACH_PARAMETER_ID,
 * in the same index order, with no ID repeated, and that the MPE ID keeps its mixed case, so no
 * all-lowercase ID exists beside it.
 */
#include "params/ParameterTable.h"
#include "params/SharedConstants.h"

#include <gtest/gtest.h>

#include <set>

TEST (ParameterTable, IdsAreUniqueAndMatchTheSharedConstantsInIndexOrder)
{
    const juce::String constantsInOrder[] {
#define ZEM_LIST_PARAMETER_ID(name) ParameterIds::name,
        ZEM_FOR_EACH_PARAMETER_ID (ZEM_LIST_PARAMETER_ID)
#undef ZEM_LIST_PARAMETER_ID
    };
    ASSERT_EQ (std::size (constantsInOrder), kParameterTable.size());

    std::set<std::string> seen;
    for (size_t i = 0; i < kParameterTable.size(); ++i)
    {
        EXPECT_EQ (constantsInOrder[i], juce::String (kParameterTable[i].id)) << "index " << i;
        EXPECT_TRUE (seen.insert (kParameterTable[i].id).second) << kParameterTable[i].id;
    }
    EXPECT_EQ (ParameterIds::mpeEnabled, "mpeEnabled");
    EXPECT_EQ (seen.count ("mpeenabled"), 0u);
}

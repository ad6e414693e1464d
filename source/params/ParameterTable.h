#pragma once

#include "ValueTexts.h"

#include <array>

// One row per parameter, in parameter-index order: the host tree holds rows 0..74, the second
// tree (never seen by a host) rows 75 and 76.
struct ParameterRow
{
    const char* id;
    const char* displayName;
    float defaultValue; // on 0..maxValue
    float maxValue;
    ValueTexts::Kind text;
    bool meta;
    bool automatable;
};

constexpr int kNumParameters = 77;
constexpr int kNumHostParameters = 75;

extern const std::array<ParameterRow, kNumParameters> kParameterTable;

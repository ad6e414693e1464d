#pragma once

#include <cstddef>

// The bytes of a preset bank held in memory; no bytes means no bank.
struct FactoryBank
{
    const char* data = nullptr;
    std::size_t sizeBytes = 0;

    // The factory bank compiled into the plug-in.
    static FactoryBank embedded() noexcept;
};

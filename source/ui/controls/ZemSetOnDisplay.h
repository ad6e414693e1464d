#pragma once

#include "ui/controls/ZemShowOnDisplayCallback.h"

// Implemented by every slider of the panel: it keeps one display callback (not owned) and calls
// it when the mouse enters. The attachment that set it clears it again when it goes away.
class ZemSetOnDisplay
{
public:
    virtual ~ZemSetOnDisplay() = default;

    virtual void set (ZemShowOnDisplayCallback* callback) = 0;
};

#pragma once

#include <cstdint>

// The note-expression entry points of a CLAP client. No plug-in format of this build calls them;
// the processor accepts them so that a CLAP build needs nothing more of it. The event layout and
// the constants are those of the published CLAP event format.
namespace NoteExpression
{
constexpr std::uint16_t kCoreEventSpaceId = 0;
constexpr std::uint16_t kNoteExpressionEventType = 4;

constexpr std::int32_t kTuning = 2;
constexpr std::int32_t kBrightness = 5;
constexpr std::int32_t kPressure = 6;

struct EventHeader
{
    std::uint32_t size;
    std::uint32_t time;
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

struct Event
{
    EventHeader header;
    std::int32_t expressionId;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};
} // namespace NoteExpression

class NoteExpressionCapabilities
{
public:
    virtual ~NoteExpressionCapabilities() = default;

    virtual bool supportsDirectEvent (std::uint16_t spaceId, std::uint16_t type)
    {
        (void) spaceId;
        (void) type;
        return false;
    }

    virtual void handleDirectEvent (const NoteExpression::EventHeader& event, int sampleOffset)
    {
        (void) event;
        (void) sampleOffset;
    }
};

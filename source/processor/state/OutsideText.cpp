/*
 * Checks and decodes bytes from outside the plug-in. sequenceLength measures one UTF-8 sequence
 * against the well-formed ranges, and isWellFormedUtf8 walks a buffer with it. fromBytes uses that
 * result to choose between UTF-8 and Windows-1252 decoding after handling byte-order marks, and
 * ofFile feeds it a whole file.
 */
#include "processor/state/OutsideText.h"

namespace
{
// The length of the well-formed sequence at p (at most available bytes), or 0 where none begins.
// The ranges of the second byte follow the table of well-formed byte sequences in the Unicode
// standard (section 3.9): they rule out over-long forms, surrogates and values above U+10FFFF.
size_t sequenceLength (const juce::uint8* p, size_t available) noexcept
{
    const auto lead = p[0];
    if (lead < 0x80)
        return 1;

    // Only the second byte has a narrowed range. For example, E0 9F BF fails because 9F is below
    // A0 and would be an over-long form.
    size_t length = 0;
    juce::uint8 secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    }
    else
        return 0;

    // The length is compared with available before p[1] is read, so a sequence cut off at the
    // buffer's end is rejected without reading past it.
    if (length > available || p[1] < secondLow || p[1] > secondHigh)
        return 0;
    // Bytes after the second need only the 10xxxxxx continuation pattern.
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return length;
}
} // namespace

namespace OutsideText
{
bool isWellFormedUtf8 (const char* data, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
    // The loop advances by whole sequences, and each is at most size - i long, so i never passes
    // size. Bytes after a zero byte are not checked.
    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        const auto length = sequenceLength (bytes + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String fromBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // A UTF-16 byte-order mark in either order is left to the framework's decoder.
    if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
        return juce::String::createStringFromData (data, (int) size);

    // A UTF-8 byte-order mark is skipped, and the text ends at the first zero byte or at the end
    // of the data.
    const size_t first = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    size_t end = first;
    while (end < size && bytes[end] != 0)
        ++end;

    const auto* text = reinterpret_cast<const char*> (bytes + first);
    if (isWellFormedUtf8 (text, end - first))
        return juce::String::fromUTF8 (text, (int) (end - first));

    juce::String result;
    // Room is reserved up front so the per-byte appends below need not keep growing the string.
    result.preallocateBytes (2 * (end - first));
    for (size_t i = first; i < end; ++i)
        result += juce::String::charToString (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (bytes[i]));
    return result;
}

juce::String ofFile (const juce::File& file)
{
    juce::MemoryBlock data;
    // An unreadable file gives empty text, the same as an empty file.
    if (! file.loadFileAsData (data))
        return {};
    return fromBytes (data.getData(), data.getSize());
}
} // namespace OutsideText

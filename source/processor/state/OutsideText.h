#pragma once

#include <juce_core/juce_core.h>

// Text from outside the plug-in (a host's saved state, a preset file) before the XML parser sees
// it. The framework's decoder takes an over-long sequence or a stray continuation byte for the
// character it resembles ("crossfade" and an over-long "1" read as "crossfade1"), and its pool of
// attribute names then serves such a damaged name in place of the real one: read once, it can be
// written by every later save in the session, and a state with it no longer loads. Well-formed
// UTF-8 has one spelling for every character, so no name can stand in for another.
namespace OutsideText
{
// Whether the bytes up to size, or up to a zero byte, are well-formed UTF-8: no stray continuation
// bytes, no over-long or cut-off sequences, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8 (const char* data, size_t size) noexcept;

// A file's bytes as text, read as the framework reads a file: UTF-16 with its byte-order mark,
// UTF-8 (a byte-order mark skipped) where the bytes are UTF-8, and Windows-1252 where they are not.
// Only here, UTF-8 means well-formed UTF-8: the framework also takes over-long forms for UTF-8.
juce::String fromBytes (const void* data, size_t size);

// fromBytes of a file's whole content; empty when it cannot be read.
juce::String ofFile (const juce::File& file);
} // namespace OutsideText

/*
 * Tests OutsideText, which turns bytes from outside the program into text. isWellFormedUtf8
 * accepts only strict UTF-8 and stops checking at a zero byte. fromBytes decodes well-formed UTF-8
 * as UTF-8 and anything else as Windows-1252; it drops a UTF-8 byte-order mark and decodes text
 * after a UTF-16 one as UTF-16.
 */
#include "processor/state/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

TEST (OutsideText, OnlyWellFormedUtf8PassesAsIs)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
    };
    // The length is passed explicitly, so the zero-byte case shows checking ends at the first zero
    // even when a bad byte follows.
    const Case cases[] {
        { "ASCII", "crossfade1", true },
        { "two bytes", "caf\xC3\xA9", true },
        { "three bytes", "\xE2\x82\xAC", true },
        { "four bytes", "\xF0\x9F\x98\x80", true },
        { "the highest code point", "\xF4\x8F\xBF\xBF", true },
        { "a zero byte ends the text", std::string ("ab\0\xB1", 4), true },
        { "a stray continuation byte", "crossfade\xB1", false },
        { "an over-long two-byte form", "crossfade\xC0\xB1", false },
        { "an over-long zero", "Bypass\xC0\x80", false },
        { "an over-long three-byte form", "\xE0\x80\xB1", false },
        { "an over-long four-byte form", "\xF0\x80\x80\xB1", false },
        { "a surrogate", "\xED\xA0\x80", false },
        { "above U+10FFFF", "\xF4\x90\x80\x80", false },
        { "a lead byte that never begins a sequence", "\xF8\x88\x80\x80\x80", false },
        { "a sequence cut off by the end", "ab\xE2\x82", false },
        { "a sequence cut off by a plain byte", "\xE2\x82" "a", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OutsideText::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.what;
}

TEST (OutsideText, FileTextIsUtf8OnlyWhereItIsWellFormed)
{
    const auto textOf = [] (const std::string& bytes) { return OutsideText::fromBytes (bytes.data(), bytes.size()); };

    EXPECT_EQ (textOf ("<zem name=\"caf\xC3\xA9\"/>"), juce::String::fromUTF8 ("<zem name=\"caf\xC3\xA9\"/>"));
    // Anything else is Windows-1252, as the framework reads it: an old file's accents keep their
    // letters, and an over-long form (which the framework would take for "1") is two letters.
    EXPECT_EQ (textOf ("caf\xE9 \x80"), juce::String::fromUTF8 ("caf\xC3\xA9 \xE2\x82\xAC"));
    // Decoded byte by byte as Windows-1252, the over-long form stays two visible characters.
    EXPECT_EQ (textOf ("crossfade\xC0\xB1"), juce::String::fromUTF8 ("crossfade\xC3\x80\xC2\xB1"));
    EXPECT_EQ (textOf ("ab\xE2\x82"), juce::String::fromUTF8 ("ab\xC3\xA2\xE2\x80\x9A"));
    // A leading UTF-8 byte-order mark is dropped.
    EXPECT_EQ (textOf ("\xEF\xBB\xBF<zem/>"), "<zem/>");
    // A little-endian UTF-16 byte-order mark switches decoding to UTF-16; the explicit length of
    // 10 keeps the zero bytes inside the string.
    EXPECT_EQ (textOf (std::string ("\xFF\xFE<\0z\0/\0>\0", 10)), "<z/>");
    // Outside UTF-16, a zero byte ends the text and the bytes after it are dropped.
    EXPECT_EQ (textOf (std::string ("ab\0cd", 5)), "ab");
    // Empty input gives an empty string, not a failure.
    EXPECT_TRUE (textOf ({}).isEmpty());
}

#pragma once

// libjpeg on Windows declares `boolean` as unsigned char only when the Windows RPC headers have
// not done so already. JUCE includes <jpeglib.h> inside its own namespace after <windows.h>, so
// the library's typedef is skipped there and JUCE's `using jpeglibNamespace::boolean` finds
// nothing. Declaring the same type in that namespace up front matches how the library was built.
#ifdef __cplusplus
namespace juce
{
namespace jpeglibNamespace
{
typedef unsigned char boolean;
}
} // namespace juce
#endif

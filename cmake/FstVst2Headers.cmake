# The VST2-API plug-in is built on FST (Debian's fst-dev): freely licensed, reverse-engineered
# headers of that API. JUCE includes them as <pluginterfaces/vst2.x/aeffect.h> and aeffectx.h.
# Nothing of FST is committed here: at configure time the installed fst.h is copied into the build
# tree with the corrections JUCE needs, behind two forwarding headers, and that folder is handed to
# juce_set_vst2_sdk_path. Both the plug-in and the test hosts compile against the same copy.
#
# The corrections, each of which must still apply to the installed fst.h (configure stops otherwise,
# so a new FST release is looked at rather than silently built on):
# - VstSpeakerArrangement holds eight speakers inside the struct. FST ends it in a flexible array,
#   and JUCE sizes its speaker blocks as sizeof (VstSpeakerArrangement) plus the channels beyond
#   eight, so it writes far past what it allocated.
# - VstPinProperties ends in 48 reserved bytes. Without them JUCE's wrapper writes the terminator
#   of an eight-character short label ("Output L") past the struct.
# - The pin flags are 1 (active), 2 (stereo) and 4 (use speaker). FST leaves them 0, so a host
#   never sees the two outputs as a stereo pair.

set(ZEM_FST_HEADER "/usr/include/pluginterfaces/fst/fst.h" CACHE FILEPATH
    "fst.h of the installed fst-dev package, the source of the VST2-API plug-in's headers")

if(NOT EXISTS "${ZEM_FST_HEADER}")
    message(FATAL_ERROR "fst.h not found at ${ZEM_FST_HEADER}: install the Debian package fst-dev "
                        "(tools/install-packages.sh does) or set ZEM_FST_HEADER")
endif()

set(ZEM_FST_SDK_DIR "${CMAKE_BINARY_DIR}/fst-vst2")
set(zem_fst_out "${ZEM_FST_SDK_DIR}/pluginterfaces/vst2.x")

file(READ "${ZEM_FST_HEADER}" zem_fst_text)

# Replaces `from` by `to` in the header text, requiring exactly one occurrence of `from`.
function(zem_fst_replace what from to)
    string(FIND "${zem_fst_text}" "${from}" first)
    string(FIND "${zem_fst_text}" "${from}" last REVERSE)
    if(first EQUAL -1)
        message(FATAL_ERROR "${ZEM_FST_HEADER} has changed: the correction '${what}' no longer applies "
                            "(text not found: '${from}'). Check the new FST against JUCE's VST2 code.")
    endif()
    if(NOT first EQUAL last)
        message(FATAL_ERROR "${ZEM_FST_HEADER} has changed: the correction '${what}' is ambiguous "
                            "(text found more than once: '${from}')")
    endif()
    string(REPLACE "${from}" "${to}" replaced "${zem_fst_text}")
    set(zem_fst_text "${replaced}" PARENT_SCOPE)
endfunction()

zem_fst_replace("eight speakers inside VstSpeakerArrangement"
    "  t_fstSpeakerProperties speakers[];\n"
    "  t_fstSpeakerProperties speakers[8];\n")
zem_fst_replace("reserved tail of VstPinProperties"
    "  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
    "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);")
zem_fst_replace("kVstPinIsActive"
    "  FST_FLAG_UNKNOWN(PinIsActive),\n"
    "  kVstPinIsActive = 1,\n")
zem_fst_replace("kVstPinUseSpeaker"
    "  FST_FLAG_UNKNOWN(PinUseSpeaker),\n"
    "  kVstPinUseSpeaker = 4,\n")
zem_fst_replace("kVstPinIsStereo"
    "  FST_FLAG_UNKNOWN(PinIsStereo),\n"
    "  kVstPinIsStereo = 2,\n")

set(zem_fst_generated_note "/* Generated at configure time from ${ZEM_FST_HEADER} (cmake/FstVst2Headers.cmake). */\n")

# file(CONFIGURE) would expand FST's own @ and ${} text; write only when changed so that a
# re-configure does not rebuild everything that includes the headers.
function(zem_fst_write name content)
    set(path "${zem_fst_out}/${name}")
    if(EXISTS "${path}")
        file(READ "${path}" existing)
        if(existing STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

# FST's reminders to itself (#warning lines) are not ours to act on; they become comments.
string(REGEX REPLACE "\n# *warning ([^\n]*)" "\n/* FST: \\1 */" zem_fst_text "${zem_fst_text}")

zem_fst_write(fst.h "${zem_fst_generated_note}${zem_fst_text}")
# FST marks what it could not identify as deprecated; JUCE's code uses some of those names, so the
# forwarding headers switch the deprecation off. FST2VST names the
# effect struct AEffect, as JUCE expects.
foreach(zem_fst_forward aeffect.h aeffectx.h)
    zem_fst_write(${zem_fst_forward}
        "${zem_fst_generated_note}#pragma once\n#ifndef FST2VST\n#define FST2VST 1\n#endif\n#ifndef FST_DONT_DEPRECATE_UNKNOWN\n#define FST_DONT_DEPRECATE_UNKNOWN 1\n#endif\n#include \"fst.h\"\n")
endforeach()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZEM_FST_HEADER}")

juce_set_vst2_sdk_path("${ZEM_FST_SDK_DIR}")

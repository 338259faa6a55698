# The VST3 wrapper is built against a private, patched copy of one of Debian's JUCE headers
# (patches/juce-vst3-input-mapping-by-reference.patch). The copy shadows the original through
# an include directory that only the VST3 target sees. Configuring fails when the patch no
# longer applies, so a JUCE update cannot silently drop the fix.

include(ApplyJucePatch)

function(vela_patch_juce_vst3_wrapper vst3Target)
    set(relative "juce_audio_processors/format_types/juce_VST3Common.h")
    set(patchFile "${PROJECT_SOURCE_DIR}/patches/juce-vst3-input-mapping-by-reference.patch")
    set(original "${JUCE_MODULES_DIR}/${relative}")

    set(patchedRoot "${CMAKE_BINARY_DIR}/juce-patched")
    vela_apply_juce_patch("${patchFile}" "${original}" "${patchedRoot}/${relative}")

    target_include_directories(${vst3Target} BEFORE PRIVATE "${patchedRoot}")
    message(STATUS "VST3 wrapper: ${relative} patched with ${patchFile}")
endfunction()

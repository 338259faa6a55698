# The VST3 wrapper is built against a private, patched copy of one of Debian's JUCE headers
# (patches/juce-vst3-input-mapping-by-reference.patch). The copy shadows the original through
# an include directory that only the VST3 target sees. Configuring fails when the patch no
# longer applies, so a JUCE update cannot silently drop the fix.

function(vela_patch_juce_vst3_wrapper vst3Target)
    set(relative "juce_audio_processors/format_types/juce_VST3Common.h")
    set(patchFile "${PROJECT_SOURCE_DIR}/patches/juce-vst3-input-mapping-by-reference.patch")
    set(original "${JUCE_MODULES_DIR}/${relative}")

    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "JUCE's ${relative} was not found: cannot apply ${patchFile}")
    endif()

    find_program(VELA_PATCH_EXECUTABLE patch)
    if(NOT VELA_PATCH_EXECUTABLE)
        message(FATAL_ERROR "'patch' is needed to apply ${patchFile} (Debian package 'patch')")
    endif()

    set(patchedRoot "${CMAKE_BINARY_DIR}/juce-patched")
    set(work "${CMAKE_BINARY_DIR}/juce-patched-work/juce_VST3Common.h")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched-work" "${patchedRoot}/juce_audio_processors/format_types")
    file(COPY_FILE "${original}" "${work}")

    execute_process(COMMAND "${VELA_PATCH_EXECUTABLE}" --batch --forward --silent --no-backup-if-mismatch
                            --reject-file=- -i "${patchFile}" "${work}"
                    RESULT_VARIABLE result
                    OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patchFile} no longer applies to ${original}:\n${output}\n"
                            "Check whether this JUCE already has the fix, then update or drop the patch.")
    endif()

    # Only a changed result touches the copy, so an unchanged JUCE does not rebuild the wrapper.
    file(COPY_FILE "${work}" "${patchedRoot}/${relative}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patchFile}")

    target_include_directories(${vst3Target} BEFORE PRIVATE "${patchedRoot}")
    message(STATUS "VST3 wrapper: ${relative} patched with ${patchFile}")
endfunction()

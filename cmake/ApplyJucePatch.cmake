# Applies one of our documented patches (patches/) to a private copy of one of Debian's JUCE
# files and writes the result to `destination`, only when it changed, so an unchanged JUCE
# rebuilds nothing. Configuring stops when the file is missing or the patch does not apply
# exactly (no fuzz): a JUCE update must not drop or misplace a fix silently.

function(vela_apply_juce_patch patchFile original destination)
    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "JUCE's ${original} was not found: cannot apply ${patchFile}")
    endif()

    find_program(VELA_PATCH_EXECUTABLE patch)
    if(NOT VELA_PATCH_EXECUTABLE)
        message(FATAL_ERROR "'patch' is needed to apply ${patchFile} (Debian package 'patch')")
    endif()

    get_filename_component(name "${destination}" NAME)
    get_filename_component(destinationDir "${destination}" DIRECTORY)
    set(work "${CMAKE_BINARY_DIR}/juce-patched-work/${name}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched-work" "${destinationDir}")
    file(COPY_FILE "${original}" "${work}")

    execute_process(COMMAND "${VELA_PATCH_EXECUTABLE}" --batch --forward --silent --fuzz=0 --no-backup-if-mismatch
                            --reject-file=- -i "${patchFile}" "${work}"
                    RESULT_VARIABLE result
                    OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patchFile} no longer applies to ${original}:\n${output}\n"
                            "Check whether this JUCE already has the fix, then update or drop the patch.")
    endif()

    file(COPY_FILE "${work}" "${destination}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patchFile}")
endfunction()

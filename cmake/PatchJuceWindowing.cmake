# The targets that compile JUCE's GUI module build it with a patched copy of one of Debian's
# JUCE files (patches/juce-linux-vblank-rests-when-idle.patch): the Linux window's vblank timer
# rests while there is nothing to draw. juce_gui_basics.cpp includes its native code by relative
# path, so an include directory cannot shadow the file: a copy of that translation unit is
# compiled instead of the original, beside the patched file, and finds the rest of the module in
# Debian's copy (-iquote). Configuring fails when the patch no longer applies, so a JUCE update
# cannot silently drop it.

function(vela_patch_juce_linux_windowing target)
    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(relative "native/juce_linux_Windowing.cpp")
    set(patchFile "${PROJECT_SOURCE_DIR}/patches/juce-linux-vblank-rests-when-idle.patch")
    set(original "${module}/${relative}")

    foreach(file "${original}" "${module}/juce_gui_basics.cpp")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "JUCE's ${file} was not found: cannot apply ${patchFile}")
        endif()
    endforeach()

    find_program(VELA_PATCH_EXECUTABLE patch)
    if(NOT VELA_PATCH_EXECUTABLE)
        message(FATAL_ERROR "'patch' is needed to apply ${patchFile} (Debian package 'patch')")
    endif()

    set(patchedModule "${CMAKE_BINARY_DIR}/juce-patched-gui/juce_gui_basics")
    set(work "${CMAKE_BINARY_DIR}/juce-patched-work/juce_linux_Windowing.cpp")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched-work" "${patchedModule}/native")
    file(COPY_FILE "${original}" "${work}")

    # No fuzz: the patch changes when the timer runs, so any change to the lines around it in a
    # new JUCE must stop the build and be looked at.
    execute_process(COMMAND "${VELA_PATCH_EXECUTABLE}" --batch --forward --silent --fuzz=0 --no-backup-if-mismatch
                            --reject-file=- -i "${patchFile}" "${work}"
                    RESULT_VARIABLE result
                    OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patchFile} no longer applies to ${original}:\n${output}\n"
                            "Check whether this JUCE already has the fix, then update or drop the patch.")
    endif()

    # Only a changed result touches the copies, so an unchanged JUCE does not rebuild the module.
    file(COPY_FILE "${work}" "${patchedModule}/${relative}" ONLY_IF_DIFFERENT)
    file(COPY_FILE "${module}/juce_gui_basics.cpp" "${patchedModule}/juce_gui_basics.cpp" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${module}/juce_gui_basics.cpp" "${patchFile}")

    set_source_files_properties("${module}/juce_gui_basics.cpp" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${patchedModule}/juce_gui_basics.cpp")
    set_source_files_properties("${patchedModule}/juce_gui_basics.cpp" TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-iquote;${module}")
    message(STATUS "${target}: juce_gui_basics/${relative} patched with ${patchFile}")
endfunction()

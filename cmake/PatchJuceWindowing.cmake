# The targets that compile JUCE's GUI module build it with a patched copy of one of Debian's
# JUCE files (patches/juce-linux-vblank-rests-when-idle.patch): the Linux window's vblank timer
# rests while there is nothing to draw. juce_gui_basics.cpp includes its native code by relative
# path, so an include directory cannot shadow the file: a copy of that translation unit is
# compiled instead of the original, beside the patched file, and finds the rest of the module in
# Debian's copy (-iquote). Configuring fails when the patch no longer applies, so a JUCE update
# cannot silently drop it.

include(ApplyJucePatch)

function(vela_patch_juce_linux_windowing target)
    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(relative "native/juce_linux_Windowing.cpp")
    set(patchFile "${PROJECT_SOURCE_DIR}/patches/juce-linux-vblank-rests-when-idle.patch")
    set(original "${module}/${relative}")

    if(NOT EXISTS "${module}/juce_gui_basics.cpp")
        message(FATAL_ERROR "JUCE's ${module}/juce_gui_basics.cpp was not found: cannot apply ${patchFile}")
    endif()

    set(patchedModule "${CMAKE_BINARY_DIR}/juce-patched-gui/juce_gui_basics")
    vela_apply_juce_patch("${patchFile}" "${original}" "${patchedModule}/${relative}")
    file(COPY_FILE "${module}/juce_gui_basics.cpp" "${patchedModule}/juce_gui_basics.cpp" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module}/juce_gui_basics.cpp")

    set_source_files_properties("${module}/juce_gui_basics.cpp" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${target} PRIVATE "${patchedModule}/juce_gui_basics.cpp")
    set_source_files_properties("${patchedModule}/juce_gui_basics.cpp" TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-iquote;${module}")
    message(STATUS "${target}: juce_gui_basics/${relative} patched with ${patchFile}")
endfunction()

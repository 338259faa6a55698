# `make package`: a Debian package made by CPack from this build tree, so packaging reuses the
# build the tests ran on instead of rebuilding from a clean source tree. What goes where:
#   /usr/lib/vst3/Vela Strix.vst3, /usr/lib/lv2/Vela Strix.lv2   the plug-ins
#   /usr/bin/vela-strix-render, its manual page                   the renderer
#   /usr/share/vela-strix/presets, /usr/share/vela-strix/guides    factory files a first instance
#                                                                  copies into the user's folder
# The manual page is help2man's reading of `vela-strix-render --help`, so the two never differ;
# the guides are the PDFs scripts/build-guides.sh makes (the Makefile's package target runs both).

set(VELA_PACKAGE_NAME vela-strix)
set(VELA_FACTORY_DATA_DIR "${CMAKE_INSTALL_PREFIX}/share/${VELA_PACKAGE_NAME}")

# The plug-in looks for the factory files where this build installs them.
set_source_files_properties("${PROJECT_SOURCE_DIR}/Source/presets/FactoryFiles.cpp" TARGET_DIRECTORY VelaStrix
    PROPERTIES COMPILE_DEFINITIONS "VELA_FACTORY_DATA_DIR=\"${VELA_FACTORY_DATA_DIR}\"")

# Bundles as built, without the split debug symbols beside the binaries.
foreach(format VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:VelaStrix_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/${folder}
        PATTERN .debug EXCLUDE)
endforeach()

install(DIRECTORY "${PROJECT_SOURCE_DIR}/presets/" DESTINATION share/${VELA_PACKAGE_NAME}/presets
    FILES_MATCHING PATTERN "*.VelaPreset")
install(DIRECTORY "${CMAKE_BINARY_DIR}/guides/" DESTINATION share/${VELA_PACKAGE_NAME}/guides
    FILES_MATCHING PATTERN "*.pdf")

if(TARGET vela-strix-render)
    install(TARGETS vela-strix-render RUNTIME DESTINATION bin)

    find_program(VELA_HELP2MAN help2man)
    set(VELA_MANPAGE "${CMAKE_BINARY_DIR}/man/vela-strix-render.1")

    if(VELA_HELP2MAN)
        add_custom_command(OUTPUT "${VELA_MANPAGE}.gz"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
            COMMAND ${VELA_HELP2MAN} --no-info --section 1 --version-string ${PROJECT_VERSION}
                    --name "run audio files through the Vela Strix filter processor, offline"
                    --output "${VELA_MANPAGE}" $<TARGET_FILE:vela-strix-render>
            COMMAND gzip -9nf "${VELA_MANPAGE}"
            DEPENDS vela-strix-render
            VERBATIM)
    else()
        add_custom_command(OUTPUT "${VELA_MANPAGE}.gz"
            COMMAND ${CMAKE_COMMAND} -E echo "help2man is missing (scripts/install-deps.sh installs it)"
            COMMAND ${CMAKE_COMMAND} -E false)
    endif()

    add_custom_target(vela_manpage DEPENDS "${VELA_MANPAGE}.gz")
    install(FILES "${VELA_MANPAGE}.gz" DESTINATION share/man/man1)
endif()

configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
# Without a timestamp (gzip -n), so the package is reproducible.
execute_process(COMMAND gzip -9nc "${CMAKE_BINARY_DIR}/packaging/changelog"
    OUTPUT_FILE "${CMAKE_BINARY_DIR}/packaging/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
    DESTINATION share/doc/${VELA_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELA_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${VELA_COMPANY}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELA_COMPANY} <info@orvanekinetic.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanekinetic.com")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analog-modelled filter processor, VST3 and LV2 plug-ins")
# CPack puts the summary first; this is the long description below it.
set(CPACK_PACKAGE_DESCRIPTION "Vela Strix is a stereo audio effect: high-pass and low-pass filters with
resonance and an analog-model low-pass, two notch/peak filters, two envelope
followers fed from the input or a sidechain, drive and colour saturation with
optional oversampling, a wet delay, limiters and a dry/wet mix.
.
This package holds the VST3 and LV2 plug-ins, the offline renderer
vela-strix-render, the factory presets and the user guides, which a user's
first instance of the plug-in copies into the user's own preset folder.")
# Libraries the binaries link, found by dpkg-shlibdeps; the X11 ones the editor opens at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ardour | carla | qtractor")
include(CPack)

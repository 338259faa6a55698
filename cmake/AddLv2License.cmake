# Appends the licence to a generated LV2 manifest (run after JUCE writes it).
file(READ "${MANIFEST}" content)
if(NOT content MATCHES "doap#license")
    file(APPEND "${MANIFEST}"
        "\n<${URI}>\n\t<http://usefulinc.com/ns/doap#license> <http://usefulinc.com/doap/licenses/gpl> .\n")
endif()

# Appends the licence to a generated LV2 manifest (run after JUCE writes it).
file(READ "${MANIFEST}" content)
if(NOT content MATCHES "doap#license")
    file(APPEND "${MANIFEST}"
        "\n<${URI}>\n\t<http://usefulinc.com/ns/doap#license> <http://usefulinc.com/doap/licenses/gpl> .\n")
endif()

# The generator calls every effect a plain lv2:Plugin and gives it doap:maintainer and
# doap:release without saying it is a doap:Project: name its class and what it is.
if(NOT content MATCHES "lv2core#FilterPlugin")
    file(APPEND "${MANIFEST}"
        "\n<${URI}>\n\ta <http://lv2plug.in/ns/lv2core#FilterPlugin> , <http://usefulinc.com/ns/doap#Project> .\n")
endif()

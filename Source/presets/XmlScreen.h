#pragma once

#include <cstddef>

namespace vela
{
/** Deepest element nesting a state or preset document may have (ours have two levels). */
constexpr int maxXmlDepth = 64;

/** True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. */
bool isValidUtf8 (const char* text, size_t numBytes) noexcept;

/** Screens text before it reaches juce::parseXML.

    JUCE's XML parser can read past its input, or never return, on some malformed
    documents, so outside bytes are checked against a plain subset of XML first: a
    prolog of white space, comments and processing instructions; one root element
    with quoted attributes, the five named entities and numeric character
    references, text, comments, CDATA and matching close tags, nested at most
    maxXmlDepth deep. Whatever follows the root element is not examined (the parser
    never reads it). Every document JUCE's writer produces passes.

    The check runs in time linear in the length and never recurses.
    @param text      UTF-8 text, already validated with isValidUtf8
    @param numBytes  its length; the text must hold no zero byte
*/
bool isScreenedXml (const char* text, size_t numBytes) noexcept;
} // namespace vela

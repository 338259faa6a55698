#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace vela
{
/** "VC2!" read as a little-endian 32-bit number: the first four bytes of every state blob. */
constexpr juce::uint32 stateBlobMagic = 0x21324356;

/** Longest XML text a blob may carry. Real states are a few kilobytes; anything near this is not ours. */
constexpr size_t maxStateTextBytes = 1u << 20;

/** The XML of a state blob, or null.

    The reading rule of juce::AudioProcessor::getXmlFromBinary: more than 8 bytes, the
    magic, a positive length field; the text is the smaller of the length field and
    size - 8 bytes, ending early at the first zero byte. Before the text reaches JUCE's
    parser it must be valid UTF-8, no longer than maxStateTextBytes and pass
    isScreenedXml; otherwise the answer is null. Any bytes at all are safe to pass.
*/
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, size_t sizeInBytes);

/** A state blob: magic, length field, the XML on one line with the default declaration,
    then numTrailingZeros zero bytes. The length field holds the total size minus 9.
    With one trailing zero this is byte for byte juce::AudioProcessor::copyXmlToBinary.
*/
juce::MemoryBlock writeStateBlob (const juce::XmlElement& xml, int numTrailingZeros = 1);

/** Answers the range of a host parameter id, or null for an id that is no parameter. */
using ParameterRangeLookup = std::function<const juce::NormalisableRange<float>* (const juce::String& parameterId)>;

/** Makes the "PARAM" entries of a state tree safe to apply.

    An entry whose "value" is not a finite decimal number (text, NaN, Inf, missing) is
    removed, so its parameter keeps its current value, as if the blob had no entry for
    it. A finite value outside the parameter's range is clamped into it. Entries of ids
    that are no parameter, and every other child, are left alone.
*/
void sanitiseParameterEntries (juce::ValueTree& state, const ParameterRangeLookup& rangeOf);

/** True for text that is a finite decimal number (optional sign, digits, point, exponent). */
bool parseFiniteNumber (const juce::String& text, double& result);
} // namespace vela

#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

/** Every host parameter's id with its current value, in its own units. */
using ParameterValues = std::vector<std::pair<juce::String, float>>;

/** Makes a state tree safe to hand to juce::AudioProcessorValueTreeState::replaceState.

    The value-tree state binds a parameter to any child whose "id" names it. Such an
    entry whose "value" is not a finite decimal number (text, NaN, Inf, missing) is
    removed; a finite value outside the parameter's range is clamped into it. Then every
    parameter left without an entry gets a "PARAM" entry holding its current value, so
    it keeps that value (the value-tree state alone would reset it to its default).
    Other children are left alone.
*/
void sanitiseParameterEntries (juce::ValueTree& state, const ParameterRangeLookup& rangeOf,
                               const ParameterValues& currentValues);

/** True for text that is a finite decimal number (optional sign, digits, point, exponent). */
bool parseFiniteNumber (const juce::String& text, double& result);
} // namespace vela

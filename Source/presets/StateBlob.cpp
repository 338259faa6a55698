#include "StateBlob.h"

#include "XmlScreen.h"

#include <cmath>
#include <cstring>

namespace vela
{
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateBlobMagic)
        return {};

    // The length field is read as a signed number, so a "negative" one is refused as JUCE does.
    const auto lengthField = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (lengthField <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    auto length = juce::jmin ((size_t) lengthField, sizeInBytes - 8);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    if (length == 0 || length > maxStateTextBytes || ! isValidUtf8 (text, length) || ! isScreenedXml (text, length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

namespace
{
// An element holding both text and elements.
bool isMixed (const juce::XmlElement& xml)
{
    bool text = false, elements = false;

    for (auto* child : xml.getChildIterator())
        (child->isTextElement() ? text : elements) = true;

    return text && elements;
}

bool containsMixedContent (const juce::XmlElement& xml)
{
    if (isMixed (xml))
        return true;

    for (auto* child : xml.getChildIterator())
        if (containsMixedContent (*child))
            return true;

    return false;
}

void deleteTextFromMixedContent (juce::XmlElement& xml)
{
    if (isMixed (xml))
        xml.deleteAllTextElements();

    for (auto* child : xml.getChildIterator())
        deleteTextFromMixedContent (*child);
}
} // namespace

juce::MemoryBlock writeStateBlob (const juce::XmlElement& xml, int numTrailingZeros)
{
    // JUCE's single-line writer indents an element that follows text as if lines were on and then
    // streams its null line break: a preset file with text between its elements crashed the
    // rewrite of its index. The state carries nothing in such text, so it is written without it.
    std::unique_ptr<juce::XmlElement> withoutText;

    if (containsMixedContent (xml))
    {
        withoutText = std::make_unique<juce::XmlElement> (xml);
        deleteTextFromMixedContent (*withoutText);
    }

    juce::MemoryBlock blob;

    {
        juce::MemoryOutputStream out (blob, false);
        out.writeInt ((int) stateBlobMagic);
        out.writeInt (0);
        (withoutText != nullptr ? *withoutText : xml).writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeRepeatedByte (0, (size_t) juce::jmax (0, numTrailingZeros));
    }

    const auto lengthField = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (blob.getSize() - 9));
    std::memcpy (juce::addBytesToPointer (blob.getData(), 4), &lengthField, sizeof (lengthField));
    return blob;
}

bool parseFiniteNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    auto skipDigits = [&p] {
        int n = 0;

        while (*p >= '0' && *p <= '9')
        {
            ++p;
            ++n;
        }

        return n;
    };

    if (*p == '+' || *p == '-')
        ++p;

    int digits = skipDigits();

    if (*p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        while (*p == '0' && p[1] >= '0' && p[1] <= '9')
            ++p;

        // JUCE's number reader sums exponent digits in an int; four are plenty for any float.
        const int exponentDigits = skipDigits();

        if (exponentDigits == 0 || exponentDigits > 4)
            return false;
    }

    if (! p.isEmpty())
        return false;

    result = trimmed.getDoubleValue();
    return std::isfinite (result);
}

void sanitiseParameterEntries (juce::ValueTree& state, const ParameterRangeLookup& rangeOf,
                               const ParameterValues& currentValues)
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);
        const auto* range = rangeOf (child.getProperty (idProperty).toString());

        if (range == nullptr)
            continue;

        double value = 0.0;
        const auto& stored = child.getProperty (valueProperty);

        const bool finite = stored.isString() ? parseFiniteNumber (stored.toString(), value)
                                              : ((stored.isDouble() || stored.isInt() || stored.isInt64())
                                                 && std::isfinite (value = (double) stored));

        if (! finite)
        {
            state.removeChild (i, nullptr);
            continue;
        }

        // Stored as a number, so the value-tree state does not read the text again.
        child.setProperty (valueProperty, juce::jlimit ((double) range->start, (double) range->end, value), nullptr);
    }

    for (const auto& [id, value] : currentValues)
    {
        if (state.getChildWithProperty (idProperty, id).isValid())
            continue;

        juce::ValueTree entry (paramType);
        entry.setProperty (idProperty, id, nullptr);
        entry.setProperty (valueProperty, value, nullptr);
        state.appendChild (entry, nullptr);
    }
}
} // namespace vela

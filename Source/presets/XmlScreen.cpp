/*
 * Screens untrusted bytes before they reach JUCE's XML parser, first with a strict UTF-8 decoder
 * and then with a single-pass check against a small XML subset. Scanner is a cursor over a
 * string_view that clamps every move to the end and returns '\0' past it. readAttributes and
 * isScreenedXml only ever move it forward. The names of open elements are kept in a fixed array of
 * maxXmlDepth views into the text, so memory use does not grow with the input.
 */
#include "XmlScreen.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vela
{
bool isValidUtf8 (const char* text, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const uint8_t*> (text);
    size_t i = 0;

    while (i < numBytes)
    {
        const uint8_t c = s[i];

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        uint32_t minimum = 0, code = 0;

        // The lead byte fixes the length of the sequence and the smallest code point that length
        // may encode. 0xC0, 0xC1 and 0xF5 to 0xFF can only start overlong or out-of-range forms,
        // so they are refused here.
        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; code = c & 0x1fu; minimum = 0x80; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; code = c & 0x0fu; minimum = 0x800; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; code = c & 0x07u; minimum = 0x10000; }
        else return false;

        // There must be extra continuation bytes after i. With three bytes left and a four-byte
        // lead, 3 <= 3 refuses the sequence rather than reading past the end.
        if (numBytes - i <= (size_t) extra)
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const uint8_t t = s[i + (size_t) k];

            if ((t & 0xc0u) != 0x80u)
                return false;

            code = (code << 6) | (t & 0x3fu);
        }

        // Example: E0 80 80 decodes to 0, below the 0x800 minimum, so the overlong form fails; ED
        // A0 80 decodes to 0xD800, a surrogate, and also fails.
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }

    return true;
}

namespace
{
/** A forward-only cursor over the text; every read is bounds-checked. */
class Scanner
{
public:
    explicit Scanner (std::string_view t) noexcept : text (t) {}

    bool atEnd() const noexcept { return pos >= text.size(); }
    char peek (size_t ahead = 0) const noexcept { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
    // Clamps at the end, so the cursor never passes text.size() whatever n is.
    void advance (size_t n = 1) noexcept { pos = pos + n < text.size() ? pos + n : text.size(); }

    bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

    bool skip (std::string_view s) noexcept
    {
        if (! startsWith (s))
            return false;

        advance (s.size());
        return true;
    }

    /** Moves past the next occurrence of the terminator; false when there is none. */
    bool skipPast (std::string_view terminator) noexcept
    {
        const auto found = text.find (terminator, pos);

        if (found == std::string_view::npos)
            return false;

        pos = found + terminator.size();
        return true;
    }

    // The parser's own notion of white space: space and 9..13.
    static bool isSpace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (peek()))
            ++pos;
    }

    // The ASCII part of the parser's identifier set; anything wider is refused.
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    std::string_view readName() noexcept
    {
        const auto start = pos;

        while (! atEnd() && isNameChar (peek()))
            ++pos;

        return text.substr (start, pos - start);
    }

    /** One entity after its '&': a named one or a character reference to a valid code point. */
    bool readEntity() noexcept
    {
        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = std::strlen (named);

            // Named entities match while ignoring ASCII case, so &AMP; passes. The length test is
            // needed because equalsIgnoreCase compares only a's characters and would otherwise
            // accept a truncated prefix such as "am" at the end of the text.
            if (text.size() - pos >= length && equalsIgnoreCase (text.substr (pos, length), named))
            {
                advance (length);
                return true;
            }
        }

        if (! skip ("#"))
            return false;

        const bool hex = peek() == 'x' || peek() == 'X';

        if (hex)
            advance();

        uint32_t code = 0;
        int digits = 0;

        for (;; advance())
        {
            const char c = peek();
            int value = -1;

            if (c >= '0' && c <= '9')            value = c - '0';
            else if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;

            if (value < 0)
                break;

            // 1114111 and 10FFFF are the longest references to a valid code point.
            if (++digits > (hex ? 6 : 7))
                return false;

            // The digit limit keeps code inside uint32_t: at most 9999999 or 0xFFFFFF.
            code = code * (hex ? 16u : 10u) + (uint32_t) value;
        }

        // Example: "&#x41;" gives 0x41 and passes; "&#0;", "&#xD800;", "&#;" and a reference
        // missing its ';' all fail.
        return digits > 0 && skip (";") && code >= 1 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

private:
    static bool equalsIgnoreCase (std::string_view a, const char* lowerCase) noexcept
    {
        for (size_t i = 0; i < a.size(); ++i)
        {
            char c = a[i];

            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');

            if (c != lowerCase[i])
                return false;
        }

        return true;
    }

    std::string_view text;
    size_t pos = 0;
};

/** Attributes up to and including the '>' or '/>' that closes a start tag. */
enum class TagEnd { open, empty, bad };

// Reads name="value" pairs until the tag closes. A name without '=', an unquoted value, or text
// that ends inside a quoted value is bad, and each '&' in a value must start a valid entity. A '<'
// inside a value is accepted.
TagEnd readAttributes (Scanner& in) noexcept
{
    for (;;)
    {
        in.skipSpace();

        if (in.skip ("/>"))
            return TagEnd::empty;

        if (in.skip (">"))
            return TagEnd::open;

        if (in.readName().empty())
            return TagEnd::bad;

        in.skipSpace();

        if (! in.skip ("="))
            return TagEnd::bad;

        in.skipSpace();
        const char quote = in.peek();

        if (quote != '"' && quote != '\'')
            return TagEnd::bad;

        in.advance();

        for (;;)
        {
            if (in.atEnd())
                return TagEnd::bad;

            const char c = in.peek();
            in.advance();

            if (c == quote)
                break;

            if (c == '&' && ! in.readEntity())
                return TagEnd::bad;
        }
    }
}
} // namespace

bool isScreenedXml (const char* textData, size_t numBytes) noexcept
{
    const std::string_view text (textData, numBytes);

    // A zero byte anywhere rejects the text; Scanner::peek also uses '\0' to mean past the end.
    if (text.find ('\0') != std::string_view::npos)
        return false;

    Scanner in (text);

    // Prolog: white space, comments and processing instructions (the declaration among them).
    for (;;)
    {
        in.skipSpace();

        if (in.skip ("<!--"))
        {
            if (! in.skipPast ("-->"))
                return false;
        }
        else if (in.skip ("<?"))
        {
            if (! in.skipPast ("?>"))
                return false;
        }
        else
        {
            break;
        }
    }

    // Names of the open elements; a fixed stack, so depth can never exhaust anything.
    std::array<std::string_view, maxXmlDepth> open {};
    int depth = 0;

    // Anything else after the prolog fails here, and a DOCTYPE fails at the empty name read below.
    if (! in.skip ("<"))
        return false;

    for (;;)
    {
        // Here a start tag's '<' has just been read.
        const auto name = in.readName();

        // The check comes before storing, so open[depth] never goes out of range; at full depth
        // even an empty-element tag is refused.
        if (name.empty() || depth == maxXmlDepth)
            return false;

        const auto end = readAttributes (in);

        if (end == TagEnd::bad)
            return false;

        if (end == TagEnd::open)
            open[(size_t) depth++] = name;

        // Content until the next start tag, or until the root element is closed.
        for (;;)
        {
            // An empty root such as <a/> arrives here with depth 0 and passes at once; bytes after
            // the root's close tag are never read.
            if (depth == 0)
                return true;

            if (in.atEnd())
                return false;

            const char c = in.peek();

            if (c == '&')
            {
                in.advance();

                if (! in.readEntity())
                    return false;
            }
            else if (c != '<')
            {
                in.advance();
            }
            else if (in.skip ("</"))
            {
                // A close tag must name the innermost open element exactly; white space is allowed
                // before '>' but not before the name.
                if (in.readName() != open[(size_t) depth - 1])
                    return false;

                in.skipSpace();

                if (! in.skip (">"))
                    return false;

                --depth;
            }
            else if (in.skip ("<!--"))
            {
                if (! in.skipPast ("-->"))
                    return false;
            }
            else if (in.skip ("<![CDATA["))
            {
                if (! in.skipPast ("]]>"))
                    return false;
            }
            else
            {
                // Any other '<' begins a child; '<!DOCTYPE' or '<?' here then fail on the empty
                // name read in the outer loop.
                in.advance(); // the '<' of a child's start tag
                break;
            }
        }
    }
}
} // namespace vela

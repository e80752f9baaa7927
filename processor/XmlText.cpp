#include "processor/XmlText.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "processor/WellFormedUtf8.h"

namespace mottleweft
{
namespace
{

// Walks the text once, without recursion, the way the framework's XML parser tokenises it, and
// says whether the parser may be given it. Wherever the parser would take an error path (from
// which it goes on reading at a place that this walk cannot predict) the walk refuses instead, so
// the nesting it counts is never less than the nesting the parser meets.
class StructureScreen
{
public:
    explicit StructureScreen(juce::String::CharPointerType text)
        : p(text)
    {
    }

    bool accepts()
    {
        // Before the root: blanks, comments and processing instructions, the XML declaration
        // among them. Anything after the root is never read by the parser.
        for (;;)
        {
            skipBlanks();
            const auto skipped = skipCommentOrInstruction();
            if (skipped == Skip::unterminated)
                return false;
            if (skipped == Skip::nothing)
                break;
        }

        if (*p != '<' || !openingTag())
            return false;

        // Inside an element the parser passes over blanks, comments and processing instructions in one
        // go; when no tag follows them it goes back to read them as text, and at a processing
        // instruction that reading ends before it has taken a single character, so the parser starts
        // over at the same place for ever. So after an instruction, only blanks, comments, further
        // instructions and then a tag may come.
        bool afterInstruction = false;

        while (depth > 0)
        {
            const auto c = *p;

            if (c == 0)
                return false;

            if (c != '<')
            {
                if (afterInstruction && !isBlank(c))
                    return false;
                if (c != '&')
                    ++p;
                else if (!entity())
                    return false;
            }
            else if (const auto skipped = skipCommentOrInstruction(); skipped != Skip::nothing)
            {
                if (skipped == Skip::unterminated)
                    return false;
                afterInstruction = afterInstruction || skipped == Skip::instruction;
            }
            else
            {
                afterInstruction = false;

                if (startsWith("<![CDATA["))
                {
                    if (!skipPast(9, "]]>"))
                        return false;
                }
                else if (startsWith("</"))
                {
                    // The parser takes any closing tag as the end of the open element.
                    if (!skipPast(2, ">"))
                        return false;
                    --depth;
                }
                else if (!openingTag())
                    return false; // a document type or other declaration, or a malformed tag
            }
        }

        return true;
    }

private:
    // Names as the parser reads them, restricted to ASCII so that no locale can widen them.
    static bool isNameChar(juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
               || c == '-' || c == ':' || c == '.';
    }

    static bool isBlank(juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool startsWith(const char* ascii) const noexcept
    {
        return p.compareUpTo(juce::CharPointer_ASCII(ascii), (int) std::strlen(ascii)) == 0;
    }

    void skipBlanks() noexcept
    {
        while (isBlank(*p))
            ++p;
    }

    enum class Skip
    {
        nothing,
        comment,
        instruction,
        unterminated
    };

    // At a comment or a processing instruction (the XML declaration is one): moves past it.
    Skip skipCommentOrInstruction() noexcept
    {
        if (startsWith("<!--"))
            return skipPast(4, "-->") ? Skip::comment : Skip::unterminated;
        if (startsWith("<?"))
            return skipPast(2, "?>") ? Skip::instruction : Skip::unterminated;
        return Skip::nothing;
    }

    // Moves past the first occurrence of terminator that starts at least `from` characters ahead.
    bool skipPast(int from, const char* terminator) noexcept
    {
        p += from;
        const int at = p.indexOf(juce::CharPointer_ASCII(terminator));
        if (at < 0)
            return false;
        p += at + (int) std::strlen(terminator);
        return true;
    }

    bool name() noexcept
    {
        if (!isNameChar(*p))
            return false;
        while (isNameChar(*p))
            ++p;
        return true;
    }

    // Notes the name that ends at p as one of the tag's attribute names. A value tree made from the
    // element takes "base64:" off a name (its value is then binary), so such a name counts as the
    // name without it.
    void addAttributeName(juce::String::CharPointerType start)
    {
        std::string_view attributeName(start.getAddress(), (size_t) (p.getAddress() - start.getAddress()));
        constexpr std::string_view binaryPrefix = "base64:";
        if (attributeName.substr(0, binaryPrefix.size()) == binaryPrefix)
            attributeName.remove_prefix(binaryPrefix.size());
        attributeNames.push_back(attributeName);
    }

    // Whether the attribute names of the tag just read are all different. A value tree made from
    // the element would hold a repeated name twice, read the first and write both, so that a saved
    // state would not load again as it was.
    bool attributeNamesDiffer()
    {
        std::sort(attributeNames.begin(), attributeNames.end());
        return std::adjacent_find(attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    // At '<': the name, the attributes, then "/>" or ">" (which opens one more level).
    bool openingTag()
    {
        ++p;
        if (++elements > maxXmlElements || !name())
            return false;

        attributeNames.clear();

        for (;;)
        {
            skipBlanks();

            if (startsWith("/>"))
            {
                p += 2;
                return attributeNamesDiffer();
            }

            if (*p == '>')
            {
                ++p;
                return ++depth <= maxXmlNesting && attributeNamesDiffer();
            }

            const auto nameStart = p;
            if (++attributes > maxXmlAttributes || !name())
                return false;
            addAttributeName(nameStart);
            skipBlanks();
            if (*p != '=')
                return false;
            ++p;
            skipBlanks();
            if (!quotedValue())
                return false;
        }
    }

    bool quotedValue() noexcept
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (!entity())
                    return false;
            }
            else
                ++p;
        }
    }

    // At '&': only the references the parser resolves by itself. Any other name would make it
    // search the rest of the text for a ';' and go on from there.
    bool entity() noexcept
    {
        ++p;

        for (const auto* builtIn : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen(builtIn);
            if (p.compareIgnoreCaseUpTo(juce::CharPointer_ASCII(builtIn), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        // The parser's own limits: 8 hexadecimal or 12 decimal digits.
        const int maxDigits = hex ? 8 : 12;
        int digits = 0;
        for (; *p != ';'; ++p)
        {
            const auto c = *p;
            const bool isDigit =
                hex ? juce::CharacterFunctions::getHexDigitValue(c) >= 0 : (c >= '0' && c <= '9');
            if (!isDigit || ++digits > maxDigits)
                return false;
        }

        ++p;
        return hex || digits > 0;
    }

    juce::String::CharPointerType p;
    std::vector<std::string_view> attributeNames;
    int depth = 0;
    int elements = 0;
    int attributes = 0;
};

} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText(const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    const auto* end = static_cast<const char*>(std::memchr(utf8, 0, numBytes));
    const auto length = end != nullptr ? (size_t) (end - utf8) : numBytes;

    if (length > maxXmlTextBytes || !isWellFormedUtf8(utf8, length))
        return {};

    const auto text = juce::String::fromUTF8(utf8, (int) length);
    if (!StructureScreen(text.getCharPointer()).accepts())
        return {};

    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    return parseXmlText(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace mottleweft

#include "update/service/TrimBody.h"

#include <algorithm>
#include <cstddef>
#include <locale>

namespace korrabupdate
{
namespace
{

// Tags, comments and declarations go from their '<' to the next '>'; carriage returns become line
// feeds, tabs spaces, and other control bytes vanish. Bytes of 0x80 and above pass unchanged.
std::string stripMarkup(const std::string& text)
{
    // The classic locale's table, indexed by the byte as unsigned char: a letter is an ASCII letter,
    // whatever locale the host process has set, and bytes of 0x80 and above are never letters.
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());

    std::string out;
    out.reserve(text.size());
    bool inTag = false;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool hasNext = i + 1 < text.size();
        const char next = hasNext ? text[i + 1] : '\0';

        if (c == '<'
            && ((hasNext && ctype.is(std::ctype_base::alpha, next))
                || (!inTag && (next == '!' || next == '/')) || inTag))
        {
            inTag = true;
            continue;
        }

        // Before the tag rule, so a lone carriage return inside a tag still breaks the line.
        if (c == '\r')
        {
            if (next != '\n')
                out += '\n';
            continue;
        }

        if (inTag)
        {
            inTag = c != '>';
            continue;
        }

        if (c == '\t')
            out += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\n')
            out += c;
    }
    return out;
}

void trimTrailingBlanks(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
}

// Runs of spaces become one, lines lose their leading and trailing spaces, and at most one empty
// line separates paragraphs; nothing leads or trails.
std::string collapseWhitespace(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    int lineBreaks = 0;

    for (const char c : text)
    {
        if (c == ' ')
        {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n')
            {
                out += ' ';
                lineBreaks = 0;
            }
        }
        else if (c == '\n')
        {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            if (out.empty())
                continue;
            if (lineBreaks <= 1)
                out += '\n';
            ++lineBreaks;
        }
        else
        {
            out += c;
            lineBreaks = 0;
        }
    }

    trimTrailingBlanks(out);
    return out;
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts text to at most maxLen bytes plus "...", at a character boundary and, when one lies in the
// second half, at the last word break.
void truncate(std::string& text, std::size_t maxLen)
{
    if (text.size() <= maxLen)
        return;

    auto cut = maxLen;
    while (cut > 0 && isUtf8Continuation(text[cut]))
        --cut;

    const auto lastBreak = text.find_last_of(" \n", cut);
    if (lastBreak != std::string::npos && lastBreak > maxLen / 2)
        cut = lastBreak;

    text.resize(cut);
    trimTrailingBlanks(text);
    text += "...";
}

} // namespace

std::string trimBody(const std::string& text, int maxLen)
{
    auto result = collapseWhitespace(stripMarkup(text));
    truncate(result, static_cast<std::size_t>(std::max(maxLen, 0)));
    return result;
}

} // namespace korrabupdate

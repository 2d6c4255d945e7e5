// CMacro: the editor's second line splitter, which splits a line of its own three strings as the
// first splitter does, without the separator and digit flags.
#include "macro/CMacro.h"
#include "macro/macrosyntax.h"

#include <string_view>

namespace {

/// Bytes of the first count characters of UTF-8 text (the whole text when it has fewer).
std::size_t PrefixBytes(std::string_view text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
            return i;
    }
    return text.size();
}

} // namespace

void CMacro::SplitLine2()
{
    std::string_view line = m_strLine2;
    line = line.substr(0, line.find('\n'));
    // The line is split within the splitters' work buffer: a longer line is cut to what it holds.
    line = line.substr(0, PrefixBytes(line, kWorkChars - 1));
    macro::SplitResult split = macro::Split(line);
    m_strLine2 = std::move(split.line);
    m_strCommand2 = std::move(split.command);
    m_strParam2 = std::move(split.parameter);
}

/*
 * Decides which file type a typed name stands for by comparing its extension with those in the
 * dialog's filter string. The string is split at its bars into pairs of label and patterns, each
 * pair is reduced to a list of lower-case extensions, and the name's own extension, lowered
 * likewise, is sought first in the chosen filter and then in all of them in order.
 */
#include "platform/filefilters.h"

#include "platform/asciicase.h"

#include <string_view>
#include <vector>

namespace plat {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The extensions each filter names by a "*.ext" pattern, lower case; "*.*" names none.
std::vector<std::vector<std::string>> FilterExtensions(std::string_view filter)
{
    std::vector<std::string_view> parts;
    while (!filter.empty()) {
        const std::size_t bar = filter.find('|');
        parts.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<std::vector<std::string>> out;
    // Labels and patterns alternate, so a closing "||" leaves an unpaired empty part that the
    // bound skips; a wholly blank pair ends the list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (Trim(parts[i]).empty() && Trim(parts[i + 1]).empty())
            break;
        std::vector<std::string> extensions;
        std::string_view patterns = parts[i + 1];
        while (!patterns.empty()) {
            const std::size_t semi = patterns.find(';');
            const std::string_view p = Trim(patterns.substr(0, semi));
            // A wildcard after "*." disqualifies the pattern, so "*.*" adds nothing and cannot
            // claim a name.
            if (p.size() > 2 && p.substr(0, 2) == "*." && p.find_first_of("*?", 2) == std::string_view::npos)
                extensions.push_back(AsciiLowered(p.substr(2)));
            if (semi == std::string_view::npos)
                break;
            patterns.remove_prefix(semi + 1);
        }
        // Added even when empty, so that positions here stay those of the dialog's filters.
        out.push_back(std::move(extensions));
    }
    return out;
}

bool Names(const std::vector<std::string>& extensions, const std::string& ext)
{
    for (const auto& e : extensions) {
        if (e == ext)
            return true;
    }
    return false;
}

} // namespace

int FilterIndexForName(const std::string& filter, const std::string& name, int chosen)
{
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder, as in "data.v2/run", and one at the very
    // end names no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size())
        return chosen;
    const std::string ext = AsciiLowered(std::string_view(name).substr(dot + 1));
    const auto filters = FilterExtensions(filter);
    // Checked first because several filters may name the same extension; the range test also
    // covers a chosen of 0. With "*.bin" first and "*.*" second, "x.BIN" and chosen 2 fail here
    // and the loop below returns 1.
    if (chosen >= 1 && chosen <= static_cast<int>(filters.size())
        && Names(filters[static_cast<std::size_t>(chosen - 1)], ext))
        return chosen;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (Names(filters[i], ext))
            return static_cast<int>(i) + 1;
    }
    return chosen;
}

} // namespace plat

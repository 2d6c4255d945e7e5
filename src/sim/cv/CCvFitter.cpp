// The CV-fitting workspace's text helper.
#include "sim/cv/CCvFitter.h"

std::size_t CCvFitter::CompactExponent(std::string& text)
{
    for (std::size_t e = text.find('e'); e != std::string::npos; e = text.find('e', e + 1)) {
        std::size_t at = e + 1;
        if (at < text.size() && text[at] == '+')
            text.erase(at, 1);
        else if (at < text.size() && text[at] == '-')
            ++at;
        while (at < text.size() && text[at] == '0')
            text.erase(at, 1);
    }
    // An exponent left without digits at the end of the text goes with its sign.
    while (!text.empty() && (text.back() == 'e' || text.back() == '-' || text.back() == '+')) {
        const char c = text.back();
        text.pop_back();
        if (c == 'e')
            break;
    }
    return text.size();
}

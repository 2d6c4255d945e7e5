#include "technique/variants/sensitivitylists.h"

#include "platform/numtext.h"

namespace variants {

namespace {

// "5.e-002": the mantissa digit, ".e-" and a three-digit exponent.
std::string Entry(int mantissa, int exponent)
{
    return plat::Format("%d.e-%03d", mantissa, exponent);
}

} // namespace

std::vector<std::string> Entries(const ListDef& list)
{
    std::vector<std::string> out;
    if (list.lead)
        out.emplace_back(list.lead);
    switch (list.form) {
    case ListDef::Form::Decades:
        for (int e = list.firstExponent; e <= list.lastExponent; ++e)
            out.push_back(Entry(1, e));
        break;
    case ListDef::Form::Steps125: {
        // Downwards: 1 of a decade is followed by 5 of the next, 5 by 2, 2 by 1.
        int m = list.firstMantissa;
        int e = list.firstExponent;
        while (e <= list.lastExponent) {
            out.push_back(Entry(m, e));
            if (m == list.lastMantissa && e == list.lastExponent)
                break;
            if (m == 1)
                m = 5, ++e;
            else
                m = m == 5 ? 2 : 1;
        }
        break;
    }
    case ListDef::Form::Texts:
    case ListDef::Form::Template:
        out.assign(list.texts.begin(), list.texts.end());
        break;
    }
    return out;
}

} // namespace variants

// ecctl techinfo: the technique descriptor's names of an identifier, or a keyword parsed.
#include "commands.h"
#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "ecctl.h"

#include <charconv>
#include <string>
#include <vector>

// Looks up a technique by number or by keyword and prints its identifier, flags and names as JSON.
// The arguments are written straight into one CTechInfo; a keyword is then resolved by
// ParseKeyword, while a number is checked against tech::Count. Both ways meet at LoadNames, which
// has to run before the names are printed.
int ecctl::RunTechInfo(const std::vector<std::string>& args)
{
    CTechInfo info;
    bool byId = false;
    bool byKeyword = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--polar") {
            info.m_iPolarographic = 1;
        } else if (a == "--strip") {
            info.m_iStripping = 1;
        } else if (a == "--id" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), info.m_iTechnique);
            // The whole text must be the number: "12x" stops at the x and is refused.
            if (ec != std::errc() || end != v.data() + v.size())
                return ecctl::Fail("--id needs an integer, not '" + v + "'");
            byId = true;
        } else if (a == "--keyword" && i + 1 < args.size()) {
            info.m_strAbbrev = args[++i];
            byKeyword = true;
        } else {
            return ecctl::Fail("techinfo: unknown argument '" + a + "'");
        }
    }
    // Equal flags mean that both ways or neither were given.
    if (byId == byKeyword)
        return ecctl::Fail("techinfo needs --id ID or --keyword WORD");
    if (byKeyword) {
        // Copied before ParseKeyword works on info, so the message quotes the word as typed.
        const std::string keyword = info.m_strAbbrev;
        if (!info.ParseKeyword())
            return ecctl::Fail("unknown technique keyword '" + keyword + "'");
    } else if (info.m_iTechnique < 0 || info.m_iTechnique >= tech::Count) {
        return ecctl::Fail("technique identifier outside 0..46");
    }
    info.LoadNames();
    ecctl::Print({
        { "m_iTechnique", info.m_iTechnique },
        { "m_iPolarographic", info.m_iPolarographic },
        { "m_iStripping", info.m_iStripping },
        { "m_strAbbrev", info.m_strAbbrev },
        { "m_strName", info.m_strName },
    });
    return 0;
}

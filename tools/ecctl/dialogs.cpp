// ecctl dialogs: the per-series technique dialog classes, one line each: class, template id,
// family, subsystem, the records that open it ("-" for none) and the caption in quotes.
#include "commands.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "technique/variants/VariantClass.h"

#include <cstdio>

int ecctl::RunDialogs(const Args& args)
{
    std::string family;
    int subsystem = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--family" && i + 1 < args.size())
            family = args[++i];
        else if (args[i] == "--subsystem" && i + 1 < args.size() && ReadInteger(args[i + 1], 1, 99, subsystem))
            ++i;
        else
            return FailUsage("dialogs");
    }
    bool known = family.empty();
    for (const variants::Family& f : variants::Families())
        known = known || family == f.name;
    if (!known)
        return Fail("unknown family '" + family + "'");
    // The dialogs of the class table that the running system never opens, by their subsystem.
    if (family.empty()) {
        for (const DialogClass& c : DialogClasses()) {
            if (c.subsystem == 0 || (subsystem && c.subsystem != subsystem))
                continue;
            std::printf("%s %d - %d - %s\n", c.name, c.templateId, c.subsystem, nlohmann::json(c.caption).dump().c_str());
        }
    }
    for (const variants::Family& f : variants::Families()) {
        if (!family.empty() && family != f.name)
            continue;
        for (const variants::VariantClass& c : f.classes()) {
            if (subsystem && c.subsystem != subsystem)
                continue;
            const std::string openedBy = *c.openedBy ? c.openedBy : "-";
            std::printf("%s %d %s %d %s %s\n",
                        c.name,
                        c.templateId,
                        f.name,
                        c.subsystem,
                        openedBy.c_str(),
                        nlohmann::json(c.caption).dump().c_str());
        }
    }
    return 0;
}

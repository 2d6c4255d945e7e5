// The dialog classes "ecctl dialog --class NAME" opens besides the per-series technique dialogs:
// one row per class, sorted by name. A row builds the dialog as its caller does, with its
// defaults and then the --set members, and shows and prints it through ShowClassDialog.
#pragma once

#include "dialog.h"

#include <string>
#include <string_view>
#include <vector>

namespace ecctl {

struct DialogClass
{
    const char* name;
    /// settings: the --set lists ("member=value,..."); nested: the --nested script; file: the
    /// --sim file, for the classes that read one. Returns the exit status.
    int (*drive)(const std::vector<std::string>& settings,
                 const std::string& script,
                 const std::string& nested,
                 const std::string& png,
                 DialogPainter painter,
                 const std::string& file);
};

/// The row of the named class (exact name); null for none.
const DialogClass* FindDialogClass(std::string_view name);

} // namespace ecctl

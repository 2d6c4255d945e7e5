// The dialog classes of the application and the tools that are not rows of the per-series tables,
// for the tests that open every dialog: each class by name, built as its callers build it.
#pragma once

#include "platform/Dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ectest {

using Dialogs = std::vector<std::unique_ptr<plat::Dialog>>;
using DialogFactory = std::function<Dialogs()>;

/// Each class by its name: the dialog as its callers build it; where a caller's values choose the
/// entries of a list, one dialog in each state they give it.
const std::map<std::string, DialogFactory>& DialogClasses();

} // namespace ectest

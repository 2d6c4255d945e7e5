// The data-file open dialogs with an "Override" box of an older DataProc form: CBkgndSub (one
// background file) and CCmdlgck2 (any number of files). Both are the open-file dialog of
// CCmdlgck with their own filter and options. Nothing in the running application opens them.
#pragma once

#include "datafile/CCmdlgck.h"

class CBkgndSub : public CCmdlgck
{
public:
    CBkgndSub();
};

class CCmdlgck2 : public CCmdlgck
{
public:
    CCmdlgck2();
};

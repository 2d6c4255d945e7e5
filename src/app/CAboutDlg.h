// Help > About: the program's name and version.
#pragma once

#include "platform/Dialog.h"

class CAboutDlg : public plat::Dialog
{
public:
    CAboutDlg();
};

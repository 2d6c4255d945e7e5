/*
 * Builds the About box from two fixed notes and an OK button.
 */
#include "app/CAboutDlg.h"

CAboutDlg::CAboutDlg()
    : Dialog(100, "About QEL")
{
    AddNote("Qelion Analyst, Version 2406", 1685);
    AddNote("Electrochemical analyzer software", 1686);
    AddButton(plat::kIdOk, "OK");
}

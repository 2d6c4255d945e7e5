// The Cell Control members that build their own command frames on a link of their own: the
// handshake with the member's model, the code word and, by code, the count and parameter word
// (the cell-on potentials, the range and switch words). CCell26C, CCell22 and CCell22B derive
// from it.
#pragma once

#include "control/inactive/dialogs/CCellVariant.h"
#include "link/CComLink.h"

class CCellLinked : public CCellVariant
{
public:
    /// layout22B: codes 3 and 36 carry E1 and codes 9 and 74 their words (the 22B series);
    /// otherwise 36 carries E2 and 5 its word.
    CCellLinked(const Layout& layout, bool layout22B);

    /// The handshake into m_bLinkOk (nothing sent when it fails), the code word, then the count
    /// and parameter word of the code.
    void SendCommand(int code);

    CComLink m_link;
    int m_bLinkOk = 0;
    int m_wE1 = 0;
    int m_wE2 = 0;
    int m_wCode0 = 0;
    int m_wCode5 = 0;
    int m_wCode9 = 0;
    int m_wCode74 = 0;
    int m_wSwitch[4] = {}; ///< codes 91..94

protected:
    /// Steps shared by the members' Cell On: the controls read, a time of 0 stops, and a
    /// refusal when no potential is enabled. False when Cell On goes no further.
    bool CellOnAllowed();
    /// The countdown prompt of the cell-on time, modal.
    void RunCellOnPrompt();

private:
    bool m_b22B;
};

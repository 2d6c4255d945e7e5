/*
 * Adds a knock box to the shared form and handles four options that may be unavailable. Option
 * maps a box id to its value and availability flag, and both the opening code and the click
 * handler work through that pair.
 */
#include "control/inactive/dialogs/CRunSta26.h"

CRunSta26::CRunSta26()
    : CRunStaVariant({ kResource,
                       "Run Status",
                       { 539, 1060, 1061, 201, 1179, 1062, 208, 1245, 363, 322, 1204, 329, 211, 1632 },
                       0.02f,
                       0.02f,
                       100000.0f,
                       0.01f,
                       {},
                       false,
                       false })
{
    m_nAbortQuiet = 0;
    // Declare has no case for this id, so the box is added here, after the base constructor has
    // declared the rest.
    AddCheck(kIdKnock, "Knock");
    for (int id : { kIdTriggerRun, kIdPurgeBetween, kIdStirBetween, kIdKnock })
        OnClicked(id, [this, id] { OnOption(id); });
}

// Sets available only for the four option ids. Callers dereference both pointers unchecked, so
// they must pass one of these.
int* CRunSta26::Option(int id, int*& available)
{
    switch (id) {
    case kIdTriggerRun:
        available = &m_bTriggerAvailable;
        return &m_bTriggerRun;
    case kIdPurgeBetween:
        available = &m_bPurgeAvailable;
        return &m_bPurgeBetween;
    case kIdStirBetween:
        available = &m_bStirAvailable;
        return &m_bStirBetween;
    case kIdKnock:
        available = &m_bKnockAvailable;
        return &m_nKnock;
    default:
        return nullptr;
    }
}

void CRunSta26::Exchange(plat::DataExchange& dx, int id)
{
    if (id == kIdKnock)
        dx.Check(id, m_nKnock);
    else
        CRunStaVariant::Exchange(dx, id);
}

bool CRunSta26::OnInitDialog()
{
    CRunStaVariant::OnInitDialog();
    for (int id : { kIdTriggerRun, kIdPurgeBetween, kIdStirBetween, kIdKnock }) {
        int* available = nullptr;
        int* value = Option(id, available);
        if (!*available)
            *value = 0;
        SetCheck(id, *available ? *value : 2);
    }
    return true;
}

void CRunSta26::OnOption(int id)
{
    int* available = nullptr;
    int* value = Option(id, available);
    // An unavailable option goes back to value 0 and box state 2 on every click, so clicking
    // cannot turn it on.
    if (!*available) {
        *value = 0;
        SetCheck(id, 2);
        return;
    }
    *value = *value ? 0 : 1;
    SetCheck(id, *value);
}

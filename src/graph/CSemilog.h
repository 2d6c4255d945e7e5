// The Current-Potential Semilog Plot dialog of Graphics > Semilog Plot: the potential window of
// the wave and the straight-line fit.
#pragma once

#include "platform/Dialog.h"

class CSemilog : public plat::Dialog
{
public:
    static constexpr int kIdLinearFit = 450;
    static constexpr int kIdEFrom = 349;
    static constexpr int kIdETo = 350;

    CSemilog();

    int m_iLinearFit = 0;
    float m_fEFrom = 0.0f; ///< V
    float m_fETo = 0.0f;   ///< V

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

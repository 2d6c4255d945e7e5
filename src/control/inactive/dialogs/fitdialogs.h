// The circuit-element fitting dialogs: an element's name with the starting value, the lower and
// the upper bound of its parameter for a circuit fit. One class per element kind (CFitR, CFitC,
// CFitL, CFitQ, CFitT, CFitO); they differ in template, caption, labels, limits and the order in
// which they exchange the three values. Nothing in the running application opens them.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CFitDialog : public plat::Dialog
{
public:
    static constexpr int kIdName = 349;
    static constexpr int kIdInit = 350;
    static constexpr int kIdMin = 353;
    static constexpr int kIdMax = 354;
    static constexpr int kMaxNameChars = 9;

    std::string m_strName;
    float m_fInit = 0;
    float m_fMin = 0;
    float m_fMax = 0;

    /// What one element kind's dialog is made of.
    struct Form
    {
        int resourceId;
        const char* caption;
        const char* nameLabel;
        const char* labels[3]; ///< of the starting value, the minimum and the maximum
        float limits[3][2];    ///< the same three, low and high
        bool boundsFirst;      ///< exchanges minimum, maximum, starting value
    };

protected:
    explicit CFitDialog(const Form& form);
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    const Form& m_form;
};

class CFitR : public CFitDialog
{
public:
    CFitR();
};

class CFitC : public CFitDialog
{
public:
    CFitC();
};

class CFitL : public CFitDialog
{
public:
    CFitL();
};

class CFitQ : public CFitDialog
{
public:
    CFitQ();
};

class CFitT : public CFitDialog
{
public:
    CFitT();
};

class CFitO : public CFitDialog
{
public:
    CFitO();
};

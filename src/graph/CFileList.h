// The Manage Overlay and Manage Parallel dialog: the files of the last overlay or parallel plot
// below the present data, to be reordered, removed or added to.
#pragma once

#include "platform/Dialog.h"

#include <string>
#include <vector>

class CFileList : public plat::Dialog
{
public:
    static constexpr int kIdList = 275;
    static constexpr int kIdRemove = 1716;
    static constexpr int kIdMoveUp = 1718;
    static constexpr int kIdMoveDown = 1719;
    static constexpr int kIdAdd = 1720;

    CFileList();

    std::vector<std::string> m_files; ///< the rows; row 0 is the present data
    int m_iKind = 2;                  ///< 0 overlay, 1 parallel, 2 neither

    void OnListSelChange();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnAdd();

protected:
    bool OnInitDialog() override;

private:
    /// The list box filled from m_files again, with these rows selected.
    void Refill(const std::vector<int>& selected);
};

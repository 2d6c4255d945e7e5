// The circuit editor's life: construction, clearing the circuit, the upkeep of the connection
// lists and the undo snapshots.
#include "sim/circuit/CCircuitEditor.h"

#include "doc/Globals.h"

#include <algorithm>

int g_fitRunning = 0;
int g_fitIdle = 1;
// The document's names of the two flags (doc/Globals.h).
int& g_iCircuitBusy = g_fitRunning;
// Being a reference, this is the same storage as g_fitIdle: a 1 written under either name asks a
// running fit to stop.
int& g_iCircuitExitRequest = g_fitIdle;

namespace {

// Indexed by model number; the empty entry 0 belongs to a circuit drawn by hand.
const char* const kModelTitles[11] = {
    "",
    "Model  1 :  R ( C | ( R W ) )",
    "Model  2 :  R ( C | R )",
    "Model  3 :  R ( C | R ) OFD",
    "Model  4 :  R ( C | R ) W",
    "Model  5 :  C | ( R ( C | R ) ) ",
    "Model  6 :  R ( C | ( R ( C | R ) ) )",
    "Model  7 :  R ( Q | ( R ( C | R ) ) )",
    "Model  8 :  R ( Q | ( R ( Q | R ) ) )",
    "Model  9 :  R ( C R ) ( C R )",
    "Model  10 :  C | ( R ( L | R ) )",
};

// Removes each entry that repeats the one in the next slot, stopping once fewer than three
// entries are left to compare.
void DropRepeats(std::int32_t& count, std::int32_t* slots)
{
    // Entries occupy slots 1 to count. The bound on count keeps slots[i + 1] inside the array, and
    // a list with a larger count is left as it is.
    int i = 1;
    while (i < count && count < CCircuitElement::kSlots) {
        if (slots[i] != slots[i + 1]) {
            ++i;
            continue;
        }
        // Closes the gap without advancing i, so the entry moved in is compared next. The list 4,
        // 4, 7, 4 becomes 4, 7, 4: the last 4 stays because only neighbours are compared.
        std::copy(slots + i + 1, slots + count + 1, slots + i);
        slots[count] = 0;
        --count;
        if (count < 3)
            break;
    }
}

} // namespace

// Sizes every table once at its full capacity, so that records can be addressed by fixed index;
// the undo tables hold 51 x 21 elements and 51 x 41 links in one block each. The circuit is
// cleared before SaveLayout, which needs the terminals in place.
CCircuitEditor::CCircuitEditor()
    : m_dataFreq(kDataSize, 0.0f)
    , m_dataZre(kDataSize, 0.0f)
    , m_dataZim(kDataSize, 0.0f)
    , m_elements(kElements)
    , m_links(kLinks)
    , m_undoElements(static_cast<std::size_t>(kUndoLevels) * kElements)
    , m_undoLinks(static_cast<std::size_t>(kUndoLevels) * kLinks)
    , m_omega(kMaxPoints, 1.0f)
    , m_sqrtOmega(kMaxPoints, 1.0f)
    , m_measZre(kMaxPoints, 0.0f)
    , m_measZim(kMaxPoints, 0.0f)
    , m_calcZre(kMaxPoints, 0.0f)
    , m_calcZim(kMaxPoints, 0.0f)
    , m_weight(kMaxPoints, 1.0f)
    , m_savedLinks(kLinks)
    , m_fitMatrix(static_cast<std::size_t>(kMaxFitParams + 1) * kMaxFitParams, 0.0f)
    , m_estimateIm(kMaxPoints, 0.0)
{
    std::fill(m_dataFreq.begin(), m_dataFreq.begin() + 1200, 1.0f);
    ClearCircuit();
    ResetUndo();
    // The flags belong to the process, not to this editor, so constructing one sets them for all
    // editors.
    g_fitRunning = 0;
    g_fitIdle = 1;
    CreateFont();
    for (int m = 0; m < 11; ++m)
        m_modelTitles[m] = kModelTitles[m];
    // SaveLayout(0) stores a layout only while none is marked as saved.
    m_layoutSaved = 0;
    SaveLayout(0);
}

CCircuitEditor::~CCircuitEditor() = default;

void CCircuitEditor::ClearCircuit()
{
    m_model = 0;
    // The highest index in use, not a number of records: 1 and 2 are the terminals and record 0 is
    // not counted.
    m_elementCount = 2;
    m_linkCount = 0;
    for (int k = 0; k < kElements; ++k) {
        m_shorted[k] = 0;
        std::fill(std::begin(m_startValues[k]), std::end(m_startValues[k]), 0.0f);
        m_elements[k].Clear();
    }
    // The terminals are placed after the loop, since Clear has just run on their records as well.
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
    for (CCircuitLink& link : m_links)
        link.Clear();
    m_zRe = 0.0f;
    m_zIm = 0.0f;
    std::fill(std::begin(m_nodeLists), std::end(m_nodeLists), NodeRecord{});
}

void CCircuitEditor::DropDuplicateConnections()
{
    // Keeps the index inside the table even if the count is too large.
    const int n = std::min(m_elementCount, kElements - 1);
    // Starts at 2 because wires join the left terminal, element 1, at its right end only.
    for (int k = 2; k <= n; ++k)
        DropRepeats(m_elements[k].leftCount, m_elements[k].left);
    for (int k = 1; k <= n; ++k)
        DropRepeats(m_elements[k].rightCount, m_elements[k].right);
}

void CCircuitEditor::ResetUndo()
{
    m_undoLevel = 0;
    for (int level = 0; level < kUndoLevels; ++level) {
        // The link records themselves are not cleared; the count of 0 is what marks them as
        // unused.
        m_undoLinkCount[level] = 0;
        m_undoElementCount[level] = 2;
    }
    std::fill(m_undoElements.begin(), m_undoElements.end(), CCircuitElement{});
}

void CCircuitEditor::SaveUndo()
{
    // Returning here leaves the existing history untouched.
    if (m_elementCount <= 2)
        return;
    // Levels move down one place; the oldest is lost.
    for (int level = kUndoLevels - 1; level > 0; --level) {
        m_undoPath[level] = m_undoPath[level - 1];
        m_undoModel[level] = m_undoModel[level - 1];
        m_undoElementCount[level] = m_undoElementCount[level - 1];
        m_undoLinkCount[level] = m_undoLinkCount[level - 1];
    }
    // Copies from the end because source and target overlap by all but one level; a forward copy
    // would overwrite level 1 before it had moved to level 2.
    std::copy_backward(m_undoElements.begin(), m_undoElements.end() - kElements, m_undoElements.end());
    std::copy_backward(m_undoLinks.begin(), m_undoLinks.end() - kLinks, m_undoLinks.end());
    m_undoPath[0] = m_filePath;
    m_undoModel[0] = m_model;
    m_undoElementCount[0] = m_elementCount;
    m_undoLinkCount[0] = m_linkCount;
    // One more than the count, since records start at index 0: a count of 5 copies records 0 to 5.
    // Records beyond that keep what the level held before, so a snapshot is valid only up to its
    // stored count.
    std::copy_n(m_elements.begin(), std::clamp(m_elementCount + 1, 0, kElements), m_undoElements.begin());
    std::copy_n(m_links.begin(), std::clamp(m_linkCount + 1, 0, kLinks), m_undoLinks.begin());
    // After some undo steps a new snapshot becomes the current one, while the levels that had been
    // stepped over remain behind it.
    m_undoLevel = 0;
}

// The chemistry of CSimDlg: equilibrium constants of the equations, the thermodynamic cycles of
// the mechanism with the constants they fix (Determined), the kinetic checks and the
// concentrations at equilibrium at Init E.
#include "sim/cv/CSimDlg.h"

#include <algorithm>
#include <cmath>

namespace {

// The Faraday constant in C/mol, with the gas constant in J/(mol K) below it. Together they give F
// / (R T) of about 38.9 per volt at 298.15 K.
constexpr double kF = 96485.3;
constexpr double kR = 8.31451;
constexpr double kNoBackward = 1e20; ///< K of a chemical step with kb = 0
constexpr double kNoDiffusion = 1e-20;
constexpr double kZeroPivot = 1e-40;

// Capacities of the cycle search: cycles kept, paths recorded per species, nodes on a path and
// alternatives waiting. Beyond them the search drops what does not fit and still ends.
constexpr std::size_t kMaxCycles = 19;
constexpr std::size_t kMaxPaths = 19;
constexpr std::size_t kMaxNodes = 99;
constexpr std::size_t kMaxAlternatives = 99;

// Column 2 of the reaction table holds either a species number or one of these two codes, so this
// test separates electron transfers from chemical steps.
bool IsTransfer(int code)
{
    return code == 99 || code == -99;
}

// The partial tables of every equation: P[0][0] its K, P[t][u] the factor from the species of
// column t to the species of column u at equilibrium.
struct Partials
{
    // A 0 means not known yet; Seed and Propagate test for it before they fill an entry in.
    double p[CSimSettings::kEquationSlots][5][5] = {};

    // Keeps the two directions reciprocal, so a factor learned from reactant to product can also
    // be used by a cycle that crosses the equation backwards.
    void Set(int q, int t, int u, double v)
    {
        p[q][t][u] = v;
        p[q][u][t] = 1.0 / v;
    }
};

} // namespace

bool CSimDlg::IsDetermined(int equation) const
{
    // The list is 1-based and is filled by ComputeDependentConstants, so the answer reflects the
    // last run of that method.
    for (int k = 1; k <= m_determinedCount; ++k) {
        if (m_determined[k] == equation)
            return true;
    }
    return false;
}

// Uses m_T, so the caller sets the temperature first. For a transfer alpha cancels out and K is
// exp(-d): Init E 0.1 V and Eo 0 V at 298.15 K give d = 3.89 and K = 0.0204 for code 99, or the
// reciprocal 49 for code -99.
double CSimDlg::EquilibriumConstant(int r) const
{
    const int code = m_reactionTable[r][2];
    if (IsTransfer(code)) {
        const double alpha = m_alpha[r];
        const double d = kF * (static_cast<double>(m_initE) - static_cast<double>(m_e0OrKb[r])) / (kR * m_T);
        const double k = std::exp(-alpha * d) / std::exp((1.0 - alpha) * d);
        return code == -99 ? 1.0 / k : k;
    }
    const float kf = m_k[r];
    const float kb = m_e0OrKb[r];
    // Tested before kb = 0, so that a step with both rate constants 0 gets K = 1 and not 1e20.
    if (kf == kb)
        return 1.0;
    if (kb == 0.0f)
        return kNoBackward;
    return static_cast<double>(kf) / static_cast<double>(kb);
}

// Searches depth first, from each species, for closed loops through the equations. For A = B and B
// = A, starting at A, the path enters equation 1 at column 1, leaves at 3, enters equation 2 at
// column 1 and leaves at 3, back at A. These four (equation, column) nodes are recorded as one
// cycle.
void CSimDlg::FindCycles()
{
    m_cycles.clear();
    const int n = std::min(m_equationCount, kEquationSlots - 1);
    const int species = std::min(m_speciesCount, kSpeciesSlots - 1);
    const auto& table = m_chemicalTable;

    // The occurrences of each species: column 2 (4) only when it differs from column 1 (3).
    std::vector<std::vector<Node>> occurrences(static_cast<std::size_t>(species) + 1);
    for (int q = 1; q <= n; ++q) {
        for (int c = 1; c <= 4; ++c) {
            const int s = table[q][c];
            // Column entries of 0 are empty places or electrons, which cannot link two equations.
            if (s <= 0 || s > species)
                continue;
            if ((c == 2 || c == 4) && s == table[q][c - 1])
                continue;
            occurrences[static_cast<std::size_t>(s)].push_back({ q, c });
        }
    }

    // A node still to be tried, with the path length at the moment it was put aside. Cutting the
    // path back to that length restores the state at the branch, so one path vector serves the
    // whole search.
    struct Alternative
    {
        Node node;
        std::size_t length;
    };
    auto onPath = [](const std::vector<Node>& path, int q, int c) {
        return std::any_of(path.begin(), path.end(), [&](const Node& m) { return m.q == q && m.c == c; });
    };

    for (int f = 1; f <= species; ++f) {
        const auto& own = occurrences[static_cast<std::size_t>(f)];
        // A loop leaves the species at one place and returns to it at another, so a species that
        // occurs once cannot be on a cycle.
        if (own.size() < 2)
            continue;
        std::vector<std::vector<Node>> recorded;
        auto record = [&](const std::vector<Node>& path) {
            if (recorded.size() < kMaxPaths)
                recorded.push_back(path);
        };
        for (const Node& start : own) {
            std::vector<Node> path;
            std::vector<Alternative> stack;
            Node m = start;
            for (;;) {
                // Visit m; every way out of this block is a backtrack.
                const bool blocked =
                    onPath(path, m.q, m.c) || (!path.empty() && path.back().q == m.q) || path.size() + 3 > kMaxNodes;
                // Refused are a node already on the path, a node of the equation just crossed,
                // which would lead straight back, and a path too long to take more nodes.
                if (!blocked) {
                    path.push_back(m);
                    // Crosses to the other side of the equation: columns 1 and 2 are reactants, 3
                    // and 4 products, and w is the first column of the far side.
                    const int w = m.c <= 2 ? 3 : 1;
                    bool onward = true;
                    // The second species of the far side is tested only for closing the loop. It
                    // is pushed just long enough to be recorded and then popped, so the search can
                    // go on through column w.
                    if (table[m.q][w + 1] == f) {
                        if (onPath(path, m.q, w + 1)) {
                            onward = false;
                        } else {
                            path.push_back({ m.q, w + 1 });
                            if (path.size() > 3)
                                record(path);
                            else
                                onward = false;
                            path.pop_back();
                        }
                    }
                    if (onward && !onPath(path, m.q, w)) {
                        path.push_back({ m.q, w });
                        const int g = table[m.q][w];
                        if (g == f) {
                            // Every equation crossed adds two nodes, so more than three means at
                            // least two equations; a species on both sides of one equation is not
                            // a cycle.
                            if (path.size() > 3)
                                record(path);
                        } else if (g > 0 && g <= species && occurrences[static_cast<std::size_t>(g)].size() >= 2) {
                            const auto& next = occurrences[static_cast<std::size_t>(g)];
                            // Pushed in reverse, so that the stack hands the occurrences back in
                            // equation order. The node the path stands on is left out.
                            for (auto it = next.rbegin(); it != next.rend(); ++it) {
                                if ((it->q != m.q || it->c != w) && stack.size() < kMaxAlternatives)
                                    stack.push_back({ *it, path.size() });
                            }
                        }
                    }
                }
                if (stack.empty())
                    break;
                const Alternative alt = stack.back();
                stack.pop_back();
                path.resize(alt.length);
                m = alt.node;
            }
        }
        // Distinct cycles only: a path made of the nodes of a listed cycle is that cycle.
        for (const auto& path : recorded) {
            // Starting at the other occurrence of A finds the same loop backwards, which is why
            // the order of the nodes is ignored. Comparing sizes and membership is enough because
            // a path holds no node twice.
            const bool duplicate = std::any_of(m_cycles.begin(), m_cycles.end(), [&](const std::vector<Node>& cycle) {
                return cycle.size() == path.size()
                    && std::all_of(path.begin(), path.end(), [&](const Node& m) { return onPath(cycle, m.q, m.c); });
            });
            if (!duplicate && m_cycles.size() < kMaxCycles)
                m_cycles.push_back(path);
        }
    }
}

namespace {

// The factors of the cycles propagated until a sweep finds nothing more; the K of an equation
// follows from its two factors.
void Propagate(Partials& P, const std::vector<std::vector<std::pair<int, int>>>& cyclesQC, int n)
{
    bool changed = true;
    // A sweep can supply a factor that another cycle was waiting for, hence the repetition; the
    // limit guarantees an end.
    for (int sweep = 0; changed && sweep < 1000; ++sweep) {
        changed = false;
        for (const auto& cycle : cyclesQC) {
            // Nodes come in pairs, the column where an equation is entered and the one where it is
            // left, so each pair is one step.
            const std::size_t steps = cycle.size() / 2;
            for (std::size_t k = 0; k < steps; ++k) {
                const int q = cycle[2 * k].first;
                const int t = cycle[2 * k].second;
                const int u = cycle[2 * k + 1].second;
                if (P.p[q][t][u] != 0.0)
                    continue;
                // The factors around a closed cycle multiply to 1, so a missing one is the
                // reciprocal of the product of the others. With K = 50 for A = B, the step from B
                // to A in a second equation becomes 0.02.
                double d = 1.0;
                for (std::size_t j = 0; j < steps; ++j) {
                    if (j != k)
                        d *= P.p[cycle[2 * j].first][cycle[2 * j].second][cycle[2 * j + 1].second];
                }
                // An unknown factor among the others makes the product 0, so a step is filled in
                // only when it is the last one missing. NaN and infinity are refused as well.
                if (!(d > 0.0) || !std::isfinite(d) || !(1.0 / d > 0.0))
                    continue;
                P.p[q][t][u] = 1.0 / d;
                P.p[q][u][t] = d;
                changed = true;
                const double K = P.p[q][0][0];
                // K is p[1][3] * p[2][4] and also p[1][4] * p[2][3]. With p[1][3] = 1 / d the
                // partner is therefore K * d; when the step runs from product to reactant, p[1][3]
                // is d and the partner is K / d.
                if (K > 0.0) {
                    // The other pair of the equation follows from K.
                    if (t == 1 && u == 3)
                        P.Set(q, 2, 4, K * d);
                    else if (t == 1 && u == 4)
                        P.Set(q, 2, 3, K * d);
                    else if (t == 2 && u == 3)
                        P.Set(q, 1, 4, K * d);
                    else if (t == 2 && u == 4)
                        P.Set(q, 1, 3, K * d);
                    else if (t == 3 && u == 1)
                        P.Set(q, 2, 4, K / d);
                    else if (t == 3 && u == 2)
                        P.Set(q, 1, 4, K / d);
                    else if (t == 4 && u == 1)
                        P.Set(q, 2, 3, K / d);
                    else if (t == 4 && u == 2)
                        P.Set(q, 1, 3, K / d);
                }
            }
        }
        for (int r = 1; r <= n; ++r) {
            auto& e = P.p[r];
            // A K that was seeded or found earlier is kept; only unknown ones are derived from a
            // complete pair of factors.
            if (e[0][0] != 0.0)
                continue;
            if (e[1][3] > 0.0 && e[2][4] > 0.0)
                e[0][0] = e[1][3] * e[2][4];
            if (e[2][3] > 0.0 && e[1][4] > 0.0)
                e[0][0] = e[2][3] * e[1][4];
            changed = changed || e[0][0] != 0.0;
        }
    }
}

// Clears everything to unknown except for equations with a single species on each side. Their
// second pair does not exist and counts as 1, so K equals the factor from column 1 to column 3.
void Reset(Partials& P, const int table[][5], int n)
{
    P = Partials();
    for (int r = 1; r <= n; ++r) {
        if (table[r][2] == 0 && table[r][4] == 0) {
            P.p[r][2][4] = 1.0;
            P.p[r][4][2] = 1.0;
        }
    }
}

// Enters a known K and completes a pair of which one factor is known. For A = B with K = 50, Reset
// has set the second pair to 1, so the factor from A to B becomes 50. With two species on each
// side and no factor known, only K is stored and the rest is left to Propagate.
void Seed(Partials& P, int r, double K)
{
    auto& e = P.p[r];
    e[0][0] = K;
    if (e[1][3] > 0.0 && e[2][4] == 0.0)
        P.Set(r, 2, 4, K / e[1][3]);
    if (e[2][3] > 0.0 && e[1][4] == 0.0)
        P.Set(r, 1, 4, K / e[2][3]);
    if (e[1][3] == 0.0 && e[2][4] > 0.0)
        P.Set(r, 1, 3, K / e[2][4]);
    if (e[2][3] == 0.0 && e[1][4] > 0.0)
        P.Set(r, 2, 3, K / e[1][4]);
}

} // namespace

// Runs the same cycle calculation twice: once with arbitrary constants to learn which equations
// are fixed by earlier ones, then with the real constants to get their values. It reads
// m_reactionTable, so BuildReactionTable has to run before it.
void CSimDlg::ComputeDependentConstants()
{
    const int species = std::clamp(m_speciesCount, 0, kSpeciesSlots - 1);
    const int n = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    m_total = 0.0;
    for (int s = 1; s <= species; ++s) {
        m_work[s] = m_conc[s];
        m_total += m_work[s];
    }
    if (m_total == 0.0) {
        ShowEditError(16);
        for (int s = 1; s <= species; ++s)
            m_eqConc[s] = m_conc[s];
        return;
    }
    m_T = static_cast<double>(m_temperature) + 273.15;
    m_infiniteEo = 0;
    m_determinedCount = 0;
    std::fill(std::begin(m_determined), std::end(m_determined), 0);

    // Sanitised constants and the K of every equation.
    for (int r = 1; r <= n; ++r) {
        if (IsTransfer(m_reactionTable[r][2])) {
            m_k[r] = std::fabs(m_k[r]);
            if (m_e0OrKb[r] < -10.0f || m_e0OrKb[r] > 10.0f)
                m_e0OrKb[r] = 0.0f;
        } else {
            m_k[r] = std::fabs(m_k[r]);
            m_e0OrKb[r] = std::fabs(m_e0OrKb[r]);
        }
        m_K[r] = EquilibriumConstant(r);
    }
    // A cycle takes at least two equations, so a single one is never Determined and keeps the K
    // just computed.
    if (n <= 1)
        return;

    // A copy of the reaction table with the electron codes turned to 0, so that the cycle search
    // sees species only.
    for (int r = 0; r < kEquationSlots; ++r) {
        for (int c = 0; c < 5; ++c)
            m_chemicalTable[r][c] = c == 0 || IsTransfer(m_reactionTable[r][c]) ? 0 : m_reactionTable[r][c];
    }
    FindCycles();
    // Node is private to the class, so the cycles are copied into plain pairs for the free
    // function Propagate.
    std::vector<std::vector<std::pair<int, int>>> cycles;
    for (const auto& cycle : m_cycles) {
        std::vector<std::pair<int, int>> nodes;
        for (const Node& m : cycle)
            nodes.emplace_back(m.q, m.c);
        cycles.push_back(std::move(nodes));
    }

    // Structure pass: an equation whose K the earlier ones fix is Determined.
    Partials P;
    Reset(P, m_chemicalTable, n);
    for (int r = 1; r <= n; ++r) {
        if (P.p[r][0][0] == 0.0) {
            // Only whether a later K turns nonzero matters in this pass, so any positive number
            // serves. For A = B and B = A, equation 1 gets 2, Propagate finds 0.5 for equation 2,
            // and equation 2 is listed as Determined. The order of the equations thus decides
            // which one stays free.
            Seed(P, r, 2.0 * r);
            Propagate(P, cycles, n);
        } else {
            m_determined[++m_determinedCount] = r;
        }
    }

    // Value pass: the free constants give the Determined ones.
    Reset(P, m_chemicalTable, n);
    for (int r = 1; r <= n; ++r) {
        if (!IsDetermined(r)) {
            Seed(P, r, m_K[r]);
            Propagate(P, cycles, n);
        }
    }
    // Free equations get back the K they were seeded with; a Determined one gets the propagated
    // value, or 0 if no cycle could supply it.
    for (int r = 1; r <= n; ++r)
        m_K[r] = P.p[r][0][0];
    // A Determined potential is computed in single precision: R T / F, ln K and the sum (kb 0.02 of
    // B = A before A + e = B at Init E 0.1 V gives Eo -0.000510573387 V, not the -0.000510565937 V
    // of double precision). ln K is taken of the double K: a K beyond the float range (Eo more than
    // 2.3 V from Init E) still gives its potential.
    const float rtf = static_cast<float>(kR) * static_cast<float>(m_T) / static_cast<float>(kF);
    for (int k = 1; k <= m_determinedCount; ++k) {
        const int r = m_determined[k];
        const int code = m_reactionTable[r][2];
        if (IsTransfer(code)) {
            // A cycle with a free constant of 0 leaves K at 0: no potential exists.
            const auto lnK = static_cast<float>(std::log(m_K[r]));
            // The inverse of EquilibriumConstant: K = exp(-F (E - Eo) / (R T)) solved for Eo, with
            // the sign turned round for an oxidation.
            const float eo = code == 99 ? m_initE + rtf * lnK : m_initE - rtf * lnK;
            if (!(m_K[r] > 0.0) || !std::isfinite(eo)) {
                // Keeps the first such equation, which CheckKinetics names in error 15. The stored
                // potential is left as it was.
                if (!m_infiniteEo)
                    m_infiniteEo = r;
                continue;
            }
            m_e0OrKb[r] = eo;
        } else {
            const float K = static_cast<float>(m_K[r]);
            // Only kb is adjusted and kf stays as entered: kf = 1 with K = 0.02 gives kb = 50. A K
            // of 0 would divide by zero, so kb is then set to kf times 1e20.
            m_e0OrKb[r] = K == 0.0f ? m_k[r] * static_cast<float>(kNoBackward) : m_k[r] / K;
        }
    }
}

int CSimDlg::CheckKinetics()
{
    BuildReactionTable();
    ComputeDependentConstants();
    const int n = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    for (int r = 1; r <= n; ++r) {
        // Set before the tests because the error text names this equation.
        m_errorEquation = r;
        // A completed ComputeDependentConstants has already made rate constants positive and reset
        // free potentials outside the range. The sign and range tests therefore matter when it
        // stopped early on a total concentration of 0.
        if (m_k[r] < 0.0f) {
            ShowEditError(14);
            return 0;
        }
        const bool transfer = IsTransfer(m_reactionTable[r][2]);
        if (IsDetermined(r)) {
            if (transfer && m_infiniteEo == r) {
                ShowEditError(15);
                return 0;
            }
            continue;
        }
        if (transfer && (m_e0OrKb[r] > 10.0f || m_e0OrKb[r] < -10.0f)) {
            ShowEditError(15);
            return 0;
        }
        if (!transfer && m_e0OrKb[r] < 0.0f) {
            ShowEditError(14);
            return 0;
        }
    }
    for (float& d : m_diffusion) {
        // Written as a negated comparison so that NaN is replaced too.
        if (!(d > 0.0f))
            d = static_cast<float>(kNoDiffusion);
    }
    return 1;
}

int CSimDlg::ComputeEquilibrium()
{
    const int species = std::clamp(m_speciesCount, 0, kSpeciesSlots - 1);
    const int n = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    m_total = 0.0;
    for (int s = 1; s <= species; ++s) {
        m_work[s] = m_conc[s];
        m_total += m_work[s];
    }
    if (m_total == 0.0) {
        ShowEditError(16);
        for (int s = 1; s <= species; ++s)
            m_eqConc[s] = m_conc[s];
        return 0;
    }
    m_T = static_cast<double>(m_temperature) + 273.15;
    // K is taken afresh from the stored constants, so a Determined equation uses the rounded
    // potential or kb that ComputeDependentConstants wrote.
    for (int r = 1; r <= n; ++r)
        m_K[r] = EquilibriumConstant(r);
    // m_work carries the starting concentrations in and the equilibrium concentrations out.
    SolveLinearEquilibrium();
    for (int s = 1; s <= species; ++s)
        m_eqConc[s] = static_cast<float>(m_work[s]);
    return 1;
}

int CSimDlg::SolveEquilibrium()
{
    // Each step feeds the next: the constants need the table, and the concentrations need the
    // Determined list to know which equations to leave out.
    BuildReactionTable();
    ComputeDependentConstants();
    return ComputeEquilibrium();
}

// Builds S linear equations for S concentrations and solves them through the inverse matrix. For A
// = B with K = 3 and 0.001 of A at the start, the rows are 3 A - B = 0 and A + B = 0.001, which
// give A = 0.00025 and B = 0.00075.
void CSimDlg::SolveLinearEquilibrium()
{
    const int S = std::clamp(m_speciesCount, 0, kSpeciesSlots - 1);
    const int n = std::clamp(m_equationCount, 0, kEquationSlots - 1);
    if (S == 0)
        return;
    double a[10][10] = {};
    double b[10] = {};
    int rows = 0;

    // One row per free equation: K [first reactant] = [first product].
    for (int r = 1; r <= n && rows < S; ++r) {
        // A Determined equation follows from the free ones, so its row would add nothing and would
        // make the matrix singular.
        if (IsDetermined(r))
            continue;
        const int x = m_reactionTable[r][1];
        const int y = m_reactionTable[r][3];
        if (x < 1 || x > S || y < 1 || y > S)
            continue;
        ++rows;
        a[rows][x] = m_K[r];
        a[rows][y] = -1.0;
    }

    // One mass balance per group of species that the free equations join.
    int group[10] = {};
    int groups = 0;
    auto grow = [&](int g) {
        // Passes are repeated because an equation may join species before its own link to the
        // group is found. For B = C followed by A = B, starting from A, the first pass adds B and
        // the second adds C. S passes are enough, since a useful pass adds at least one species.
        for (int pass = 0; pass < S; ++pass) {
            for (int r = 1; r <= n; ++r) {
                if (IsDetermined(r))
                    continue;
                const int x = m_reactionTable[r][1];
                const int y = m_reactionTable[r][3];
                if (x < 1 || x > S || y < 1 || y > S)
                    continue;
                if (group[x] == g && !group[y])
                    group[y] = g;
                else if (group[y] == g && !group[x])
                    group[x] = g;
            }
        }
    };
    auto balance = [&](int g) {
        // The matrix has room for S rows, so balances stop once it is full.
        if (rows >= S)
            return;
        ++rows;
        for (int i = 1; i <= S; ++i) {
            if (group[i] == g) {
                a[rows][i] = 1.0;
                b[rows] += m_work[i];
            }
        }
    };
    const int first = m_reactionTable[1][1];
    if (first >= 1 && first <= S) {
        group[first] = ++groups;
        grow(groups);
        balance(groups);
    }
    // Each species not yet reached starts a group of its own. One that no free equation touches
    // gets a balance with itself alone and so keeps its starting concentration.
    while (rows < S) {
        int lowest = 0;
        for (int i = 1; i <= S && !lowest; ++i) {
            if (!group[i])
                lowest = i;
        }
        if (!lowest)
            break;
        group[lowest] = ++groups;
        grow(groups);
        balance(groups);
    }

    // From here a holds the inverse, and multiplying it by the right-hand side b gives the
    // concentrations.
    InvertMatrix(a, S);
    double x[10] = {};
    MultiplyMatrixVector(a, b, x, S);
    for (int i = 1; i <= S; ++i)
        m_work[i] = x[i];
}

void CSimDlg::InvertMatrix(double a[10][10], int n)
{
    // A matrix without off-diagonal elements needs only the reciprocals of its diagonal; the first
    // nonzero one found sends it to GaussJordan.
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (i != j && a[i][j] != 0.0) {
                GaussJordan(a, n);
                return;
            }
        }
    }
    for (int i = 1; i <= n; ++i)
        a[i][i] = 1.0 / a[i][i];
}

// Gauss-Jordan elimination with full pivoting, which builds the inverse in the storage of the
// matrix itself. indxr and indxc note where each pivot came from, and ipiv marks the columns
// already used.
void CSimDlg::GaussJordan(double a[10][10], int n)
{
    int indxc[10] = {};
    int indxr[10] = {};
    int ipiv[10] = {};
    for (int i = 1; i <= n; ++i) {
        // The largest element left; on equal values the one found last.
        double big = 0.0;
        int irow = 0;
        int icol = 0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[j])
                continue;
            for (int k = 1; k <= n; ++k) {
                if (!ipiv[k] && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    irow = j;
                    icol = k;
                }
            }
        }
        // Even zeros pass the >= test above, so icol stays 0 only when the elements left are all
        // NaN; the matrix is then left partly reduced.
        if (!icol)
            return;
        ipiv[icol] = 1;
        // Moves the pivot onto the diagonal by exchanging rows. This disturbs the columns of the
        // inverse, which the last loop puts right.
        if (irow != icol) {
            for (int l = 1; l <= n; ++l)
                std::swap(a[irow][l], a[icol][l]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // A tiny pivot in place of 0 avoids a division by zero and lets the elimination run to its
        // end.
        if (a[icol][icol] == 0.0)
            a[icol][icol] = kZeroPivot;
        const double pivinv = 1.0 / a[icol][icol];
        // Setting the pivot to 1 before scaling leaves its reciprocal here, which is the element
        // of the inverse; the zero written at ll below serves the same purpose.
        a[icol][icol] = 1.0;
        for (int l = 1; l <= n; ++l)
            a[icol][l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol)
                continue;
            const double dum = a[ll][icol];
            a[ll][icol] = 0.0;
            for (int l = 1; l <= n; ++l)
                a[ll][l] -= a[icol][l] * dum;
        }
    }
    // Undoes the row exchanges as column exchanges, in the reverse of the order in which they were
    // made.
    for (int l = n; l >= 1; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 1; k <= n; ++k)
                std::swap(a[k][indxr[l]], a[k][indxc[l]]);
        }
    }
}

// y must not be the same array as x, because elements of x are still read after the first results
// are written.
void CSimDlg::MultiplyMatrixVector(const double a[10][10], const double x[10], double y[10], int n)
{
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j)
            sum += a[i][j] * x[j];
        y[i] = sum;
    }
}

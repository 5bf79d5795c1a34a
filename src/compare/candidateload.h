#pragma once

// The candidates of a search, read from the register: every chart of the other kind
// than the query's, as its latest version has it, made into the compact form the
// comparison ranks.

#include "chartregister.h"
#include "comparison.h"

namespace compare {

struct CandidateLoad : chartregister::Result {
    CandidateSet candidates;
};

// The charts of `kind` in the register, by their ids.
CandidateLoad loadCandidates(chartregister::ChartRegister &chartRegister, chart::ChartKind kind);

} // namespace compare

#include "candidateload.h"

#include "casetext.h"

namespace compare {

CandidateLoad loadCandidates(chartregister::ChartRegister &chartRegister, chart::ChartKind kind)
{
    CandidateLoad load;
    load.candidates = CandidateSet(kind);
    CandidateInfo info;
    const chartregister::Result read = chartRegister.readLatestCharts(kind, [&](const chartregister::LoadResult &chart) {
        info.chartId = chart.chartId;
        info.version = chart.version.version;
        info.caseNumber = chart.record.details.caseNumber;
        info.personName = chart::personName(chart.record.details);
        load.candidates.add(info, chart.record);
    });
    if (!read.ok()) {
        CandidateLoad failed;
        failed.error = read.error;
        failed.message = read.message;
        failed.candidates = CandidateSet(kind);
        return failed;
    }
    return load;
}

} // namespace compare

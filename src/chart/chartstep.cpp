/*
 * Holds two whole charts per step, so undo and redo just show one of them; QUndoStack calls
 * mergeWith() on the older step once the ids match.
 */
#include "chartstep.h"

#include <utility>

namespace chart {

ChartStep::ChartStep(Kind kind, const QString &text, ChartRecord before, ChartRecord after, Show show, int run)
    : QUndoCommand(text)
    , m_kind(kind)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_show(std::move(show))
    , m_run(run)
{
}

void ChartStep::undo()
{
    m_show(m_before);
}

void ChartStep::redo()
{
    m_show(m_after);
}

int ChartStep::id() const
{
    switch (m_kind) {
    case Kind::TypedAge:
        return 1;
    case Kind::Expert:
        return 2;
    case Kind::Mark:
    case Kind::UnknownTooth:
        break;
    }
    // With -1 QUndoStack does not attempt a merge.
    return -1;
}

bool ChartStep::mergeWith(const QUndoCommand *other)
{
    const auto *step = dynamic_cast<const ChartStep *>(other);
    if (!step || step->m_kind != m_kind || step->m_run != m_run)
        return false;
    // m_before stays, so after typing 3 and then 35 one undo returns to the chart before the 3.
    m_after = step->m_after;
    setText(step->text());
    // A run typed back to where it started changed nothing: the stack drops the step.
    setObsolete(m_after == m_before);
    return true;
}

} // namespace chart

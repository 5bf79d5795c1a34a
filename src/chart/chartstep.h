#pragma once

#include <functional>

#include <QUndoCommand>

#include "chartfile.h"

namespace chart {

// One step of the chart window's undo history: the chart as it was before the step and
// as it is after it. The window makes the change itself and then records it, so the
// first redo() (QUndoStack::push) finds the chart as it already is; undo() and later
// redo() show the one or the other through `show`, which puts the cells, the teeth of
// which nothing is known, the age text and the expert on the screen (not the case
// details, which no step changes).
class ChartStep : public QUndoCommand
{
public:
    // What a step is; the typing kinds merge, so that one typed run is one step.
    enum class Kind { Mark, UnknownTooth, TypedAge, Expert };

    using Show = std::function<void(const ChartRecord &)>;

    // `run` tells typed runs apart: typed changes merge only with the step of the same
    // field and the same run.
    ChartStep(Kind kind, const QString &text, ChartRecord before, ChartRecord after, Show show, int run = 0);

    Kind kind() const { return m_kind; }
    const ChartRecord &before() const { return m_before; }
    const ChartRecord &after() const { return m_after; }

    void undo() override;
    void redo() override;
    // Marks and the "нет сведений" toggle never merge; typed changes of one field merge.
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    Kind m_kind;
    ChartRecord m_before;
    ChartRecord m_after;
    Show m_show;
    int m_run;
};

} // namespace chart

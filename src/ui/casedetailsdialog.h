#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "casedetails.h"
#include "testhook.h"

class QLineEdit;

namespace Ui {
class CaseDetailsDialog;
}

// What the details are asked for: to edit them; to file the chart in the register (which
// keeps a chart under its case number, so one must be given); to edit those of a chart
// in the register, whose kind and case number are the register's and stay as they are;
// or only to look at them (a version of the register opened for viewing).
enum class CaseDetailsUse { Edit, Register, Filed, View };

// "Сведения о деле": the case's kind and numbers, the date of the examination of the
// remains, or the missing person and the record the ante-mortem chart is made from. The
// dates are typed as "ДД.ММ.ГГГГ". OK checks everything and keeps the dialog open on the
// first problem, with a message saying what it is and the focus in its field; only the
// fields of the chosen kind are kept.
class CaseDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CaseDetailsDialog(const chart::CaseDetails &details, CaseDetailsUse use, QWidget *parent = nullptr);
    ~CaseDetailsDialog() override;

    // The details as accepted; those it was opened with until then.
    const chart::CaseDetails &details() const { return m_details; }

    void accept() override;

private:
    void showDetails(const chart::CaseDetails &details);
    void showKindFields();
    // Reads the fields; the problem's message and its field when one is wrong.
    std::optional<chart::CaseDetails> readFields(QString &problem, QWidget *&field) const;
    QWidget *fieldAtFault(const chart::CaseDetails &details) const;

    std::unique_ptr<Ui::CaseDetailsDialog> m_ui;
    chart::CaseDetails m_details;
    CaseDetailsUse m_use;
};

// Shows the dialog modally over `parent`; the details accepted, or nothing when the
// person cancels (always nothing for View).
std::optional<chart::CaseDetails> askCaseDetails(QWidget *parent, const chart::CaseDetails &details,
                                                 CaseDetailsUse use);

// Stands in for the dialog: receives the details it would show and what for, and
// returns what it would give.
using CaseDetailsDialogHook = TestHook<struct CaseDetailsDialogTag,
                                       std::optional<chart::CaseDetails>(const chart::CaseDetails &details,
                                                                         CaseDetailsUse use)>;

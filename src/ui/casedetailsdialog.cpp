#include "casedetailsdialog.h"

#include <array>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "casetext.h"
#include "messagebox.h"
#include "ui_casedetailsdialog.h"

using chart::CaseDetails;
using chart::ChartKind;

namespace {

struct TextField {
    QString CaseDetails::*text;
    QLineEdit *Ui::CaseDetailsDialog::*edit;
    bool anteMortem; // a field of the missing person's chart only
};

constexpr std::array<TextField, 7> TextFields{{
    {&CaseDetails::caseNumber, &Ui::CaseDetailsDialog::caseNumberEdit, false},
    {&CaseDetails::appendixNumber, &Ui::CaseDetailsDialog::appendixNumberEdit, false},
    {&CaseDetails::conclusionNumber, &Ui::CaseDetailsDialog::conclusionNumberEdit, false},
    {&CaseDetails::surname, &Ui::CaseDetailsDialog::surnameEdit, true},
    {&CaseDetails::givenName, &Ui::CaseDetailsDialog::givenNameEdit, true},
    {&CaseDetails::patronymic, &Ui::CaseDetailsDialog::patronymicEdit, true},
    {&CaseDetails::source, &Ui::CaseDetailsDialog::sourceEdit, true},
}};

struct DateField {
    QDate CaseDetails::*date;
    QLineEdit *Ui::CaseDetailsDialog::*edit;
    QLabel *Ui::CaseDetailsDialog::*label;
    bool anteMortem;
};

constexpr std::array<DateField, 4> DateFields{{
    {&CaseDetails::examinedOn, &Ui::CaseDetailsDialog::examinedOnEdit, &Ui::CaseDetailsDialog::examinedOnLabel, false},
    {&CaseDetails::birthDate, &Ui::CaseDetailsDialog::birthDateEdit, &Ui::CaseDetailsDialog::birthDateLabel, true},
    {&CaseDetails::missingOn, &Ui::CaseDetailsDialog::missingOnEdit, &Ui::CaseDetailsDialog::missingOnLabel, true},
    {&CaseDetails::sourceDate, &Ui::CaseDetailsDialog::sourceDateEdit, &Ui::CaseDetailsDialog::sourceDateLabel, true},
}};

// A label's text as a message names the field: "Дата &осмотра:" is «Дата осмотра».
QString fieldName(const QLabel *label)
{
    QString name = label->text();
    name.remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

ChartKind kindAt(int index)
{
    return index == 1 ? ChartKind::AnteMortem : ChartKind::PostMortem;
}

} // namespace

CaseDetailsDialog::CaseDetailsDialog(const CaseDetails &details, CaseDetailsUse use, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CaseDetailsDialog>())
    , m_details(details)
    , m_use(use)
{
    m_ui->setupUi(this);
    // In the order of kindAt().
    m_ui->kindBox->addItems({chart::kindName(ChartKind::PostMortem), chart::kindName(ChartKind::AnteMortem)});
    for (const TextField &field : TextFields)
        (m_ui.get()->*field.edit)->setMaxLength(chart::MaxCaseTextLength);
    connect(m_ui->kindBox, &QComboBox::currentIndexChanged, this, &CaseDetailsDialog::showKindFields);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &CaseDetailsDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &CaseDetailsDialog::reject);
    showDetails(details);

    if (use == CaseDetailsUse::View) {
        // A version kept in the register is what it is: shown, never changed.
        setWindowTitle(windowTitle() + QStringLiteral(" (только просмотр)"));
        for (QLineEdit *edit : findChildren<QLineEdit *>())
            edit->setReadOnly(true);
        m_ui->notesEdit->setReadOnly(true);
        m_ui->kindBox->setEnabled(false);
        m_ui->buttonBox->setStandardButtons(QDialogButtonBox::Close);
    } else if (use == CaseDetailsUse::Register) {
        setWindowTitle(QStringLiteral("Сведения о деле для картотеки"));
    } else if (use == CaseDetailsUse::Filed) {
        const QString why = QStringLiteral("Вид карты и номер дела в картотеке не меняются. Карту с другими "
                                           "можно завести, сохранив её в картотеку как новую.");
        m_ui->kindBox->setEnabled(false);
        m_ui->caseNumberEdit->setReadOnly(true);
        m_ui->kindBox->setToolTip(why);
        m_ui->caseNumberEdit->setToolTip(why);
    }
    // The case number is what is typed first; where it is fixed, what follows it.
    if (use == CaseDetailsUse::Filed)
        m_ui->appendixNumberEdit->setFocus(Qt::OtherFocusReason);
    else
        m_ui->caseNumberEdit->setFocus(Qt::OtherFocusReason);
}

CaseDetailsDialog::~CaseDetailsDialog() = default;

void CaseDetailsDialog::showDetails(const CaseDetails &details)
{
    m_ui->kindBox->setCurrentIndex(details.kind == ChartKind::AnteMortem ? 1 : 0);
    for (const TextField &field : TextFields)
        (m_ui.get()->*field.edit)->setText(details.*field.text);
    for (const DateField &field : DateFields)
        (m_ui.get()->*field.edit)->setText(chart::dateText(details.*field.date));
    m_ui->birthYearEdit->setText(details.birthYear != 0 ? QString::number(details.birthYear) : QString());
    m_ui->notesEdit->setPlainText(details.notes);
    showKindFields();
}

void CaseDetailsDialog::showKindFields()
{
    // The other kind's fields keep what was typed while the dialog is open, so that a
    // kind chosen by mistake and chosen back loses nothing; OK keeps only this kind's.
    const bool anteMortem = kindAt(m_ui->kindBox->currentIndex()) == ChartKind::AnteMortem;
    m_ui->postMortemGroup->setEnabled(!anteMortem);
    m_ui->anteMortemGroup->setEnabled(anteMortem);
}

std::optional<CaseDetails> CaseDetailsDialog::readFields(QString &problem, QWidget *&field) const
{
    CaseDetails details;
    details.kind = kindAt(m_ui->kindBox->currentIndex());
    const bool anteMortem = details.kind == ChartKind::AnteMortem;
    for (const TextField &text : TextFields)
        if (!text.anteMortem || anteMortem)
            // Blanks at the ends are a typing slip, and "12-345 " would be another case.
            details.*text.text = (m_ui.get()->*text.edit)->text().trimmed();
    for (const DateField &date : DateFields) {
        // The date of the examination is the remains'; the others are the person's.
        if (date.anteMortem != anteMortem)
            continue;
        QLineEdit *edit = m_ui.get()->*date.edit;
        const std::optional<QDate> value = chart::parseDateText(edit->text());
        if (!value) {
            problem = QStringLiteral("«%1» в поле «%2» — не дата. Дата пишется так: 17.12.2026, год от %3 до %4")
                          .arg(edit->text().trimmed(), fieldName(m_ui.get()->*date.label))
                          .arg(chart::MinCaseYear)
                          .arg(chart::MaxCaseYear);
            field = edit;
            return std::nullopt;
        }
        details.*date.date = *value;
    }
    if (anteMortem) {
        const QString year = m_ui->birthYearEdit->text().trimmed();
        bool isNumber = year.size() == 4;
        for (QChar c : year)
            isNumber = isNumber && c >= u'0' && c <= u'9';
        if (!year.isEmpty() && !isNumber) {
            problem = QStringLiteral("«%1» в поле «%2» — не год. Год пишется четырьмя цифрами, например 1975")
                          .arg(year, fieldName(m_ui->birthYearLabel));
            field = m_ui->birthYearEdit;
            return std::nullopt;
        }
        details.birthYear = year.isEmpty() ? 0 : year.toInt();
    }
    details.notes = m_ui->notesEdit->toPlainText();
    if (m_use == CaseDetailsUse::Filed) {
        details.kind = m_details.kind;
        details.caseNumber = m_details.caseNumber;
    }
    if ((m_use == CaseDetailsUse::Register || m_use == CaseDetailsUse::Filed) && details.caseNumber.isEmpty()) {
        problem = QStringLiteral("Укажите номер дела: под ним карта хранится в картотеке");
        field = m_ui->caseNumberEdit;
        return std::nullopt;
    }
    if (const QString fault = chart::checkCaseDetails(details); !fault.isEmpty()) {
        problem = QStringLiteral("Сведения о деле не приняты: %1").arg(fault);
        field = fieldAtFault(details);
        return std::nullopt;
    }
    return details;
}

QWidget *CaseDetailsDialog::fieldAtFault(const CaseDetails &details) const
{
    // The check names the field in its message; the focus goes to the first field that
    // is wrong on its own, or else to the one of the two that disagree.
    for (const TextField &field : TextFields) {
        CaseDetails alone;
        alone.*field.text = details.*field.text;
        if (!chart::checkCaseDetails(alone).isEmpty())
            return m_ui.get()->*field.edit;
    }
    CaseDetails notes;
    notes.notes = details.notes;
    if (!chart::checkCaseDetails(notes).isEmpty())
        return m_ui->notesEdit;
    CaseDetails year;
    year.birthYear = details.birthYear;
    if (!chart::checkCaseDetails(year).isEmpty())
        return m_ui->birthYearEdit;
    CaseDetails birth = year;
    birth.birthDate = details.birthDate;
    if (!chart::checkCaseDetails(birth).isEmpty())
        return m_ui->birthYearEdit;
    return m_ui->birthDateEdit;
}

void CaseDetailsDialog::accept()
{
    if (m_use == CaseDetailsUse::View) {
        reject();
        return;
    }
    QString problem;
    QWidget *field = nullptr;
    const std::optional<CaseDetails> details = readFields(problem, field);
    if (!details) {
        showMessageBox(this, MessageBoxKind::Warning, problem);
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(field))
                edit->selectAll();
        }
        return;
    }
    m_details = *details;
    QDialog::accept();
}

std::optional<CaseDetails> askCaseDetails(QWidget *parent, const CaseDetails &details, CaseDetailsUse use)
{
    if (const auto &hook = CaseDetailsDialogHook::get())
        return hook(details, use);
    CaseDetailsDialog dialog(details, use, parent);
    if (dialog.exec() != QDialog::Accepted || use == CaseDetailsUse::View)
        return std::nullopt;
    return dialog.details();
}

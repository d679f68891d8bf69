#pragma once

#include "predefinedreports.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace molvar {

class CompanySession;

// The range dialog of the four master lists: "Orden informe" ("Alfabetico"
// or "Numerico") fills "Desde" with the first record in that order and
// "Hasta" with the last; the boxes can be typed or filled from the
// entity's list in selection mode. "Imprimir informe" previews the list of
// the range in the order chosen (nothing, and no message, when the range
// holds no record) and closes.
//
// The name boxes hold the whole names: a bound cut to a box's width would
// leave out the records after it.
class Tdesdehasta : public QDialog
{
    Q_OBJECT

public:
    Tdesdehasta(CompanySession &session, const PredefinedReports::ListReport &report, QWidget *parent = nullptr);

    enum Order { Alphabetical = 0, Numeric = 1 };
    QComboBox *orderBox() const { return m_order; }
    QLineEdit *fromCode() const { return m_fromCode; }
    QLineEdit *fromName() const { return m_fromName; }
    QLineEdit *toCode() const { return m_toCode; }
    QLineEdit *toName() const { return m_toName; }
    QPushButton *printButton() const { return m_print; }

    // The parameters the report gets from the boxes.
    QVariantHash parameters() const;
    // "Imprimir informe".
    void print();

    // The entity's list window and the value kind it hands back.
    static QString lookupKind(const QString &keyword);

private:
    void fillBounds();
    void pick(bool from);

    CompanySession &m_session;
    PredefinedReports::ListReport m_report;
    QComboBox *m_order = nullptr;
    QLineEdit *m_fromCode = nullptr;
    QLineEdit *m_fromName = nullptr;
    QLineEdit *m_toCode = nullptr;
    QLineEdit *m_toName = nullptr;
    QPushButton *m_print = nullptr;
};

} // namespace molvar

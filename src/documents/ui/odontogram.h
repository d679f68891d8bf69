#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;

namespace molvar {

class FieldBinder;

// The anatomical odontogram of a document: the 32 teeth in two-digit
// dental notation, one check box each bound to its field `o11`..`o48`
// ("S" / "N"), upper jaw 18..11 | 21..28 over lower jaw 48..41 | 31..38, as
// the dentist looks at the patient.
class Odontogram : public QWidget
{
    Q_OBJECT

public:
    Odontogram(FieldBinder &binder, QWidget *parent = nullptr);

    // The box of tooth `number` (11..48); null for another number.
    QCheckBox *tooth(int number) const;
    const QList<QCheckBox *> &teeth() const { return m_teeth; }

private:
    QList<QCheckBox *> m_teeth;
};

} // namespace molvar

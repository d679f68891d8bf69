/*
 * Builds a grid of 32 check boxes, one per tooth, each named and bound to field o<number> through
 * the binder. A box is found again by that name.
 */
#include "odontogram.h"

#include "fieldbinder.h"

#include <QCheckBox>
#include <QGridLayout>

namespace molvar {

Odontogram::Odontogram(FieldBinder &binder, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    const auto place = [this, &binder, grid](int quadrant, int row, bool leftSide) {
        for (int tooth = 1; tooth <= 8; ++tooth) {
            const int number = quadrant * 10 + tooth;
            auto *box = new QCheckBox(QString::number(number), this);
            box->setObjectName(QStringLiteral("o%1").arg(number));
            binder.bindCheckBox(box, QStringLiteral("o%1").arg(number));
            m_teeth.append(box);
            // The left side counts outwards from column 7 (tooth 1 at 7, tooth 8 at 0), the right
            // side from 9 to 16. Column 8 stays empty as the gap between halves.
            const int column = leftSide ? 8 - tooth : 8 + tooth;
            grid->addWidget(box, row, column);
        }
    };
    // Quadrants 1 and 2 fill the upper row and 4 and 3 the lower one, so tooth 48 sits under 18
    // and 38 under 28.
    place(1, 0, true);
    place(2, 0, false);
    place(4, 1, true);
    place(3, 1, false);
    grid->setColumnMinimumWidth(8, 16);
    grid->setRowStretch(2, 1);
}

QCheckBox *Odontogram::tooth(int number) const
{
    for (QCheckBox *box : m_teeth) {
        // A linear search by name, so a number such as 19 or 50 matches no box and gives null.
        if (box->objectName() == QStringLiteral("o%1").arg(number))
            return box;
    }
    return nullptr;
}

} // namespace molvar

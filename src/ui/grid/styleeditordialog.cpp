/*
 * Builds the style editor around a working copy of the style in m_style. Each control writes into
 * that copy and then calls refresh, which repaints every button's swatch and caption and restyles
 * the sample table and its footer. setStyle replaces the copy whole. The colour and font buttons
 * go through the virtual choosers, and a cancelled choice leaves the copy untouched.
 */
#include "styleeditordialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// A 32 by 14 pixel sample of the colour; an invalid colour, the automatic one, draws transparent.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(32, 14);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    return QIcon(pixmap);
}

QString colorCaption(const QColor &color)
{
    // A colour set to pure red reads "#FF0000"; an invalid colour reads "Automático".
    return color.isValid() ? color.name(QColor::HexRgb).toUpper() : QStringLiteral("Automático");
}

QString fontCaption(const QFont &font)
{
    // pointSizeF is not positive for a font sized in pixels, so the caption falls back to
    // pixelSize: a 10 point font reads "<family>, 10", a 13 pixel font "<family>, 13 px".
    const qreal points = font.pointSizeF();
    const QString size = points > 0 ? QString::number(points) : QString::number(font.pixelSize()) + QStringLiteral(" px");
    return font.family() + QStringLiteral(", ") + size;
}

} // namespace

StyleEditorDialog::StyleEditorDialog(const GridStyle &style, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StyleEditorDialog"));
    setWindowTitle(QStringLiteral("Modificar estilo"));

    auto *choices = new QGridLayout;
    // Each control takes the next grid row, with its label in column 0 and the control in column
    // 1.
    int row = 0;
    m_fontButton = new QPushButton(this);
    m_fontButton->setObjectName(QStringLiteral("Fuente"));
    connect(m_fontButton, &QPushButton::clicked, this, &StyleEditorDialog::pickFont);
    choices->addWidget(new QLabel(QStringLiteral("Fuente"), this), row, 0);
    choices->addWidget(m_fontButton, row++, 1);

    for (const GridStyle::ColorField &field : GridStyle::colorFields()) {
        auto *button = new QPushButton(this);
        // The key as object name lets colorButton and tests find the button; the same key indexes
        // m_colorButtons, which refresh reads.
        button->setObjectName(field.key);
        // The table outlives every dialog: the lambda may keep a reference.
        connect(button, &QPushButton::clicked, this, [this, &field] { pickColor(field); });
        m_colorButtons.insert(field.key, button);
        choices->addWidget(new QLabel(field.title, this), row, 0);
        choices->addWidget(button, row++, 1);
    }

    m_alternateRows = new QCheckBox(QStringLiteral("Filas alternas"), this);
    m_alternateRows->setObjectName(QStringLiteral("FilasAlternas"));
    // Each flag writes its value into m_style and repaints at once.
    connect(m_alternateRows, &QCheckBox::toggled, this, [this](bool on) {
        m_style.alternateRows = on;
        refresh();
    });
    choices->addWidget(m_alternateRows, row++, 0, 1, 2);
    m_gridLines = new QCheckBox(QStringLiteral("Mostrar líneas de la rejilla"), this);
    m_gridLines->setObjectName(QStringLiteral("LineasVisibles"));
    connect(m_gridLines, &QCheckBox::toggled, this, [this](bool on) {
        m_style.showGridLines = on;
        refresh();
    });
    choices->addWidget(m_gridLines, row++, 0, 1, 2);
    // Stretch on the row after the last control keeps the controls at the top.
    choices->setRowStretch(row, 1);

    // Fixed sample data; the footer's total is the sum of the four amounts: 1.234,50 + 860,00 +
    // 75,25 + 299,90 = 2.469,65.
    const QStringList titles = {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Importe")};
    const QList<QStringList> rows = {
        {QStringLiteral("1"), QStringLiteral("García Pérez, Ana"), QStringLiteral("1.234,50")},
        {QStringLiteral("2"), QStringLiteral("Clínica Dental Norte"), QStringLiteral("860,00")},
        {QStringLiteral("3"), QStringLiteral("Martín Núñez, Luis"), QStringLiteral("75,25")},
        {QStringLiteral("4"), QStringLiteral("Laboratorio Sur"), QStringLiteral("299,90")},
    };
    m_preview = new QTableWidget(int(rows.size()), int(titles.size()), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setHorizontalHeaderLabels(titles);
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < titles.size(); ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).at(c));
            // The name column stays left aligned; the code and amount columns are right aligned
            // like numbers.
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_preview->setItem(r, c, item);
        }
    }
    m_preview->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A selected row lets the preview show how the style draws a selection.
    m_preview->selectRow(1);
    m_footer = new QLabel(QStringLiteral("Total: 2.469,65"), this);
    m_footer->setObjectName(QStringLiteral("previewFooter"));
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_footer->setMargin(3);

    auto *sample = new QVBoxLayout;
    sample->setSpacing(0);
    sample->addWidget(m_preview, 1);
    sample->addWidget(m_footer);

    auto *body = new QHBoxLayout;
    body->addLayout(choices);
    body->addLayout(sample, 1);

    m_ok = new QPushButton(QStringLiteral("Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    connect(m_ok, &QPushButton::clicked, this, &StyleEditorDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &StyleEditorDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Called last, once every button and the preview exist, because refresh touches all of them.
    setStyle(style);
}

void StyleEditorDialog::setStyle(const GridStyle &style)
{
    m_style = style;
    // The flags' toggled handlers write back what they are given: block
    // them so the style is taken whole, then show it once.
    const QSignalBlocker blockAlternate(m_alternateRows);
    const QSignalBlocker blockLines(m_gridLines);
    m_alternateRows->setChecked(style.alternateRows);
    m_gridLines->setChecked(style.showGridLines);
    refresh();
}

QPushButton *StyleEditorDialog::colorButton(QLatin1String key) const
{
    return m_colorButtons.value(key);
}

std::optional<QColor> StyleEditorDialog::chooseColor(const QColor &current, const QString &title)
{
    // An automatic colour opens the chooser on white; a cancelled chooser gives an invalid colour,
    // which becomes nothing.
    const QColor color = QColorDialog::getColor(current.isValid() ? current : QColor(Qt::white), this, title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> StyleEditorDialog::chooseFont(const QFont &current)
{
    bool ok = false;
    // ok stays false when the chooser is cancelled, and the returned font is then ignored.
    const QFont font = QFontDialog::getFont(&ok, current, this, QStringLiteral("Fuente"));
    if (!ok)
        return std::nullopt;
    return font;
}

void StyleEditorDialog::pickColor(const GridStyle::ColorField &field)
{
    // field.member points to a colour member of GridStyle, so the same ColorField reads and writes
    // that colour of m_style; on cancel nothing changes and nothing is repainted.
    if (const auto color = chooseColor(m_style.*field.member, field.title)) {
        m_style.*field.member = *color;
        refresh();
    }
}

void StyleEditorDialog::pickFont()
{
    if (const auto font = chooseFont(m_style.font)) {
        m_style.font = *font;
        refresh();
    }
}

void StyleEditorDialog::refresh()
{
    // Walks the same colorFields list the constructor built one button per field from, so each
    // lookup finds its button.
    for (const GridStyle::ColorField &field : GridStyle::colorFields()) {
        QPushButton *button = m_colorButtons.value(field.key);
        const QColor &color = m_style.*field.member;
        button->setIcon(swatch(color));
        button->setText(colorCaption(color));
    }
    m_fontButton->setText(fontCaption(m_style.font));
    m_style.applyTo(*m_preview);
    m_style.applyToFooter(*m_footer);
}

} // namespace molvar

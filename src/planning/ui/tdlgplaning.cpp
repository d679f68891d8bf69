/*
 * Runs the planning agenda. A planner view of a run of days sits on the left; a month calendar,
 * the display settings and the buttons sit on the right. Settings are loaded from the workspace
 * root into m_settings and changed live through the boxes. They are written to disk only by
 * Guardar configuración. Each change of day or setting first lays the planner out, then reload()
 * reads the shown days' entries from the company database. The planner's new, edit and delete
 * requests go through the entry editor or a yes/no question, and each ends in another reload.
 */
#include "tdlgplaning.h"

#include "companysession.h"
#include "databaseerror.h"
#include "modalrunner.h"
#include "plannerview.h"
#include "planningcard.h"
#include "planningcolour.h"
#include "planningentries.h"
#include "promptservice.h"
#include "tdlgpeditor.h"
#include "tdm1.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Makes a spin box limited to [low, high] that moves by step. The minute boxes use 0–55 in steps
// of 5, so 55 is the last minute offered.
QSpinBox *spin(int low, int high, int step, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

} // namespace

Tdlgplaning::Tdlgplaning(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_settings(AgendaSettings::load(session.workspace().folder().root()))
{
    setWindowTitle(QStringLiteral("Agenda planificación trabajos"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *navigation = new QHBoxLayout;
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    previous->setToolTip(QStringLiteral("Días anteriores"));
    auto *next = new QPushButton(QStringLiteral(">"), this);
    next->setToolTip(QStringLiteral("Días siguientes"));
    auto *today = new QPushButton(QStringLiteral("Hoy"), this);
    navigation->addWidget(previous);
    navigation->addWidget(today);
    navigation->addWidget(next);
    navigation->addStretch();
    left->addLayout(navigation);
    m_planner = new PlannerView(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_planner);
    scroll->setWidgetResizable(true);
    left->addWidget(scroll, 1);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    m_calendar = new QCalendarWidget(this);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    right->addWidget(m_calendar);

    auto *config = new QGroupBox(QStringLiteral("Configuración"), this);
    auto *grid = new QGridLayout(config);
    m_days = spin(1, 7, 1, config);
    grid->addWidget(new QLabel(QStringLiteral("Nº de dias a visualizar"), config), 0, 0);
    grid->addWidget(m_days, 0, 1);
    m_scale = new QComboBox(config);
    // The scale items are plain numbers in text. The constructor selects the item whose text is
    // the stored scale, and applySettings reads the current text back with toInt.
    m_scale->addItems({QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60")});
    grid->addWidget(new QLabel(QStringLiteral("Escala de tiempo"), config), 1, 0);
    grid->addWidget(m_scale, 1, 1);
    m_hour1 = spin(0, 23, 1, config);
    m_minute1 = spin(0, 55, 5, config);
    // The end hour goes up to 24, one more than the start hour allows.
    m_hour2 = spin(0, 24, 1, config);
    m_minute2 = spin(0, 55, 5, config);
    grid->addWidget(new QLabel(QStringLiteral("Desde las"), config), 2, 0);
    grid->addWidget(m_hour1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("horas "), config), 2, 2);
    grid->addWidget(m_minute1, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("minutos"), config), 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Hasta las"), config), 3, 0);
    grid->addWidget(m_hour2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("horas "), config), 3, 2);
    grid->addWidget(m_minute2, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("minutos"), config), 3, 4);
    m_saveSettings = new QPushButton(QStringLiteral("Guardar configuración"), config);
    grid->addWidget(m_saveSettings, 4, 0, 1, 5);
    right->addWidget(config);
    right->addStretch();
    m_card = new QPushButton(QStringLiteral("Ficha dentista/prescriptor"), this);
    auto *close = new QPushButton(QStringLiteral("Salir"), this);
    right->addWidget(m_card);
    right->addWidget(close);
    layout->addLayout(right);

    // The boxes are filled before their signals are connected, so filling them here runs neither
    // applySettings nor reload.
    m_days->setValue(m_settings.days);
    m_scale->setCurrentText(QString::number(m_settings.scale));
    m_hour1->setValue(m_settings.hour1);
    m_minute1->setValue(m_settings.minute1);
    m_hour2->setValue(m_settings.hour2);
    m_minute2->setValue(m_settings.minute2);

    // Any change in a box rereads all six values into m_settings, not just the one changed.
    for (QSpinBox *box : {m_days, m_hour1, m_minute1, m_hour2, m_minute2})
        connect(box, &QSpinBox::valueChanged, this, &Tdlgplaning::applySettings);
    connect(m_scale, &QComboBox::currentIndexChanged, this, &Tdlgplaning::applySettings);
    connect(m_saveSettings, &QPushButton::clicked, this, &Tdlgplaning::saveSettings);
    connect(m_calendar, &QCalendarWidget::clicked, this, &Tdlgplaning::showFrom);
    // The arrows move by the number of days shown from the planner's first day: with 3 days shown
    // from the 10th, > shows from the 13th and < from the 7th.
    connect(previous, &QPushButton::clicked, this, [this]() { showFrom(m_planner->firstDay().addDays(-m_settings.days)); });
    connect(next, &QPushButton::clicked, this, [this]() { showFrom(m_planner->firstDay().addDays(m_settings.days)); });
    connect(today, &QPushButton::clicked, this, [this]() { showFrom(QDate::currentDate()); });
    connect(m_planner, &PlannerView::newRequested, this, &Tdlgplaning::newEntry);
    connect(m_planner, &PlannerView::editRequested, this, &Tdlgplaning::editEntry);
    connect(m_planner, &PlannerView::deleteRequested, this, &Tdlgplaning::deleteEntry);
    connect(m_card, &QPushButton::clicked, this, &Tdlgplaning::openCard);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // setSelectedDate does not emit clicked, so it does not trigger showFrom. The planner is laid
    // out on today before reload, because reload asks it for its first day.
    m_calendar->setSelectedDate(QDate::currentDate());
    m_planner->setLayout(QDate::currentDate(), m_settings.days, m_settings.scale, m_settings.firstSlot(), m_settings.lastSlot());
    reload();
}

// Keeps the first day shown and changes only the span and slot range; nothing is written to disk
// here.
void Tdlgplaning::applySettings()
{
    m_settings.days = m_days->value();
    m_settings.scale = m_scale->currentText().toInt();
    m_settings.hour1 = m_hour1->value();
    m_settings.minute1 = m_minute1->value();
    m_settings.hour2 = m_hour2->value();
    m_settings.minute2 = m_minute2->value();
    m_planner->setLayout(m_planner->firstDay(), m_settings.days, m_settings.scale, m_settings.firstSlot(),
                         m_settings.lastSlot());
    reload();
}

// Writes the settings in memory, which already hold every unsaved box change. A failed write only
// shows an error naming the file, and the settings in memory stay in use.
void Tdlgplaning::saveSettings()
{
    if (!m_settings.save(m_session.workspace().folder().root()))
        PromptService::instance().showMessage(QStringLiteral("Error"),
                                              QStringLiteral("No se puede escribir %1")
                                                  .arg(AgendaSettings::fileName(m_session.workspace().folder().root())),
                                              PromptService::Icon::Error);
}

void Tdlgplaning::showFrom(const QDate &day)
{
    // Moving the calendar's selection keeps the calendar in step with the arrows and Hoy, which
    // also come through here.
    m_calendar->setSelectedDate(day);
    m_planner->setLayout(day, m_settings.days, m_settings.scale, m_settings.firstSlot(), m_settings.lastSlot());
    reload();
}

void Tdlgplaning::reload()
{
    // With no company open, the planner keeps whatever it showed.
    Tdm1 *company = m_session.company();
    if (!company)
        return;
    // The range runs from midnight of the first day shown for the number of days shown: 3 days
    // from the 10th read from the 10th 00:00 to the 13th 00:00.
    const QDateTime from(m_planner->firstDay(), QTime(0, 0));
    m_planner->setEntries(PlanningEntries::between(company->database(), from, from.addDays(m_settings.days)));
}

void Tdlgplaning::runEditor(const PlanningEntry &entry, bool isNew)
{
    // A local dialog run modally. After Accepted the entries are read again and the planner
    // selects the entry by the key the editor ended with; after Cancel nothing is reread.
    Tdlgpeditor editor(m_session, entry, isNew, this);
    if (ModalRunner::run(editor) == QDialog::Accepted) {
        reload();
        m_planner->choose(editor.entry().key);
    }
}

void Tdlgplaning::newEntry(const QDateTime &start, const QDateTime &end)
{
    PlanningEntry entry;
    entry.start = start;
    entry.end = end;
    // A new entry starts with the RGB 255,255,204, converted to the stored colour number.
    entry.colour = PlanningColour::fromRgb(255, 255, 204);
    runEditor(entry, true);
}

void Tdlgplaning::editEntry(const QString &key)
{
    Tdm1 *company = m_session.company();
    if (!company)
        return;
    const PlanningEntry entry = PlanningEntries::find(company->database(), key);
    // An empty key from find means no such entry in the database. The view is reread instead of
    // opening the editor, so the planner reflects the database.
    if (entry.key.isEmpty()) {
        reload();
        return;
    }
    runEditor(entry, false);
}

void Tdlgplaning::deleteEntry(const QString &key)
{
    Tdm1 *company = m_session.company();
    if (!company || key.isEmpty())
        return;
    // The question defaults to No.
    if (!PromptService::instance().askYesNo(QStringLiteral("Atención"), PlanningEntries::deleteQuestion(),
                                            PromptService::Icon::Question, PromptService::Answer::No))
        return;
    try {
        PlanningEntries::remove(company->database(), key);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reload();
}

// Works on the chosen entry as stored in the database, not on anything on screen. Unlike the
// editor, which only fills its form, a new clinic from the card is written to the entry here.
void Tdlgplaning::openCard()
{
    Tdm1 *company = m_session.company();
    const QString key = m_planner->chosenKey();
    if (!company || key.isEmpty())
        return;
    PlanningEntry entry = PlanningEntries::find(company->database(), key);
    if (entry.key.isEmpty())
        return;
    if (PlanningCard::open(m_session, entry, this)) {
        // The entry names the new clinic at once.
        try {
            PlanningEntries::save(company->database(), entry);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        reload();
    }
}

} // namespace molvar

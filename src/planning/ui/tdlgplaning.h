#pragma once

#include "agendasettings.h"

#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace molvar {

class CompanySession;
class PlannerView;
struct PlanningEntry;

// "Agenda planificación trabajos": the entries of the days shown (from
// today, or the day chosen in the month calendar), the display settings of
// agenda.ini, and the clinic card of the chosen entry. New and changed
// entries go through the entry editor; deleting asks first.
class Tdlgplaning : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgplaning(CompanySession &session, QWidget *parent = nullptr);

    PlannerView *planner() const { return m_planner; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QSpinBox *daysBox() const { return m_days; }
    QComboBox *scaleBox() const { return m_scale; }
    QSpinBox *hour1Box() const { return m_hour1; }
    QSpinBox *minute1Box() const { return m_minute1; }
    QSpinBox *hour2Box() const { return m_hour2; }
    QSpinBox *minute2Box() const { return m_minute2; }
    QPushButton *saveSettingsButton() const { return m_saveSettings; }
    QPushButton *cardButton() const { return m_card; }

    const AgendaSettings &settings() const { return m_settings; }
    // Shows the days from `day` and reads their entries again.
    void showFrom(const QDate &day);
    void reload();

    // What the planner's requests do (public for the tests' sake: the same
    // paths the mouse and the keys take).
    void newEntry(const QDateTime &start, const QDateTime &end);
    void editEntry(const QString &key);
    void deleteEntry(const QString &key);

private:
    void applySettings();
    void saveSettings();
    void openCard();
    void runEditor(const PlanningEntry &entry, bool isNew);

    CompanySession &m_session;
    AgendaSettings m_settings;
    PlannerView *m_planner = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QSpinBox *m_days = nullptr;
    QComboBox *m_scale = nullptr;
    QSpinBox *m_hour1 = nullptr;
    QSpinBox *m_minute1 = nullptr;
    QSpinBox *m_hour2 = nullptr;
    QSpinBox *m_minute2 = nullptr;
    QPushButton *m_saveSettings = nullptr;
    QPushButton *m_card = nullptr;
};

} // namespace molvar

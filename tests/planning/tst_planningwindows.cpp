// The planning calendar's windows on both engines: the days shown with
// their entries and captions, the settings applied and saved, a new entry
// through the editor (refused while it ends before it starts), deleting
// after the question, the past-appointment warning, and the clinic card's
// question and message.

#include "agendasettings.h"
#include "database.h"
#include "modalrunner.h"
#include "plannerview.h"
#include "planningcolour.h"
#include "planningentries.h"
#include "shelltestlab.h"
#include "tdlgpeditor.h"
#include "tdlgplaning.h"
#include "tdm1.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

using namespace molvar;

namespace {

// Code of the one company each test's ShellTestLab is built with; selectCompany opens it before
// anything touches its database.
const QString kCode = QStringLiteral("0001");

// Saves an entry lasting the given minutes from start, so addEntry(db, todayAt(10), 60, ...) spans
// 10:00 to 11:00, and returns the entry as filled in here; the code defaults to empty.
PlanningEntry addEntry(Database &db, const QDateTime &start, int minutes, const QString &caption,
                       const QString &code = QString())
{
    PlanningEntry e;
    e.caption = caption;
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    e.code = code;
    PlanningEntries::save(db, e);
    return e;
}

// Today's date at a whole hour, so every entry sits relative to the day the test runs and the
// visible-day checks hold on any date.
QDateTime todayAt(int hour)
{
    return QDateTime(QDate::currentDate(), QTime(hour, 0));
}

} // namespace

class TstPlanningWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears the modal hook after each test, since a hook captures that test's locals by reference
    // and must not answer dialogs in the next one.
    void cleanup() { ModalRunner::setHook({}); }
    void daysShownAndSettings();
    void newEntryThroughTheEditor();
    void deleteAsksFirst();
    void pastWarningAndClinicCard();
};

void TstPlanningWindows::daysShownAndSettings()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Database &db = lab.session->company()->database();
    addEntry(db, todayAt(10), 60, QStringLiteral("Hoy"));
    addEntry(db, todayAt(10).addDays(4), 60, QStringLiteral("Dentro de cuatro días"));

    Tdlgplaning window(*lab.session);
    // With the default settings three days are shown, today to today+2, so the entry four days
    // ahead stays out and only today's is listed.
    QCOMPARE(window.planner()->entries().size(), 1);
    const QDate today = QDate::currentDate();
    QCOMPARE(window.planner()->headerCaptions(),
             (QStringList{QString(), today.toString(QStringLiteral("dd/MM/yyyy")),
                          today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
                          today.addDays(2).toString(QStringLiteral("dd/MM/yyyy"))}));
    // 24 slots at the default scale, twice the 12 that scale 60 gives below for the same span.
    QCOMPARE(window.planner()->slotCount(), 42 - 18);

    // Five days reach today+4, so the second entry appears; the header holds one blank caption
    // plus one per day.
    window.daysBox()->setValue(5);
    QCOMPARE(window.planner()->headerCaptions().size(), 6);
    QCOMPARE(window.planner()->entries().size(), 2);
    window.scaleBox()->setCurrentText(QStringLiteral("60"));
    QCOMPARE(window.planner()->slotCount(), 21 - 9);
    // Saving writes days and scale under the workspace root, where AgendaSettings::load reads them
    // back.
    window.saveSettingsButton()->click();
    const AgendaSettings saved = AgendaSettings::load(lab.session->workspace().folder().root());
    QCOMPARE(saved.days, 5);
    QCOMPARE(saved.scale, 60);

    // A calendar click makes the clicked date the first day; with five days from today+3, only the
    // entry at today+4 is in view and today's falls before it.
    Q_EMIT window.calendar()->clicked(today.addDays(3));
    QCOMPARE(window.planner()->firstDay(), today.addDays(3));
    QCOMPARE(window.planner()->entries().size(), 1);
    QCOMPARE(window.planner()->entries().first().caption, QStringLiteral("Dentro de cuatro días"));
}

// The hook stands in for the editor's modal loop: it records what the editor was opened with, then
// tries to accept with an end of 9:30, before the 10:00 start, and on refusal tries again with
// 12:00.
void TstPlanningWindows::newEntryThroughTheEditor()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Tdlgplaning window(*lab.session);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    int shown = 0;
    QString title;
    // Starts true, so the later check fails unless the hook actually read a hidden warning.
    bool warned = true;
    QTime from, to;
    ModalRunner::setHook([&](QDialog &dialog) -> int {
        auto *editor = qobject_cast<Tdlgpeditor *>(&dialog);
        if (!editor)
            return QDialog::Rejected;
        ++shown;
        title = editor->windowTitle();
        // isVisibleTo is used because the hook runs without the editor being shown, so isVisible
        // would be false whatever the warning's state.
        warned = editor->pastWarning()->isVisibleTo(editor);
        from = editor->fromBox()->time();
        to = editor->toBox()->time();
        editor->captionBox()->setText(QStringLiteral("Clínica Norte"));
        editor->patientBox()->setText(QStringLiteral("Pepa"));
        editor->toBox()->setTime(QTime(9, 30));
        editor->acceptButton()->click();
        // Refused: the editor stays open and says why.
        if (editor->result() == QDialog::Accepted)
            return QDialog::Accepted;
        // Second attempt: 10:00 to 12:00 is accepted, and that result is what newEntry receives.
        editor->toBox()->setTime(QTime(12, 0));
        editor->acceptButton()->click();
        return editor->result();
    });
    // Two slots of tomorrow selected, 10:00 to 11:00.
    window.newEntry(QDateTime(tomorrow, QTime(10, 0)), QDateTime(tomorrow, QTime(11, 0)));
    QCOMPARE(shown, 1);
    QCOMPARE(title, QStringLiteral("Nueva Cita"));
    QVERIFY(!warned);
    QCOMPARE(from, QTime(10, 0));
    QCOMPARE(to, QTime(11, 0));
    // Exactly one prompt, the refusal of 9:30; the second acceptance raised none.
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().text, PlanningEntries::endBeforeStartMessage());
    const QList<PlanningEntry> entries = window.planner()->entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().caption, QStringLiteral("Clínica Norte"));
    QCOMPARE(entries.first().patient, QStringLiteral("Pepa"));
    QCOMPARE(entries.first().end, QDateTime(tomorrow, QTime(12, 0)));
    // The new entry is the one the planner selects afterwards.
    QCOMPARE(window.planner()->chosenKey(), entries.first().key);
}

void TstPlanningWindows::deleteAsksFirst()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    const PlanningEntry e = addEntry(lab.session->company()->database(), todayAt(12), 30, QStringLiteral("Borrar"));
    Tdlgplaning window(*lab.session);
    // Answers are queued before the call that raises the prompt; No must leave the entry in place.
    lab.prompts.queueAnswer(PromptService::Answer::No);
    window.deleteEntry(e.key);
    QCOMPARE(window.planner()->entries().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().caption, QStringLiteral("Atención"));
    QCOMPARE(lab.prompts.prompts().first().text, QStringLiteral("¿Seguro que quiere borrar este elemento de la agenda?"));
    QCOMPARE(lab.prompts.prompts().first().defaultButton, PromptService::Answer::No);
    // A second call asks again, and the queued Yes deletes the entry.
    lab.prompts.queueAnswer(PromptService::Answer::Yes);
    window.deleteEntry(e.key);
    QVERIFY(window.planner()->entries().isEmpty());
}

void TstPlanningWindows::pastWarningAndClinicCard()
{
    ShellTestLab lab({{kCode, QStringLiteral("Laboratorio")}});
    lab.session->selectCompany(kCode);
    Database &db = lab.session->company()->database();
    const PlanningEntry past = addEntry(db, todayAt(10).addDays(-1), 30, QStringLiteral("Ayer"), QStringLiteral("99"));
    const PlanningEntry noCard = addEntry(db, todayAt(10).addDays(1), 30, QStringLiteral("Sin ficha"));

    // The entry lies yesterday and has code 99, which matches no clinic card in this lab, so the
    // card button reports it missing.
    Tdlgpeditor pastEditor(*lab.session, past, false);
    QCOMPARE(pastEditor.windowTitle(), QStringLiteral("Editar Cita"));
    QVERIFY(pastEditor.pastWarning()->isVisibleTo(&pastEditor));
    QCOMPARE(pastEditor.pastWarning()->text(), QStringLiteral("Warning: this appointment occurs in the past"));
    pastEditor.cardButton()->click();
    QCOMPARE(lab.prompts.prompts().last().text, QStringLiteral("No se encuentra el dentista/prescriptor"));

    // Clears the record so the counts below see only the second editor's prompts.
    lab.prompts.clear();
    lab.prompts.queueAnswer(PromptService::Answer::No);
    // No code here, so the card button asks whether to create a card; the queued No declines and
    // the dentistas table stays empty.
    Tdlgpeditor editor(*lab.session, noCard, false);
    QVERIFY(!editor.pastWarning()->isVisibleTo(&editor));
    editor.cardButton()->click();
    QCOMPARE(lab.prompts.prompts().size(), 1);
    QCOMPARE(lab.prompts.prompts().first().text,
             QStringLiteral("Esta tarea no tiene ficha de dentista/prescriptor asignada\n"
                            "¿Desea crear una ficha de dentista/prescriptor ahora?"));
    QCOMPARE(lab.prompts.prompts().first().defaultButton, PromptService::Answer::No);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dentistas")).toInt(), 0);
}

QTEST_MAIN(TstPlanningWindows)
#include "tst_planningwindows.moc"

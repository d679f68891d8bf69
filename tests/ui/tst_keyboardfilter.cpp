// The application's keyboard rules on real widgets: Enter, Up and Down move
// between controls, Escape closes the window of a single-line field, the
// keypad decimal key types a comma, and multi-line texts keep their keys.

#include "keyboardfilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

enum class Control {
    LineEdit,
    SpinBox,
    DoubleSpinBox,
    ComboBox,
    EditableComboBox,
    DateEdit,
    CheckBox,
    RadioButton,
    PlainTextEdit,
    TextEdit
};

// Returns a new widget with no parent, so whoever receives it must own it; Form hands it to a
// layout, which reparents it to the dialog. The trailing nullptr is reached only for a value
// outside the enum, since every enumerator has its own case.
QWidget *makeControl(Control control)
{
    switch (control) {
    case Control::LineEdit:
        return new QLineEdit;
    case Control::SpinBox:
        return new QSpinBox;
    case Control::DoubleSpinBox:
        return new QDoubleSpinBox;
    case Control::ComboBox:
    // Both combo kinds get the same three items, and the first is current. This is why
    // upAndDownKeepTheirOwnMeaningElsewhere expects index 1 after one Down: 0 becomes 1.
    case Control::EditableComboBox: {
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
        combo->setEditable(control == Control::EditableComboBox);
        return combo;
    }
    case Control::DateEdit:
        // The fixed starting date lets upAndDownKeepTheirOwnMeaningElsewhere compare the result of
        // one Up against the following day.
        return new QDateEdit(QDate(2024, 3, 15));
    case Control::CheckBox:
        return new QCheckBox(QStringLiteral("Cerrado"));
    case Control::RadioButton:
        return new QRadioButton(QStringLiteral("Serie A"));
    case Control::PlainTextEdit:
        return new QPlainTextEdit;
    case Control::TextEdit:
        return new QTextEdit;
    }
    return nullptr;
}

// A dialog holding a line edit, the control under test and another line
// edit, in that tab order, with a default button that Enter would press
// if it reached the dialog.
struct Form
{
    // Every widget is created without a parent. addWidget reparents each one to the dialog, so the
    // unique_ptr destroys them all, and before, under and after stay non-owning pointers that are
    // valid only while dialog lives.
    explicit Form(Control control)
        : dialog(std::make_unique<QDialog>())
    {
        auto *layout = new QVBoxLayout(dialog.get());
        before = new QLineEdit;
        under = makeControl(control);
        after = new QLineEdit;
        auto *ok = new QPushButton(QStringLiteral("Aceptar"));
        // Only a default button reacts to Enter at dialog level. Its clicked signal accepts the
        // dialog, so any Enter that slips past the filter shows up as an accepted, hidden dialog.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
        layout->addWidget(before);
        layout->addWidget(under);
        layout->addWidget(after);
        layout->addWidget(ok);
    }

    // Shows the dialog and puts the focus on `widget`.
    bool focus(QWidget *widget)
    {
        // Focus is only given to widgets in the active window, so the dialog is shown and
        // activated first. If activation times out, focus returns false and the caller's QVERIFY
        // stops the row before any key goes to the wrong widget.
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return false;
        widget->setFocus(Qt::OtherFocusReason);
        return isFocused(widget);
    }

    // The key goes where the keyboard would send it: the focused widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Each call looks up the current focus widget, so a sequence of presses follows the focus
        // as the filter moves it between controls.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // A spin box or an editable drop-down passes its focus to its line edit.
    static bool isFocused(QWidget *widget)
    {
        QWidget *focus = QApplication::focusWidget();
        // The ancestor check covers the inner line edit that receives focus inside spin boxes and
        // editable combos; a null focus widget counts as not focused.
        return focus && (focus == widget || widget->isAncestorOf(focus));
    }

    std::unique_ptr<QDialog> dialog;
    QLineEdit *before = nullptr;
    QWidget *under = nullptr;
    QLineEdit *after = nullptr;
};

} // namespace

// These declarations let Control and Qt::Key serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Qt::Key)

class TestKeyboardFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // This runs before every test function and every data row, so each row starts with a fresh
    // filter installed on the whole application and sees every widget's key events.
    void init()
    {
        m_filter = std::make_unique<KeyboardFilter>();
        qApp->installEventFilter(m_filter.get());
    }
    void cleanup()
    {
        // Destroying the filter also removes it from the application, because Qt drops a deleted
        // event filter automatically; the next init installs a new one.
        m_filter.reset();
    }

    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Qt::Key>("key");
        // Each control gives two rows, Return and keypad Enter, so 8 controls make 16 rows. The
        // multi-line texts are left out because Enter has to keep its own meaning there.
        const QList<std::pair<const char *, Control>> controls{
            {"line edit", Control::LineEdit},
            {"spin box", Control::SpinBox},
            {"double spin box", Control::DoubleSpinBox},
            {"drop-down", Control::ComboBox},
            {"editable drop-down", Control::EditableComboBox},
            {"date edit", Control::DateEdit},
            {"check box", Control::CheckBox},
            {"radio button", Control::RadioButton},
        };
        for (const auto &[name, control] : controls) {
            QTest::addRow("%s, return", name) << control << Qt::Key_Return;
            QTest::addRow("%s, keypad enter", name) << control << Qt::Key_Enter;
        }
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(Control, control);
        QFETCH(Qt::Key, key);
        Form form(control);
        QVERIFY(form.focus(form.under));
        // A real keypad Enter carries KeypadModifier, so the simulated key carries it too; Return
        // is sent plain.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        Form::press(key, modifiers);
        QVERIFY(Form::isFocused(form.after));
        // The dialog's default button did not see the key.
        QVERIFY(form.dialog->isVisible());
        // QDialog starts out Rejected. Staying Rejected and visible shows that the default button
        // never got the Enter that moved the focus.
        QCOMPARE(form.dialog->result(), int(QDialog::Rejected));
    }

    void enterBreaksTheLineOfMultiLineTexts_data()
    {
        QTest::addColumn<Control>("control");
        QTest::newRow("plain text") << Control::PlainTextEdit;
        QTest::newRow("rich text") << Control::TextEdit;
    }
    void enterBreaksTheLineOfMultiLineTexts()
    {
        QFETCH(Control, control);
        Form form(control);
        QVERIFY(form.focus(form.under));
        // The sequence is a, Return, b and then Up. Return has to insert a line break rather than
        // move the focus, and Up has to move the cursor back to the first line, which keeps the
        // focus on the text.
        Form::press(Qt::Key_A);
        Form::press(Qt::Key_Return);
        Form::press(Qt::Key_B);
        Form::press(Qt::Key_Up);
        QVERIFY(Form::isFocused(form.under));
        // QPlainTextEdit and QTextEdit have no shared base that provides toPlainText, so the cast
        // is picked by control.
        const QString text = control == Control::PlainTextEdit
                                 ? static_cast<QPlainTextEdit *>(form.under)->toPlainText()
                                 : static_cast<QTextEdit *>(form.under)->toPlainText();
        QCOMPARE(text, QStringLiteral("a\nb"));
        QVERIFY(form.dialog->isVisible());
    }

    void upAndDownMoveBetweenSingleLineFields_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("toNext");
        // toNext is false for Up, so the focus is expected on before; for Down it is expected on
        // after.
        QTest::newRow("line edit, up") << Control::LineEdit << Qt::Key_Up << false;
        QTest::newRow("line edit, down") << Control::LineEdit << Qt::Key_Down << true;
        QTest::newRow("spin box, up") << Control::SpinBox << Qt::Key_Up << false;
        QTest::newRow("spin box, down") << Control::SpinBox << Qt::Key_Down << true;
    }
    void upAndDownMoveBetweenSingleLineFields()
    {
        QFETCH(Control, control);
        QFETCH(Qt::Key, key);
        QFETCH(bool, toNext);
        Form form(control);
        QVERIFY(form.focus(form.under));
        Form::press(key);
        QVERIFY(Form::isFocused(toNext ? static_cast<QWidget *>(form.after) : form.before));
        // A spin box would normally step its value on Up or Down. A value still at 0 shows the key
        // only moved the focus. For a line edit, qobject_cast returns null and the check is
        // skipped.
        if (auto *spin = qobject_cast<QSpinBox *>(form.under))
            QCOMPARE(spin->value(), 0);
    }

    void upAndDownKeepTheirOwnMeaningElsewhere()
    {
        // On a non-editable drop-down, Down selects the next item and keeps the focus. On a date
        // edit, Up steps the date and keeps the focus.
        Form combo(Control::ComboBox);
        QVERIFY(combo.focus(combo.under));
        Form::press(Qt::Key_Down);
        QVERIFY(Form::isFocused(combo.under));
        QCOMPARE(static_cast<QComboBox *>(combo.under)->currentIndex(), 1);

        Form date(Control::DateEdit);
        QVERIFY(date.focus(date.under));
        Form::press(Qt::Key_Up);
        QVERIFY(Form::isFocused(date.under));
        QCOMPARE(static_cast<QDateEdit *>(date.under)->date(), QDate(2024, 3, 16));
    }

    void escapeInALineEditRejectsItsDialogOnce()
    {
        Form form(Control::LineEdit);
        // The spy is set up before the key is pressed. A count of exactly 1 shows Escape closed
        // the dialog through a single rejection and did not also reach the dialog's own Escape
        // handling.
        QSignalSpy rejected(form.dialog.get(), &QDialog::rejected);
        QVERIFY(form.focus(form.under));
        Form::press(Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!form.dialog->isVisible());
    }

    void escapeGoesThroughTheCloseRulesOfTheDialog()
    {
        // An editor whose close rules refuse stays open.
        class Editor : public QDialog
        {
        public:
            int attempts = 0;
            // This reject() never calls QDialog::reject, so it counts attempts without hiding
            // anything. That separates asking the dialog to close from simply hiding its window.
            void reject() override { ++attempts; }
        };
        Editor editor;
        auto *layout = new QVBoxLayout(&editor);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        field->setFocus();
        QVERIFY(field->hasFocus());
        Form::press(Qt::Key_Escape);
        // One attempt while the editor stays visible shows Escape went through reject() and left
        // the decision to the dialog.
        QCOMPARE(editor.attempts, 1);
        QVERIFY(editor.isVisible());
    }

    void escapeClosesTheSubWindowOfALineEdit()
    {
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        QMdiSubWindow *sub = area->addSubWindow(page);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The sub-window is shown and made active so that the field's focus sits inside it when
        // Escape arrives.
        sub->show();
        area->setActiveSubWindow(sub);
        field->setFocus();
        QVERIFY(field->hasFocus());
        Form::press(Qt::Key_Escape);
        // Only the MDI sub-window holding the field closes; the main window around the MDI area
        // stays visible.
        QVERIFY(!sub->isVisible());
        QVERIFY(main.isVisible());
    }

    void escapeClosesATopLevelWindowOfALineEdit()
    {
        // This is a plain top-level widget that is neither a dialog nor a sub-window, and Escape
        // in its line edit still closes it.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        Form::press(Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void escapeInAMultiLineTextKeepsTheWindow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *text = new QPlainTextEdit;
        layout->addWidget(text);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        text->setFocus();
        // Escape in a multi-line text is left to the text, so the window stays open.
        Form::press(Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void keypadDecimalTypesAComma_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::newRow("line edit, keypad") << Control::LineEdit << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                           << QStringLiteral("12,5");
        QTest::newRow("line edit, main keyboard") << Control::LineEdit << Qt::KeyboardModifiers()
                                                  << QStringLiteral("12.5");
        QTest::newRow("multi-line, keypad") << Control::PlainTextEdit << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                            << QStringLiteral("12,5");
    }
    void keypadDecimalTypesAComma()
    {
        QFETCH(Control, control);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, typed);
        Form form(control);
        QVERIFY(form.focus(form.under));
        // The 1 comes from the keypad and the 2 from the main keyboard. Only the decimal key
        // changes with the modifier: with KeypadModifier the text reads 12,5, and from the main
        // keyboard it reads 12.5. The third row shows a multi-line text gets the comma too.
        Form::press(Qt::Key_1, Qt::KeypadModifier);
        Form::press(Qt::Key_2);
        Form::press(Qt::Key_Period, modifiers);
        Form::press(Qt::Key_5);
        const QString text = control == Control::LineEdit ? static_cast<QLineEdit *>(form.under)->text()
                                                          : static_cast<QPlainTextEdit *>(form.under)->toPlainText();
        QCOMPARE(text, typed);
    }

    void otherKeysReachTheControl()
    {
        Form form(Control::LineEdit);
        QVERIFY(form.focus(form.under));
        auto *edit = static_cast<QLineEdit *>(form.under);
        // keyClicks types into the edit directly. Left puts the cursor between b and c, and
        // Backspace then removes b, leaving ac.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        Form::press(Qt::Key_Left);
        Form::press(Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("ac"));
        QVERIFY(Form::isFocused(edit));
    }

private:
    // The filter under test belongs to the test object and is replaced for every test function in
    // init and cleanup.
    std::unique_ptr<KeyboardFilter> m_filter;
};

QTEST_MAIN(TestKeyboardFilter)
#include "tst_keyboardfilter.moc"

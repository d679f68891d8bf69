#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextEdit;
class QWidget;

namespace molvar {

class TableComponent;

// Binds the edit controls of a window to fields of the current record of a
// table component, the way every editor of the program shows and changes
// its record:
//
//  - load() fills every bound control from the record; it writes nothing,
//    so a record that was only shown is not modified;
//  - every change the user makes is written to its field at once with
//    TableComponent::setValue, so isModified() tells whether the record
//    differs from what was loaded (a value typed back to what it was
//    leaves the record unmodified, as setValue compares);
//  - a value the field refuses (the table not in edit state, a text that
//    is not a number) is not written: a DatabaseError is shown through the
//    prompt service and the control shows the field again when it loses
//    the focus (numbers) or at once (other controls).
//
// Controls are found by field name ignoring case. The binder does not own
// the controls nor the table; a control destroyed before the binder is
// skipped. The table may be changed (setTable) between loads, for windows
// that outlive the component they edit.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    // How a drop-down stores its choice: the text shown (editable or not),
    // or the data (Qt::UserRole) of the chosen item.
    enum class ComboStore { Text, ItemData };

    explicit FieldBinder(TableComponent *table = nullptr, QObject *parent = nullptr);
    ~FieldBinder() override;

    TableComponent *table() const { return m_table; }
    void setTable(TableComponent *table) { m_table = table; }

    // Text, memo, number and date fields. A text field limits the length
    // to its declared width; float fields show and take the decimal comma
    // ("12,5"; "12.5" is accepted when typed); integer fields plain digits;
    // date fields "dd/mm/yyyy". A number box refuses, as they are typed,
    // the characters no number has (NumberValidator): letters, separators
    // in a whole number, a minus in a key field. An empty text empties the
    // field. A float beyond DocumentTotals::LargestAmount is refused as it
    // is typed (a message, the box back to the field's value, the focus
    // kept there).
    void bindLineEdit(QLineEdit *edit, const QString &field);
    // Boolean fields store true/false. Text fields store `checkedValue` or
    // `uncheckedValue`, "S" and "N" when not given; a stored value other
    // than the checked one (empty included) shows the box unticked.
    void bindCheckBox(QCheckBox *box, const QString &field, const QVariant &checkedValue = QVariant(),
                      const QVariant &uncheckedValue = QVariant());
    // A stored value that no item has shows as the edit text of an
    // editable drop-down, and as no choice (index -1) otherwise. The edit
    // text of an editable drop-down over a text field is limited to the
    // field's width.
    void bindComboBox(QComboBox *combo, const QString &field, ComboStore store = ComboStore::Text);
    // Shown "dd/MM/yyyy". An empty field shows the minimum date, which
    // stands for "no date" (shown as a blank unless the control already has
    // its own special-value text); choosing the minimum date empties the
    // field.
    void bindDateEdit(QDateEdit *edit, const QString &field);
    void bindPlainTextEdit(QPlainTextEdit *edit, const QString &field);
    // Plain text for memo and text fields; HTML for formatted memos.
    void bindTextEdit(QTextEdit *edit, const QString &field);
    // Radio buttons, each with the value it stores. A stored value no
    // button has leaves every button unticked.
    void bindRadioButtons(const QString &field, const QList<QPair<QAbstractButton *, QVariant>> &buttons);
    // An empty field shows 0 (or the box's minimum when that is above 0).
    void bindSpinBox(QSpinBox *box, const QString &field);
    void bindDoubleSpinBox(QDoubleSpinBox *box, const QString &field);

    // Fills every bound control from the current record. Does nothing when
    // there is no table. A field the table does not have is reported through
    // the prompt service, never thrown.
    void load();
    // Whether a load() is running: the controls' change signals seen then
    // are not the user's.
    bool isLoading() const { return m_loading; }

Q_SIGNALS:
    // A user change was written to `field`.
    void fieldChanged(const QString &field);

private:
    struct Binding
    {
        QPointer<QWidget> widget;   // the first control of the binding
        QString field;
        std::function<void()> load; // fills the control(s) from the record
    };

    void add(QWidget *widget, const QString &field, std::function<void()> load);
    // Writes a user change; false (the error shown) when the field refused it.
    bool write(const QString &field, const QVariant &value);
    void loadOne(const Binding &binding);
    // Refills the controls of one field (after a refused change).
    void reload(const QString &field);
    QVariant fieldValue(const QString &field) const;

    TableComponent *m_table = nullptr;
    QList<Binding> m_bindings;
    bool m_loading = false;
};

} // namespace molvar

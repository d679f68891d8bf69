/*
 * Connects edit controls to fields of a table component's current record in both directions. Each
 * bind method registers a Binding whose load function fills the control from the record, and
 * connects the control's change signal to a handler that converts the value for the field's type
 * and passes it to write(). load() and reload() set m_loading while filling, and every handler
 * returns early while it is set, so filling a control never writes back. write() calls
 * TableComponent::setValue; on a DatabaseError it shows the error and reloads that field, and on
 * success it emits fieldChanged. The helpers in the anonymous namespace convert between field
 * types, displayed text and stored values.
 */
#include "fieldbinder.h"

#include "databaseerror.h"
#include "documenttotals.h"
#include "numbervalidator.h"
#include "promptservice.h"
#include "record.h"
#include "recordlayout.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tabledef.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextEdit>

#include <cmath>

namespace molvar {

namespace {

// Throws for an unknown field; it is called only inside load functions, whose errors loadOne()
// catches and shows.
const RecordLayout::Field &fieldOf(const TableComponent &table, const QString &field)
{
    const RecordLayout &layout = *table.layout();
    const int i = layout.indexOf(field);
    if (i < 0)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado").arg(field));
    return layout.at(i);
}

// The type of a field for the change slots, which must not throw: an
// unknown field reads as text and its write reports the error.
FieldType typeOf(const TableComponent &table, const QString &field)
{
    const int i = table.layout()->indexOf(field);
    return i < 0 ? FieldType::Text : table.layout()->at(i).type;
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc;
}

// What a line edit over a number field lets the user type: decimals for
// floats, digits alone for whole numbers, a minus except in the key (codes
// are never negative) and in automatic numbers. A validator of the
// caller's own stays; a text field has none of ours.
void setNumberRule(QLineEdit *edit, const TableComponent &table, const RecordLayout::Field &f)
{
    // Our own validator is a direct child of the edit, so a later load finds and reuses the one an
    // earlier load made.
    auto *rule = edit->findChild<NumberValidator *>(QString(), Qt::FindDirectChildrenOnly);
    if (edit->validator() && edit->validator() != rule)
        return;
    // A field that is no longer a number, as after setTable(), drops our rule from the edit but
    // keeps the object for reuse.
    if (f.type != FieldType::Float && !isIntegerType(f.type)) {
        if (rule)
            edit->setValidator(nullptr);
        return;
    }
    if (!rule)
        rule = new NumberValidator(edit);
    const bool key = table.table().primaryKey.contains(f.name, Qt::CaseInsensitive);
    rule->setDecimals(f.type == FieldType::Float);
    // For example, an Integer field outside the key takes digits and a leading minus, an AutoInc
    // field takes digits only, and a Float key field takes digits and separators without a minus.
    rule->setNegative(!key && f.type != FieldType::AutoInc);
    edit->setValidator(rule);
}

// The text a line edit shows for a value of the field.
QString editText(FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Whole numbers are printed straight from toLongLong(); every other type goes through
    // Record::plainText().
    if (isIntegerType(type))
        return QString::number(value.toLongLong());
    return Record::plainText(type, value);
}

// The value of a typed text; *ok false when the text is no value of the
// field's type. An empty text is the empty value.
QVariant parseText(FieldType type, const QString &text, bool *ok)
{
    *ok = true;
    // Numbers and dates are parsed from the trimmed text; other types keep the text exactly as
    // typed.
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Float: {
        if (t.isEmpty())
            return QVariant();
        const double v = SpanishFormat::parseAmount(t, ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (t.isEmpty())
            return QVariant();
        // A lone minus or a number beyond int range fails here, so nothing is written until the
        // text is a whole number that fits.
        const int v = t.toInt(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case FieldType::Date: {
        const QDate d = SpanishFormat::parseDate(t, ok);
        return *ok && d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return text;
    }
}

bool sameValue(const QVariant &stored, const QVariant &wanted)
{
    // An empty stored value matches only an empty wanted one.
    if (!stored.isValid() || stored.isNull())
        return !wanted.isValid() || wanted.isNull();
    // When either side is a string, both are compared as trimmed text ignoring case, so a stored
    // "s " matches "S".
    if (stored.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString)
        return stored.toString().trimmed().compare(wanted.toString().trimmed(), Qt::CaseInsensitive) == 0;
    return stored == wanted;
}

} // namespace

FieldBinder::FieldBinder(TableComponent *table, QObject *parent)
    : QObject(parent)
    , m_table(table)
{
}

FieldBinder::~FieldBinder() = default;

void FieldBinder::add(QWidget *widget, const QString &field, std::function<void()> load)
{
    // QPointer lets load() and reload() skip a control destroyed after binding.
    m_bindings.append({QPointer<QWidget>(widget), field, std::move(load)});
}

QVariant FieldBinder::fieldValue(const QString &field) const
{
    return m_table->record().value(field);
}

bool FieldBinder::write(const QString &field, const QVariant &value)
{
    // Reports success without writing while loading or without a table, so callers see no refusal.
    if (m_loading || !m_table)
        return true;
    try {
        m_table->setValue(field, value);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        // The refused control is refilled from the field; reload() sets m_loading, so the refill's
        // own signals do not call write() again.
        reload(field);
        return false;
    }
    Q_EMIT fieldChanged(field);
    return true;
}

void FieldBinder::reload(const QString &field)
{
    if (!m_table)
        return;
    // QScopedValueRollback restores the previous flag, so a reload() inside a load() leaves
    // m_loading set until load() ends.
    QScopedValueRollback<bool> loading(m_loading, true);
    for (const Binding &b : std::as_const(m_bindings)) {
        // Several bindings may share a field; all of them are refilled.
        if (b.widget && b.field.compare(field, Qt::CaseInsensitive) == 0)
            loadOne(b);
    }
}

void FieldBinder::load()
{
    if (!m_table)
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget)
            loadOne(b);
    }
}

void FieldBinder::loadOne(const Binding &binding)
{
    // Loads run inside event handlers (a window being shown), which must
    // not throw: a field the table does not have is reported.
    try {
        binding.load();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

void FieldBinder::bindLineEdit(QLineEdit *edit, const QString &field)
{
    add(edit, field, [this, edit, field] {
        const RecordLayout::Field &f = fieldOf(*m_table, field);
        // The width is that of the table bound now: set at every load.
        if (f.type == FieldType::Text && f.width > 0)
            edit->setMaxLength(f.width);
        // The rule is set at every load because the bound table, and with it the field's type, may
        // have changed.
        setNumberRule(edit, *m_table, f);
        edit->setText(editText(f.type, fieldValue(field)));
    });
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) {
        if (m_loading || !m_table)
            return;
        bool ok = false;
        const FieldType type = typeOf(*m_table, field);
        // In an Integer field "42" writes 42, while "-" fails to parse and writes nothing.
        const QVariant value = parseText(type, text, &ok);
        if (ok && type == FieldType::Float && std::abs(value.toDouble()) > DocumentTotals::LargestAmount) {
            // Beyond what the totals compute: refused as it is typed, the
            // box shows the value the field kept and keeps the focus.
            PromptService::instance().showMessage(QStringLiteral("Error"), DocumentTotals::largestAmountMessage(),
                                                  PromptService::Icon::Error);
            // reload() puts back the value the field kept; the textChanged it causes arrives while
            // m_loading is set and is ignored.
            reload(field);
            return;
        }
        // A number being typed ("-", "1,") is written once it is one.
        if (ok)
            write(field, value);
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        if (!m_table || edit->isReadOnly())
            return;
        const FieldType type = typeOf(*m_table, field);
        // Numbers and dates show again in their own form, and a text that
        // was no value shows the value the field kept.
        if (type != FieldType::Text && type != FieldType::Memo && type != FieldType::FmtMemo)
            reload(field);
    });
}

void FieldBinder::bindCheckBox(QCheckBox *box, const QString &field, const QVariant &checkedValue,
                               const QVariant &uncheckedValue)
{
    // The stored values depend on the type of the field bound now.
    auto values = [this, field, checkedValue, uncheckedValue]() -> QPair<QVariant, QVariant> {
        if (typeOf(*m_table, field) == FieldType::Boolean)
            return {checkedValue.isValid() ? checkedValue : QVariant(true),
                    uncheckedValue.isValid() ? uncheckedValue : QVariant(false)};
        return {checkedValue.isValid() ? checkedValue : QVariant(QStringLiteral("S")),
                uncheckedValue.isValid() ? uncheckedValue : QVariant(QStringLiteral("N"))};
    };
    add(box, field, [this, box, field, values] {
        // Only a stored value equal to the checked one ticks the box; over a text field a stored
        // "s" ticks it, as sameValue() ignores case.
        box->setChecked(sameValue(fieldValue(field), values().first));
    });
    connect(box, &QCheckBox::toggled, this, [this, field, values](bool on) {
        if (m_loading || !m_table)
            return;
        const auto v = values();
        write(field, on ? v.first : v.second);
    });
}

void FieldBinder::bindComboBox(QComboBox *combo, const QString &field, ComboStore store)
{
    add(combo, field, [this, combo, field, store] {
        const RecordLayout::Field &f = fieldOf(*m_table, field);
        const QVariant value = fieldValue(field);
        if (combo->isEditable() && combo->lineEdit() && f.type == FieldType::Text && f.width > 0)
            combo->lineEdit()->setMaxLength(f.width);
        int index = -1;
        if (store == ComboStore::ItemData) {
            // The first item whose data equals the stored value is chosen; an empty value matches
            // no item and leaves index -1.
            for (int i = 0; i < combo->count() && index < 0; ++i) {
                if (value.isValid() && !value.isNull() && sameValue(value, combo->itemData(i)))
                    index = i;
            }
        } else {
            const QString text = Record::plainText(f.type, value);
            // MatchFixedString finds an item whose text equals the value ignoring case.
            index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString);
            if (index < 0 && combo->isEditable()) {
                combo->setCurrentIndex(-1);
                // Returning here skips the clearing of the edit text done below for an unmatched
                // value.
                combo->setEditText(text);
                return;
            }
        }
        combo->setCurrentIndex(index);
        if (index < 0 && combo->isEditable())
            combo->setEditText(QString());
    });
    if (store == ComboStore::Text) {
        // currentTextChanged also fires while the edit text is typed, so each parsable text is
        // written as it is typed.
        connect(combo, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
            if (m_loading || !m_table)
                return;
            bool ok = false;
            const QVariant value = parseText(typeOf(*m_table, field), text, &ok);
            if (ok)
                write(field, value);
        });
    } else {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, field](int index) {
            if (m_loading || !m_table)
                return;
            // No choice (index -1) writes an empty value.
            write(field, index < 0 ? QVariant() : combo->itemData(index));
        });
    }
}

void FieldBinder::bindDateEdit(QDateEdit *edit, const QString &field)
{
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    add(edit, field, [this, edit, field] {
        const QDate date = fieldValue(field).toDate();
        edit->setDate(date.isValid() ? date : edit->minimumDate());
    });
    connect(edit, &QDateEdit::dateChanged, this, [this, edit, field](const QDate &date) {
        if (m_loading || !m_table)
            return;
        write(field, date == edit->minimumDate() || !date.isValid() ? QVariant() : QVariant(date));
    });
}

void FieldBinder::bindPlainTextEdit(QPlainTextEdit *edit, const QString &field)
{
    add(edit, field, [this, edit, field] { edit->setPlainText(fieldValue(field).toString()); });
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] {
        if (m_loading || !m_table)
            return;
        write(field, edit->toPlainText());
    });
}

void FieldBinder::bindTextEdit(QTextEdit *edit, const QString &field)
{
    add(edit, field, [this, edit, field] {
        const QString text = fieldValue(field).toString();
        if (fieldOf(*m_table, field).type == FieldType::FmtMemo)
            edit->setHtml(text);
        else
            edit->setPlainText(text);
    });
    connect(edit, &QTextEdit::textChanged, this, [this, edit, field] {
        if (m_loading || !m_table)
            return;
        const bool rich = typeOf(*m_table, field) == FieldType::FmtMemo;
        // An emptied rich text is an empty field, not an empty document.
        write(field, edit->toPlainText().isEmpty() ? QString() : rich ? edit->toHtml() : edit->toPlainText());
    });
}

void FieldBinder::bindRadioButtons(const QString &field, const QList<QPair<QAbstractButton *, QVariant>> &buttons)
{
    if (buttons.isEmpty())
        return;
    // The binding is tracked through the first button only; the load function reaches the others
    // through the captured list.
    add(buttons.first().first, field, [this, field, buttons] {
        const QVariant value = fieldValue(field);
        // Exclusive buttons cannot all be unticked: lift the exclusivity
        // (of the buttons and of their group) while clearing.
        QList<bool> exclusive;
        // Group exclusivity and each button's auto-exclusivity are both lifted; either one alone
        // would stop the last ticked button from being unticked.
        QButtonGroup *group = buttons.first().first->group();
        const bool groupExclusive = group && group->exclusive();
        if (group)
            group->setExclusive(false);
        for (const auto &b : buttons) {
            exclusive.append(b.first->autoExclusive());
            b.first->setAutoExclusive(false);
            b.first->setChecked(false);
        }
        // Each button gets back the auto-exclusivity it had before the clearing.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons.at(i).first->setAutoExclusive(exclusive.at(i));
        if (group)
            group->setExclusive(groupExclusive);
        for (const auto &b : buttons) {
            if (value.isValid() && !value.isNull() && sameValue(value, b.second)) {
                b.first->setChecked(true);
                break;
            }
        }
    });
    for (const auto &b : buttons) {
        const QVariant stored = b.second;
        // Only the button turned on writes; the one turned off by the same click is ignored, so a
        // choice makes one write.
        connect(b.first, &QAbstractButton::toggled, this, [this, field, stored](bool on) {
            if (on && !m_loading && m_table)
                write(field, stored);
        });
    }
}

void FieldBinder::bindSpinBox(QSpinBox *box, const QString &field)
{
    add(box, field, [this, box, field] {
        const QVariant v = fieldValue(field);
        // With an empty field, a minimum of -5 shows 0 and a minimum of 3 shows 3.
        box->setValue(v.isValid() && !v.isNull() ? v.toInt() : qMax(0, box->minimum()));
    });
    connect(box, &QSpinBox::valueChanged, this, [this, field](int value) {
        if (m_loading || !m_table)
            return;
        write(field, value);
    });
}

void FieldBinder::bindDoubleSpinBox(QDoubleSpinBox *box, const QString &field)
{
    add(box, field, [this, box, field] {
        const QVariant v = fieldValue(field);
        // Same rule as the integer box: an empty field shows max(0.0, minimum).
        box->setValue(v.isValid() && !v.isNull() ? v.toDouble() : qMax(0.0, box->minimum()));
    });
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, field](double value) {
        if (m_loading || !m_table)
            return;
        write(field, value);
    });
}

} // namespace molvar

/*
 * Reads and writes one window's position file and grid layout file as INI files through QSettings,
 * with paths built from the work folder's ini subfolder and the window name. A read returns
 * nullopt whenever the file is missing, cannot be read, or lacks a required value. A write creates
 * the folder first and reports the status after sync(). makeCopy() and restoreInitial() manage the
 * copy of the layout file kept under ini/copia.
 */
#include "windowlayoutfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace molvar {

namespace {

const QString Left = QStringLiteral("Ventana/Left");
const QString Top = QStringLiteral("Ventana/Top");
const QString Width = QStringLiteral("Ventana/Width");
const QString Height = QStringLiteral("Ventana/Height");
const QString State = QStringLiteral("Ventana/State");
const QString Style = QStringLiteral("Ventana/Estilo");

bool ensureFolder(const QString &file)
{
    // mkpath also succeeds when the folder already exists, so an existing folder counts as no
    // failure.
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

// An empty list is written as an empty value, which reads back as one
// empty item.
QStringList readList(const QSettings &s, const QString &key)
{
    QStringList list = s.value(key).toStringList();
    list.removeAll(QString());
    return list;
}

int readInt(const QSettings &s, const QString &key, bool *ok)
{
    bool good = false;
    const int v = s.value(key).toInt(&good);
    // This only ever clears *ok and never sets it, so one flag gathers the result of several
    // reads, and any bad value makes the whole read fail.
    if (!good)
        *ok = false;
    return v;
}

} // namespace

WindowLayoutFiles::WindowLayoutFiles(const QString &workFolder, const QString &windowName)
    : m_iniFolder(QDir(workFolder).filePath(QStringLiteral("ini")))
    , m_windowName(windowName)
{
}

QString WindowLayoutFiles::positionFile() const
{
    return QDir(m_iniFolder).filePath(m_windowName + QStringLiteral("_pos.ini"));
}

QString WindowLayoutFiles::viewsFile() const
{
    return QDir(m_iniFolder).filePath(m_windowName + QStringLiteral("_vistas.ini"));
}

QString WindowLayoutFiles::copyFile() const
{
    return QDir(m_iniFolder).filePath(QStringLiteral("copia/") + m_windowName + QStringLiteral("_vistas.ini"));
}

std::optional<WindowPosition> WindowLayoutFiles::readPosition() const
{
    if (!QFileInfo::exists(positionFile()))
        return std::nullopt;
    QSettings s(positionFile(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return std::nullopt;
    bool ok = true;
    WindowPosition p;
    const int left = readInt(s, Left, &ok);
    const int top = readInt(s, Top, &ok);
    const int width = readInt(s, Width, &ok);
    const int height = readInt(s, Height, &ok);
    const int state = readInt(s, State, &ok);
    // The state must fit WindowPosition::State's range of 0 to 2 before the cast below; a missing
    // style key is not a failure and reads as an empty name.
    if (!ok || width <= 0 || height <= 0 || state < 0 || state > 2)
        return std::nullopt;
    p.geometry = QRect(left, top, width, height);
    p.state = WindowPosition::State(state);
    p.styleName = s.value(Style).toString();
    return p;
}

bool WindowLayoutFiles::writePosition(const WindowPosition &position) const
{
    if (!ensureFolder(positionFile()))
        return false;
    QSettings s(positionFile(), QSettings::IniFormat);
    s.setValue(Left, position.geometry.left());
    s.setValue(Top, position.geometry.top());
    s.setValue(Width, position.geometry.width());
    s.setValue(Height, position.geometry.height());
    s.setValue(State, int(position.state));
    s.setValue(Style, position.styleName);
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<GridLayout> WindowLayoutFiles::readGrid(const QString &grid) const
{
    if (!QFileInfo::exists(viewsFile()))
        return std::nullopt;
    QSettings s(viewsFile(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return std::nullopt;
    s.beginGroup(grid);
    GridLayout layout;
    layout.order = readList(s, QStringLiteral("Columnas"));
    // Without a column order the section counts as absent, whatever else it holds.
    if (layout.order.isEmpty())
        return std::nullopt;
    const QStringList widths = readList(s, QStringLiteral("Anchos"));
    // Widths pair with columns by position and extra widths are ignored; a zero, negative or
    // non-numeric width leaves that column out of the map.
    for (int i = 0; i < widths.size() && i < layout.order.size(); ++i) {
        bool ok = false;
        const int w = widths.at(i).toInt(&ok);
        if (ok && w > 0)
            layout.widths.insert(layout.order.at(i), w);
    }
    layout.hidden = readList(s, QStringLiteral("Ocultas"));
    layout.sortField = s.value(QStringLiteral("OrdenarPor")).toString();
    layout.sortOrder = s.value(QStringLiteral("Descendente")).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
    return layout;
}

bool WindowLayoutFiles::writeGrid(const QString &grid, const GridLayout &layout) const
{
    if (!ensureFolder(viewsFile()))
        return false;
    QSettings s(viewsFile(), QSettings::IniFormat);
    // Removing the section first drops any keys of an earlier layout that this one no longer
    // writes.
    s.remove(grid);
    s.beginGroup(grid);
    QStringList widths;
    // Every column gets a width entry, so the two lists stay aligned by position; a column without
    // a width writes 0, which readGrid() skips. For example, order [a, b] with widths {a: 80}
    // writes 80, 0 and reads back {a: 80}.
    for (const QString &field : layout.order)
        widths.append(QString::number(layout.widths.value(field, 0)));
    s.setValue(QStringLiteral("Columnas"), layout.order);
    s.setValue(QStringLiteral("Anchos"), widths);
    s.setValue(QStringLiteral("Ocultas"), layout.hidden);
    s.setValue(QStringLiteral("OrdenarPor"), layout.sortField);
    s.setValue(QStringLiteral("Descendente"), layout.sortOrder == Qt::DescendingOrder);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool WindowLayoutFiles::makeCopy() const
{
    // An existing copy is never overwritten, so it keeps the layout file as it was the first time
    // one was found.
    if (QFileInfo::exists(copyFile()) || !QFileInfo::exists(viewsFile()))
        return false;
    return ensureFolder(copyFile()) && QFile::copy(viewsFile(), copyFile());
}

void WindowLayoutFiles::restoreInitial() const
{
    // A file that is already missing changes nothing here.
    QFile::remove(copyFile());
    QFile::remove(viewsFile());
}

} // namespace molvar

#pragma once

#include <QAbstractTableModel>

namespace molvar {

class ProtocolLines;

// The protocol lines as an editable grid model: one column per field of
// ProtocolLineColumns, the description read-only (it is copied from the
// material). An edit writes its field at once (the line goes into edit
// state); a value the field refuses is shown through the prompt service.
class ProtocolLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ProtocolLinesModel(ProtocolLines &lines, QObject *parent = nullptr);

    ProtocolLines &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shows the lines again after they changed: cells refreshed in place
    // while the number of rows stays, the whole model reset otherwise.
    void refresh();

private:
    ProtocolLines &m_lines;
    int m_rows = 0;
};

} // namespace molvar

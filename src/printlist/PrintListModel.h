#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

// The print list: an ordered list of entry texts (full paths), duplicates allowed. Positions run
// from 1 to Count(), as the adding, editing and printing code addresses them.
class PrintListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit PrintListModel(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(m_texts.size()); }
    // Appends at the end.
    void Add(const QString& text);
    // Inserts at `position` (1 to Count() + 1); the entries from there move one place down.
    void Add(int position, const QString& text);
    void Remove(int position);
    void Clear();
    QString Text(int position) const;
    void setText(int position, const QString& text);

    // Header text of the one column; empty until the column is added.
    void setColumnCaption(const QString& caption);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void checkPosition(int position, int last) const;

    std::vector<QString> m_texts;
    QString m_columnCaption;
};

// True when an entry's text equals `text` exactly (case-sensitive).
bool ContainsPath(const PrintListModel& list, const QString& text);

/*
 * Keeps the print list's texts in a vector and exposes them to Qt views as a one-column list
 * model. Public operations take 1-based positions and turn them into 0-based rows. Each change is
 * bracketed by the matching begin/end call or dataChanged signal, so attached views and persistent
 * indexes follow it. An out-of-range position throws Failure before anything changes.
 */
#include "printlist/PrintListModel.h"

#include "platform/Failure.h"

#include <algorithm>

PrintListModel::PrintListModel(QObject* parent) : QAbstractListModel(parent) {}

// Valid positions run from 1 to last. With 3 entries, Add accepts 1 to 4 (4 appends), while
// Remove, Text and setText accept 1 to 3. On an empty list every Remove throws.
void PrintListModel::checkPosition(int position, int last) const {
    if (position < 1 || position > last)
        throw Failure("Index out of bounds");
}

void PrintListModel::Add(const QString& text) {
    Add(Count() + 1, text);
}

void PrintListModel::Add(int position, const QString& text) {
    checkPosition(position, Count() + 1);
    // The begin call must come before the vector changes so views see the row count move from old
    // to new.
    beginInsertRows(QModelIndex(), position - 1, position - 1);
    m_texts.insert(m_texts.begin() + (position - 1), text);
    endInsertRows();
}

void PrintListModel::Remove(int position) {
    checkPosition(position, Count());
    beginRemoveRows(QModelIndex(), position - 1, position - 1);
    m_texts.erase(m_texts.begin() + (position - 1));
    endRemoveRows();
}

void PrintListModel::Clear() {
    // A reset rather than a row removal, so views reload fully and existing persistent indexes
    // become invalid.
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

QString PrintListModel::Text(int position) const {
    checkPosition(position, Count());
    return m_texts[static_cast<std::size_t>(position - 1)];
}

void PrintListModel::setText(int position, const QString& text) {
    checkPosition(position, Count());
    m_texts[static_cast<std::size_t>(position - 1)] = text;
    const QModelIndex changed = index(position - 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void PrintListModel::setColumnCaption(const QString& caption) {
    m_columnCaption = caption;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int PrintListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : Count();
}

QVariant PrintListModel::data(const QModelIndex& index, int role) const {
    // Guards against rows a view still holds after a removal.
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole)
        return m_texts[static_cast<std::size_t>(index.row())];
    return {};
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columnCaption;
    return {};
}

// Linear scan through Text(), which cannot throw here because i stays within 1 to Count().
bool ContainsPath(const PrintListModel& list, const QString& text) {
    for (int i = 1; i <= list.Count(); ++i)
        if (list.Text(i) == text)
            return true;
    return false;
}

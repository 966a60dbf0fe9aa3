#include "printlist/PrintListView.h"

#include "app/Twips.h"
#include "printlist/PrintListModel.h"

#include <QHeaderView>

PrintListView::PrintListView(PrintListModel* model, QWidget* parent)
    : QTreeView(parent), m_model(model) {
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setToolTip(QString::fromLatin1(ToolTipText));
}

void PrintListView::AddColumn(const QString& caption, int widthTwips) {
    m_model->SetColumnCaption(caption);
    setColumnWidth(0, Twips::toPixels(widthTwips));
}

int PrintListView::SelectedIndex() const {
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return 0;
    return current.row() + 1;
}

void PrintListView::Select(int position) {
    const QModelIndex index = m_model->index(position - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void PrintListView::EnsureVisible(int position) {
    scrollTo(m_model->index(position - 1));
}

int PrintListView::HitTest(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() + 1 : 0;
}

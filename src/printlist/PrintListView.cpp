#include "printlist/PrintListView.h"

#include "printlist/PrintListModel.h"
#include "qtservices/Twips.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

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
    // Entries are never dragged out by the system; files are dropped in. The in-list drag is the
    // program's own, so the view's own scrolling at the edges while a button is held is off.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAutoScroll(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void PrintListView::addColumn(const QString& caption, int widthTwips) {
    m_model->setColumnCaption(caption);
    setColumnWidth(0, Twips::toPixels(widthTwips));
}

int PrintListView::selectedIndex() const {
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return 0;
    return current.row() + 1;
}

void PrintListView::select(int position) {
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

int PrintListView::rowHeightAt(int position) const {
    const int row = (position >= 1 && position <= m_model->rowCount()) ? position - 1 : 0;
    const int height = rowHeight(m_model->index(row));
    return height > 0 ? height : fontMetrics().height();
}

void PrintListView::setMousePointer(Pointer pointer) {
    m_pointer = pointer;
    switch (pointer) {
    case Pointer::Default:
        viewport()->unsetCursor();
        break;
    case Pointer::Arrow:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case Pointer::Custom:
        viewport()->setCursor(m_mouseIcon);
        break;
    }
}

QStringList PrintListView::Files(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    return files;
}

void PrintListView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    emit mouseDown(event->buttons(), point);
    if (const int position = HitTest(point))
        emit itemClick(position);
}

void PrintListView::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the view would select and scroll along by itself; the in-list drag
    // does that its own way.
    if (event->buttons() == Qt::NoButton)
        QTreeView::mouseMoveEvent(event);
    emit mouseMove(event->buttons(), event->position().toPoint());
}

void PrintListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->position().toPoint());
}

void PrintListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    emit dblClick();
}

void PrintListView::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    emit keyDown(event->key(), event->modifiers(), &taken);
    if (taken)
        event->accept();
    else
        QTreeView::keyPressEvent(event);
}

bool PrintListView::takesDrag(QDropEvent* event) {
    Qt::DropAction effect = event->proposedAction();
    emit oleDragOver(event->mimeData(), &effect);
    if (effect == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return false;
    }
    event->setDropAction(effect);
    event->accept();
    return true;
}

void PrintListView::dragEnterEvent(QDragEnterEvent* event) {
    takesDrag(event);
}

void PrintListView::dragMoveEvent(QDragMoveEvent* event) {
    takesDrag(event);
}

void PrintListView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void PrintListView::dropEvent(QDropEvent* event) {
    if (!takesDrag(event))
        return;
    const QStringList files = Files(event->mimeData());
    // The files are only read, never moved: a source that offers a copy is told it was one, so
    // that no file manager takes the drop for a move and removes its files.
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    event->accept();
    // The source waits until the drop returns; the files are added (and folders scanned) from
    // the event loop after that.
    QMetaObject::invokeMethod(
        this, [this, files] { emit oleDragDrop(files); }, Qt::QueuedConnection);
}
